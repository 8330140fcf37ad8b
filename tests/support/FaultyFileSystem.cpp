// SPDX-License-Identifier: MIT
#include "support/FaultyFileSystem.h"

#include <algorithm>

namespace yotsubane::test {

// Stands between a test and the native file system so that chosen calls fail. A call that can fail
// goes through Fails first, which records it and asks the rules; the real file system is reached
// only when no rule matches. Rules must therefore be added before the calls they are meant for.
FaultyFileSystem::FaultyFileSystem() : real_(MakeNativeFileSystem()) {}

// Counts attempts, including those a rule made fail.
std::size_t FaultyFileSystem::CountOf(FsOp op) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [op](const FsCall& c) { return c.op == op; }));
}

// The call is recorded before the rules run, so failed calls appear in Calls() too. The rules are
// asked in the order they were added and stop at the first match, so a later rule that counts its
// calls does not see that one. A rule must not call back into this object: a new record could move
// the vector and leave `call` dangling.
bool FaultyFileSystem::Fails(FsOp op, const std::string& path, const std::string& to) {
    calls_.push_back({op, path, to});
    const FsCall& call = calls_.back();
    return std::any_of(rules_.begin(), rules_.end(), [&](const Rule& r) { return r(call); });
}

bool FaultyFileSystem::FileExists(const std::string& path) {
    return !Fails(FsOp::FileExists, path) && real_->FileExists(path);
}

// A failing rule wins over a pretending one. The pretending rules get the record that Fails has
// just added.
bool FaultyFileSystem::FolderExists(const std::string& path) {
    if (Fails(FsOp::FolderExists, path)) return false;
    const FsCall& call = calls_.back();
    if (std::any_of(pretendFolders_.begin(), pretendFolders_.end(), [&](const Rule& r) { return r(call); }))
        return true;
    return real_->FolderExists(path);
}

bool FaultyFileSystem::MakeFolder(const std::string& path) {
    return !Fails(FsOp::MakeFolder, path) && real_->MakeFolder(path);
}

bool FaultyFileSystem::RemoveFolder(const std::string& path) {
    return !Fails(FsOp::RemoveFolder, path) && real_->RemoveFolder(path);
}

bool FaultyFileSystem::MoveEntry(const std::string& from, const std::string& to) {
    return !Fails(FsOp::MoveEntry, from, to) && real_->MoveEntry(from, to);
}

// Refusal comes first, so a refused exchange is neither recorded nor shown to the rules.
TExchange FaultyFileSystem::ExchangeEntries(const std::string& a, const std::string& b) {
    if (refuseExchanges_) return TExchange::Unsupported;
    if (Fails(FsOp::ExchangeEntries, a, b)) return TExchange::Failed;
    return real_->ExchangeEntries(a, b);
}

bool FaultyFileSystem::ReplaceEntry(const std::string& from, const std::string& to) {
    return !Fails(FsOp::ReplaceEntry, from, to) && real_->ReplaceEntry(from, to);
}

bool FaultyFileSystem::DeleteEntry(const std::string& path) {
    return !Fails(FsOp::DeleteEntry, path) && real_->DeleteEntry(path);
}

std::optional<std::uint32_t> FaultyFileSystem::ReadAttributes(const std::string& path) {
    if (Fails(FsOp::ReadAttributes, path)) return std::nullopt;
    return real_->ReadAttributes(path);
}

bool FaultyFileSystem::WriteAttributes(const std::string& path, std::uint32_t attributes) {
    return !Fails(FsOp::WriteAttributes, path) && real_->WriteAttributes(path, attributes);
}

std::optional<FileTime> FaultyFileSystem::ReadModifiedTime(const std::string& path) {
    if (Fails(FsOp::ReadModifiedTime, path)) return std::nullopt;
    return real_->ReadModifiedTime(path);
}

bool FaultyFileSystem::WriteModifiedTime(const std::string& path, FileTime time) {
    return !Fails(FsOp::WriteModifiedTime, path) && real_->WriteModifiedTime(path, time);
}

// When a rule matches, onEntry is not called at all.
bool FaultyFileSystem::ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) {
    return !Fails(FsOp::ListFolder, folder) && real_->ListFolder(folder, onEntry);
}

FaultyFileSystem::Rule OpIs(FsOp op) {
    return [op](const FsCall& c) { return c.op == op; };
}

// Matches any part of the path, case included; an empty part matches every path. For calls with
// two names this looks at the first.
FaultyFileSystem::Rule OpOn(FsOp op, std::string part) {
    return [op, part = std::move(part)](const FsCall& c) {
        return c.op == op && c.path.find(part) != std::string::npos;
    };
}

// Calls with one name record an empty `to`, so a part that is not empty cannot match them.
FaultyFileSystem::Rule OpTo(FsOp op, std::string part) {
    return [op, part = std::move(part)](const FsCall& c) {
        return c.op == op && c.to.find(part) != std::string::npos;
    };
}

} // namespace yotsubane::test
