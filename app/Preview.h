// SPDX-License-Identifier: MIT
#pragma once
// Keeps the list's column of new names up to date: every change of an option,
// of the rows or of the folder plans the batch again, off the window's thread,
// so that typing never waits for a large folder.

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/RenamePlan.h"

namespace yotsubane {

class IFileSystem;
class TDateLoader;
class TFileListBoxEx;
class TOptionPanel;

class TPreview : public QObject {
    Q_OBJECT
public:
    // `showProblems` writes the count of problems ("" for none); `dates`
    // gives the dates that options making names or times from a date need.
    TPreview(TFileListBoxEx& list, const TOptionPanel& options, const IFileSystem& naming, TDateLoader& dates,
             std::function<void(const QString&)> showProblems, QObject* parent);
    ~TPreview() override;

    // A new reading of the folder or new rows: the snapshot is made again.
    void RowsChanged();
    // The options changed: the same rows, planned again.
    void OptionsChanged();
    // Whether a plan is still being made, or waits for the dates it needs.
    bool Busy() const;

private:
    // What every plan of one reading and one list reads; the folder's table
    // is made once, by the first plan.
    struct Snapshot {
        std::string directory;
        std::vector<TFolderEntry> folder;
        std::vector<std::string> listed;
        std::vector<bool> folders; // for each listed name, whether it is a folder
        bool foldsCase = false;
        mutable std::once_flag prepared;
        mutable std::shared_ptr<const TPlanBase> base;
        const TPlanBase& Base(const IFileSystem& naming) const;
    };
    // The plan and, for each row, whether its date fell back to the
    // modification time, and what its tip says in place of the problem's
    // own words (empty for those).
    struct Result {
        TPlan plan;
        std::vector<bool> fromModified;
        QStringList notes{};
    };
    void Start();
    void Finished();

    TFileListBoxEx& list_;
    const TOptionPanel& options_;
    const IFileSystem& naming_;
    TDateLoader& dates_;
    std::function<void(const QString&)> showProblems_;
    std::shared_ptr<const Snapshot> snapshot_;
    QFutureWatcher<Result> watcher_;
    std::uint64_t generation_ = 0; // of the rows and options asked for
    std::uint64_t running_ = 0;    // of the plan being made
    bool again_ = false;           // asked for while a plan was being made
    bool withoutDates_ = false;    // the last plan lacked dates still being read
};

// "衝突 N 件", or nothing when there are no problems.
QString ProblemCountText(const TPlan& plan);

} // namespace yotsubane
