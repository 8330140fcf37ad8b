// SPDX-License-Identifier: MIT
#pragma once
// The reference's folder: relative paths in a map, with the behaviour the
// batch relies on (moves never replace, a replace never takes a folder's
// place, a folder goes only when empty), and each call failing when the
// fault plan says so, as the real run's does.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "ModelCase.h"
#include "platform/FileSystem.h"
#include "platform/FileTime.h"

namespace yotsubane::test {

class MemoryFolder {
public:
    MemoryFolder(Tree tree, const FaultPlan& plan, bool unwritable, bool noExchange)
        : tree_(std::move(tree)), faults_(plan), unwritable_(unwritable), noExchange_(noExchange) {}

    bool FileExists(const std::string& p);
    bool FolderExists(const std::string& p);
    bool MakeFolder(const std::string& p);
    bool RemoveFolder(const std::string& p);
    bool Move(const std::string& from, const std::string& to);
    bool Replace(const std::string& from, const std::string& to);
    TExchange Exchange(const std::string& a, const std::string& b);
    std::optional<std::uint32_t> ReadAttributes(const std::string& p);
    bool WriteAttributes(const std::string& p, std::uint32_t a);
    std::optional<FileTime> ReadModifiedTime(const std::string& p);
    void WriteModifiedTime(const std::string& p, FileTime t);
    // The names of the folder's own entries that are not folders; nothing
    // when the listing fails.
    std::optional<std::set<std::string>> ListFiles();

    const Tree& Entries() const { return tree_; }
    const std::vector<FaultEvent>& Fired() const { return faults_.Fired(); }

private:
    bool Fault(FsOp op, const std::string& p, const std::string& to = {}) {
        return faults_.Decide(op, p, to);
    }
    bool HasChildren(const std::string& p) const;
    bool CanMove(const std::string& from, const std::string& to) const;
    void Relocate(const std::string& from, const std::string& to);

    Tree tree_;
    FaultDecider faults_;
    bool unwritable_;
    bool noExchange_;
};

} // namespace yotsubane::test
