#pragma once
// The journal of a folder's last batch: on disk before the first file moves,
// so that an interrupted batch can be recovered and a finished one undone.
// One per folder, in the per-user state folder, never in the folder itself.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BatchObserver.h"
#include "platform/FileTime.h"
#include "platform/JournalFile.h"

namespace yotsubane {

class IFileSystem;

struct TJournalEntry {
    std::string oldName;
    // Time and attributes before the batch, when the file was there.
    bool known = false;
    FileTime modified;
    std::uint32_t attributes = 0;
    bool movedIn = false;
    std::optional<TFileOutcome> outcome;
    std::string newName;
    // The time the batch left it with, to tell it from a file put there later.
    std::optional<FileTime> modifiedAfter;
    // The file this one overwrote, now in the trash (empty: none, or gone).
    std::string trashed;
    // After this file left its old name, a trashed file came back there.
    bool restored = false;
    // The name a direct rename was to give, which no file had when the batch
    // began: set when the file's record may come late.
    std::string planned;
};

struct TJournal {
    std::string folder;
    std::string tempFolder;  // empty when no file passed through one
    bool started = false;    // the list reached the disk; files may have moved
    bool ended = false;
    std::vector<TJournalEntry> entries;
};

// The journal's file for `folder`: a hash of the path and its last part.
std::string JournalPathFor(const std::string& stateFolder, const std::string& folder,
                           const IFileSystem& fs);

// Empty when there is no journal or it is not one; a last line cut off is
// dropped.
std::optional<TJournal> ReadJournal(const std::string& path);
std::optional<TJournal> ParseJournal(const std::string& text);

// Writes the journal as the batch goes. Only the list and the end are synced;
// each file's record reaches the system at once, so a killed process loses
// none, but for plain renames to names given in the list: those are written
// in blocks, as the folder itself shows whether they happened. When the file
// cannot be made the batch runs without one.
class TJournalWriter : public TBatchObserver {
public:
    // `stampsChange`: the batch gives files new times or attributes, so the
    // old ones are recorded and the new times read back; a rename alone
    // changes neither, and the journal then holds names only.
    TJournalWriter(std::string path, IFileSystem& fs, bool stampsChange = true);

    void WillRenameTo(std::size_t index, const std::string& newName) override;
    void BatchStarted(const std::string& folder, const std::string& tempFolder,
                      const std::vector<std::string>& names) override;
    void MovedIn(std::size_t index) override;
    void Replaced(std::size_t index, const std::string& trashedPath) override;
    void FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) override;
    void BatchEnded() override;
    // A trashed file came back to the old name of `index`.
    void Restored(std::size_t index);

    bool Writing() const { return file_.has_value(); }

private:
    void Flush();
    void EndRun();

    std::string path_;
    IFileSystem& fs_;
    bool stampsChange_;
    std::optional<TJournalFile> file_;
    std::string folder_;
    std::string pending_;
    // Files whose outcome may wait: a rename alone, to the name the journal
    // gave before the batch began (by index; empty for the others).
    std::vector<std::string> plannedNames_;
    bool urgent_ = false;  // `pending_` holds a record that may not wait
    // Late files renamed as planned, not yet in `pending_`: [first, end).
    std::size_t runFirst_ = 0;
    std::size_t runEnd_ = 0;
};

} // namespace yotsubane
