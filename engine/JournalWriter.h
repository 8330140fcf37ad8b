// SPDX-License-Identifier: MIT
#pragma once
// Keeps a batch's journal: the whole list, with each file's identity, synced
// before the first file moves; the place of each overwritten file in the
// trash, synced before it goes there; the end. Nothing per renamed file, as
// recovery finds every file by its identity, but where identities do not
// survive a rename: there each move is recorded before it is made.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BatchObserver.h"
#include "Journal.h"
#include "RecordedMoves.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"

namespace yotsubane {

class IFileSystem;

// Moves are recorded with write() and synced at most once a second: a kill
// loses none, a power cut the moves of the last second. A sync for every
// 256 moves cost a third more than the renames on exFAT.
inline constexpr std::chrono::milliseconds kMoveSyncInterval{1000};

// Kept on the disk past a journal's records for its end record, which a
// full disk then cannot keep out: "E", a tab, ten digits and the line end.
inline constexpr std::size_t kEndRoom = 16;

class TMoveRecords {
public:
    [[nodiscard]] bool Moving(TJournalFile& file, std::string_view from, std::string_view to);
    // Moves side by side: a group, recorded and synced as one move is.
    [[nodiscard]] bool MovingTogether(TJournalFile& file,
                                      std::span<const std::pair<std::string, std::string>> moves);
    // A move by link, recorded as moves are.
    [[nodiscard]] bool Linking(TJournalFile& file, std::string_view from, std::string_view to);
    // Not kept, `C` is missing and a recovery settles the move by what it
    // finds, as after a kill just before it.
    static void Failed(TJournalFile& file) { (void)file.Append(CancelledRecord()); }
    // A sync of the file has just put every record on the disk.
    void Synced() { unsynced_ = 0; }
    bool AnyUnsynced() const { return unsynced_ > 0; }

private:
    [[nodiscard]] bool Written(TJournalFile& file);

    int unsynced_ = 0;
    std::chrono::steady_clock::time_point firstUnsynced_;
    std::string record_; // the last one, its room kept for the next
};

class TJournalWriter : public TBatchObserver, public IMoveLog, public ILinkWatch {
public:
    // `stampsChange`: the batch gives files new times or attributes, so the
    // old ones are recorded too; a rename alone changes neither. `listedIds`:
    // each listed file's identity as the caller has just read it, in list
    // order (a zero id for a name that is no file), so that a rename alone
    // needs no listing of the folder.
    // `byNames`: the volume gives files new identities when they are
    // renamed; the journal records every move (IMoveLog) instead.
    TJournalWriter(std::string path, IFileSystem& fs, bool stampsChange,
                   const std::vector<TFileId>* listedIds = nullptr, bool byNames = false);

    bool BatchStarted(const std::string& folder, const std::string& tempFolder,
                      const std::vector<std::string>& names) override;
    void Listed(const std::vector<TFileId>& ids, const std::vector<TFileId>& folderIds) override;
    bool WillMakeTemp(const std::string& tempFolder) override;
    bool WillTrash(const std::string& path, const std::string& trashPlace) override;
    void FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) override;
    void BatchEnded() override;
    bool WillMove(std::string_view from, std::string_view to) override;
    void MoveFailed() override;
    bool WillMoveTogether(std::span<const std::pair<std::string, std::string>> moves) override;
    void MovedTogetherFailed(std::string_view from) override;
    // The start block is on the disk and the end record is not: a batch
    // that ended looks to the next run as one cut off.
    bool EndMissing() const { return started_ && !ended_; }
    // Why the folder could not be listed for the start block, when that is
    // why BatchStarted refused.
    std::optional<TFailure> FolderUnreadable() const { return unreadable_; }
    bool WillLink(const std::string& from, const std::string& to) override;
    // A part of a tree's journal: the records go to `file` after `head`
    // (the record naming the folder) instead of to a journal of their own,
    // and the end record is followed by `tail` in the same write.
    void AppendTo(TJournalFile& file, std::string head, std::string tail) {
        shared_ = &file;
        sharedHead_ = std::move(head);
        sharedTail_ = std::move(tail);
    }
    int Changed() const { return changed_; }
    bool Started() const { return started_; }

private:
    TJournalFile* Out() { return shared_ ? shared_ : file_ ? &*file_ : nullptr; }
    // The start block written straight from the list: nothing per file but
    // its record.
    std::string StartText(const std::string& folder, const std::string& tempFolder,
                          const std::vector<std::string>& names);
    // With the caller's identities, or with a listing of the folder.
    void WriteListed(TStartBlockWriter& block, std::uint64_t device, const std::vector<std::string>& names);
    void WriteFromFolder(TStartBlockWriter& block, const std::string& folder, std::uint64_t device,
                         const std::vector<std::string>& names);
    // The folder's other names of files written with `ids` (in list order).
    void WriteKept(TStartBlockWriter& block, const std::string& folder, std::uint64_t device,
                   const std::vector<std::string>& names, const std::vector<TFileId>& ids);

    std::string path_;
    IFileSystem& fs_;
    bool stampsChange_;
    const std::vector<TFileId>* listedIds_;
    std::vector<TFileId> batchIds_;  // the batch's own listing's, when the caller gave none
    std::vector<TFileId> folderIds_; // every file's of that listing
    std::optional<TJournalFile> file_;
    const std::vector<std::string>* names_ = nullptr;
    int changed_ = 0;
    std::optional<TFailure> unreadable_;
    bool byNames_;
    bool started_ = false;
    bool ended_ = false;
    TMoveRecords moves_;
    std::string folder_;
    std::string prefix_; // the folder with a separator, while the batch runs
    std::optional<TLinkWatchScope> watching_;
    TJournalFile* shared_ = nullptr;
    std::string sharedHead_;
    std::string sharedTail_;
};

// Appends records to a journal that a recovery or an undo carries out; each
// record is synced before the step it tells of.
// Moves, recorded only where files are found by names, are synced in
// groups as a batch's are.
class TJournalAppender : public IMoveLog {
public:
    explicit TJournalAppender(std::optional<TJournalFile> file) : file_(std::move(file)) {}
    ~TJournalAppender() override;
    TJournalAppender(const TJournalAppender&) = delete;
    TJournalAppender& operator=(const TJournalAppender&) = delete;
    [[nodiscard]] bool Append(const std::string& record);
    // The end record, into the room the journal kept for it.
    [[nodiscard]] bool AppendEnd(int changed);
    bool WillMove(std::string_view from, std::string_view to) override;
    void MoveFailed() override;
    // Places as TJournal::at names them.
    [[nodiscard]] bool WillLink(std::string_view from, std::string_view to);

private:
    std::optional<TJournalFile> file_;
    TMoveRecords moves_;
};

// The last part of a path.
std::string LastPart(const std::string& path);

} // namespace yotsubane
