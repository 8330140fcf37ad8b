// SPDX-License-Identifier: MIT
#pragma once
// Where files change identity when renamed (sshfs, FAT and exFAT through
// FUSE), a journal finds them by following every move: these stand in for
// the file system and the trash of a run and record each move before it is
// made, and a cancellation after one that failed.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ForwardingFileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

// Takes the records; places as TJournal::at names them.
class IMoveLog {
public:
    virtual ~IMoveLog() = default;
    // False when the record cannot be written: the move is then not made.
    [[nodiscard]] virtual bool WillMove(std::string_view from, std::string_view to) = 0;
    virtual void MoveFailed() = 0;
    // Moves made side by side, recorded together before the first is made;
    // false when they cannot be: they then go one at a time.
    [[nodiscard]] virtual bool
    WillMoveTogether(std::span<const std::pair<std::string, std::string>> /*moves*/) {
        return false;
    }
    // After them: the one from `from` did not happen.
    virtual void MovedTogetherFailed(std::string_view /*from*/) {}
};

// Moves in `folder` and its temporary folders are recorded; an exchange of
// two names is refused (a batch then sets one file aside), since after a
// kill both names are there whether it happened or not. Every other call
// passes through.
class TRecordedFileSystem : public TForwardingFileSystem {
public:
    TRecordedFileSystem(IFileSystem& inner, const std::string& folder, IMoveLog& log)
        : TForwardingFileSystem(inner), inner_(inner), prefix_(inner.JoinPath(folder, {})), log_(log) {}

    bool MoveEntry(const std::string& from, const std::string& to) override;
    bool ReplaceEntry(const std::string& from, const std::string& to) override;
    // Recorded as one group, then made side by side below; one at a time
    // when the log cannot take a group.
    std::vector<TMoveResult> MoveEntries(std::span<const TMoveRequest> moves, int depth) override;
    TExchange ExchangeEntries(const std::string&, const std::string&) override {
        return TExchange::Unsupported;
    }

    TFailure LastFailure() const override { return failure_ ? *failure_ : inner_.LastFailure(); }
    std::string LastFailureText() const override {
        return failure_ ? std::string() : inner_.LastFailureText();
    }

    // The place of `path` in the journal's terms.
    std::string PlaceOf(std::string_view path) const;

private:
    // The move recorded, made by `move`, and cancelled when it failed; a
    // move that the journal cannot name is not made.
    template <typename Move> bool Recorded(const std::string& from, const std::string& to, Move move);

    IFileSystem& inner_;
    const std::string prefix_; // the folder, with a separator: the start of every path in it
    IMoveLog& log_;
    std::optional<TFailure> failure_; // set when this layer refused the move
};

// Files coming back from the trash are recorded as moves, and a file that
// the trash could not take has its recorded trashing cancelled.
class TRecordedTrash : public ITrash {
public:
    TRecordedTrash(ITrash& inner, const TRecordedFileSystem& fs, IMoveLog& log)
        : inner_(inner), fs_(fs), log_(log) {}

    std::optional<TTrashSlot> Reserve(const std::string& path) override { return inner_.Reserve(path); }
    bool Commit(const TTrashSlot& slot, const std::string& path) override;
    void Release(const TTrashSlot& slot) override { inner_.Release(slot); }
    bool Restore(const std::string& trashedPath, const std::string& path) override;
    void Forget(const std::string& trashedPath) override { inner_.Forget(trashedPath); }
    void ForgetUnused(const std::string& path) override { inner_.ForgetUnused(path); }
    std::optional<std::string> SearchFolder(const std::string& trashedPath) override {
        return inner_.SearchFolder(trashedPath);
    }
    bool OffersAnotherPlace(const std::string& path) override { return inner_.OffersAnotherPlace(path); }
    std::optional<std::string> OwnFolderFor(const std::string& path) override {
        return inner_.OwnFolderFor(path);
    }

private:
    ITrash& inner_;
    const TRecordedFileSystem& fs_;
    IMoveLog& log_;
};

} // namespace yotsubane
