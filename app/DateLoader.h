// SPDX-License-Identifier: MIT
#pragma once
// The dates of the listed files, for names and times made from a date: read
// off the window's thread when an option first needs them, kept for the
// folder's reading, dropped when the folder is read again.

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DateName.h"
#include "engine/FileDates.h"
#include "engine/RenameSettings.h"

namespace yotsubane {

class IFileSystem;

class TDateLoader : public QObject {
    Q_OBJECT
public:
    TDateLoader(IFileSystem& fs, QObject* parent);
    // A reading under way is cut off and waited for.
    ~TDateLoader() override;

    // A new reading of the folder: the dates known are dropped, and a
    // reading under way is cut off.
    void Forget();
    // The dates of `names` in `folder`, in their order, when all are known
    // (with the date taken when `taken`, with the fields of `fields`); else
    // null, and a reading starts unless one for them is under way: Ready
    // follows.
    std::shared_ptr<const TFileDates> Dates(const std::string& folder, const std::vector<std::string>& names,
                                            bool taken, TFieldKinds fields = {});
    // From the start of a reading until its end is handled.
    bool Reading() const { return reading_; }
    // Files read since the loader was made, for the status and tests.
    std::size_t FilesRead() const { return filesRead_; }

Q_SIGNALS:
    // While reading: the files read so far of all, whether the date taken
    // is read or only the modification times, and whether the tags too.
    void Progress(qulonglong done, qulonglong total, bool taken, bool tags);
    // A reading has ended (also one cut off): ask again.
    void Ready();

private:
    struct Job {
        std::string folder;
        std::vector<std::string> names;
        bool taken = false;
        TFieldKinds fields{};
        std::atomic<std::size_t> done{0};
        std::atomic<bool> stop{false};
    };
    void Start(const std::string& folder, const std::vector<std::string>& names, bool taken,
               TFieldKinds fields);
    void Finished();
    void ShowProgress();
    bool Covers(const std::string& folder, const std::vector<std::string>& names, bool taken,
                TFieldKinds fields) const;

    IFileSystem& fs_;
    std::shared_ptr<Job> job_;
    QFutureWatcher<TFileDates> watcher_;
    QTimer ticker_;
    std::string folder_;   // of the dates known
    bool taken_ = false;   // the dates known have the date taken
    TFieldKinds fields_{}; // and these fields
    std::unordered_map<std::string, TFileDate> known_;
    std::size_t filesRead_ = 0;
    bool reading_ = false;
};

} // namespace yotsubane
