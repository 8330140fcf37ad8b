// SPDX-License-Identifier: MIT
#pragma once
// A file system that passes every call to the real one unless a rule says the
// call fails: for failures that a real folder cannot be made to show.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace yotsubane::test {

enum class FsOp {
    FileExists,
    FolderExists,
    MakeFolder,
    RemoveFolder,
    MoveEntry,
    ReplaceEntry,
    DeleteEntry,
    ReadAttributes,
    WriteAttributes,
    ReadModifiedTime,
    WriteModifiedTime,
    ListFolder,
    ExchangeEntries,
    WriteMode,
};

struct FsCall {
    FsOp op;
    std::string path;
    std::string to; // the target of a move or replace
};

class FaultyFileSystem : public IFileSystem {
public:
    FaultyFileSystem();

    // A rule sees each call before it is made; true makes the call fail (or
    // answer false) without touching the disk, and LastFailure then tell `why`.
    using Rule = std::function<bool(const FsCall&)>;
    void FailWhen(Rule rule, TFailure why = TFailure::Other) { rules_.push_back({std::move(rule), why, {}}); }
    // The same, with the system's own words for it (LastFailureText).
    void FailWhen(Rule rule, TFailure why, std::string said) {
        rules_.push_back({std::move(rule), why, std::move(said)});
    }
    // Makes FolderExists answer true for matching calls.
    void PretendFolderWhen(Rule rule) { pretendFolders_.push_back(std::move(rule)); }

    const std::vector<FsCall>& Calls() const { return calls_; }
    std::size_t CountOf(FsOp op) const;

    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool MakeFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool MoveEntry(const std::string& from, const std::string& to) override;
    bool ReplaceEntry(const std::string& from, const std::string& to) override;
    bool DeleteEntry(const std::string& path) override;
    // A faulted exchange fails; one refused by RefuseExchanges is unsupported.
    TExchange ExchangeEntries(const std::string& a, const std::string& b) override;
    // Plays a file system that cannot swap two names (NFS, FAT, Windows).
    void RefuseExchanges() { refuseExchanges_ = true; }
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override;
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override;
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override;
    bool WriteModifiedTime(const std::string& path, FileTime time) override;
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override;
    std::unique_ptr<TFolderPin> PinFolder(const std::string& folder, bool ownNew) override {
        return real_->PinFolder(folder, ownNew);
    }
    // Identities and modes pass through untouched: no case needs them to fail.
    std::optional<TFileId> FileIdOf(const std::string& path) override { return real_->FileIdOf(path); }
    // A listing fails as ListFolder does.
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override {
        return !Fails(FsOp::ListFolder, folder) && real_->ListIds(folder, onEntry);
    }
    std::optional<FileTime> BirthTime(const std::string& path) override { return real_->BirthTime(path); }
    std::optional<std::uint32_t> ReadMode(const std::string& path) override { return real_->ReadMode(path); }
    bool WriteMode(const std::string& path, std::uint32_t mode) override {
        return !Fails(FsOp::WriteMode, path) && Real(real_->WriteMode(path, mode));
    }
    // The reason of the last call that failed: a rule's, or the real file system's.
    TFailure LastFailure() const override { return last_; }
    std::string LastFailureText() const override { return lastSaid_; }
    // Kept for a test that makes a move by link itself.
    void WatchLinks(ILinkWatch* watch) override { linkWatch_ = watch; }
    ILinkWatch* LinkWatch() const { return linkWatch_; }
    std::string StoredName(std::string name) const override { return real_->StoredName(std::move(name)); }
    bool IsValidName(std::string_view name) const override { return real_->IsValidName(name); }
    bool CanHoldName(std::string_view name) const override { return real_->CanHoldName(name); }
    std::string JoinPath(std::string_view folder, std::string_view name) const override {
        return real_->JoinPath(folder, name);
    }
    char Separator() const override { return real_->Separator(); }
    std::string FolderKey(const std::string& folder) const override { return real_->FolderKey(folder); }

private:
    ILinkWatch* linkWatch_ = nullptr;
    // Records the call; true when a rule makes it fail.
    bool Fails(FsOp op, const std::string& path, const std::string& to = {});
    // What the real file system answered, its reason kept when it failed.
    bool Real(bool ok);
    template <typename T> std::optional<T> Real(std::optional<T> value) {
        if (!value) {
            last_ = real_->LastFailure();
            lastSaid_ = real_->LastFailureText();
        }
        return value;
    }

    struct Fault {
        Rule rule;
        TFailure why;
        std::string said;
    };
    std::unique_ptr<IFileSystem> real_;
    std::vector<Fault> rules_;
    TFailure last_ = TFailure::None;
    std::string lastSaid_;
    std::vector<Rule> pretendFolders_;
    std::vector<FsCall> calls_;
    bool refuseExchanges_ = false;
};

// Rules for common cases.
FaultyFileSystem::Rule OpIs(FsOp op);
// The op, with `path` (or the move's target, for moves) containing `part`.
FaultyFileSystem::Rule OpOn(FsOp op, std::string part);
FaultyFileSystem::Rule OpTo(FsOp op, std::string part);

} // namespace yotsubane::test
