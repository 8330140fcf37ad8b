// SPDX-License-Identifier: MIT
#include "MemoryFolder.h"

#include "ReferenceBatch.h"
#include "platform/FileSystem.h"

namespace yotsubane::test {
namespace {

// Plays a folder in memory as one sorted map from relative path to item, where a child is just a
// longer key such as "d/a.txt". The operations ask Fault before they look at the tree, so a call
// that would fail anyway still counts for the fault plan. Moves go through CanMove for the shared
// conditions and Relocate for the change of keys.
std::string FinalName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

} // namespace

bool MemoryFolder::FileExists(const std::string& p) {
    // The count comes before tree_[p] because indexing a missing path would add it to the tree.
    return !Fault(FsOp::FileExists, p) && tree_.count(p) && !tree_[p].folder;
}

bool MemoryFolder::FolderExists(const std::string& p) {
    return !Fault(FsOp::FolderExists, p) && tree_.count(p) && tree_[p].folder;
}

bool MemoryFolder::MakeFolder(const std::string& p) {
    if (Fault(FsOp::MakeFolder, p) || unwritable_ || tree_.count(p)) return false;
    tree_[p] = Item{true, {}, false, {}};
    return true;
}

bool MemoryFolder::RemoveFolder(const std::string& p) {
    // Only an empty folder can go; erasing one with children would leave keys without a parent.
    if (Fault(FsOp::RemoveFolder, p) || unwritable_ || !tree_.count(p) || !tree_[p].folder || HasChildren(p))
        return false;
    tree_.erase(p);
    return true;
}

bool MemoryFolder::Move(const std::string& from, const std::string& to) {
    // Unlike Replace, an existing target of either kind refuses the move.
    if (Fault(FsOp::MoveEntry, from, to) || !CanMove(from, to) || tree_.count(to)) return false;
    Relocate(from, to);
    return true;
}

bool MemoryFolder::Replace(const std::string& from, const std::string& to) {
    if (Fault(FsOp::ReplaceEntry, from, to) || !CanMove(from, to)) return false;
    if (tree_.count(to)) {
        // A file may replace a file, and a folder only an empty folder; the target is erased only
        // after both kinds have been compared.
        const bool intoEmptyFolder = tree_[from].folder && tree_[to].folder && !HasChildren(to);
        if (tree_[to].folder != tree_[from].folder || (tree_[to].folder && !intoEmptyFolder)) return false;
        tree_.erase(to);
    }
    Relocate(from, to);
    return true;
}

// Files only: the batch exchanges the names of its own files.
TExchange MemoryFolder::Exchange(const std::string& a, const std::string& b) {
    // Asked before Fault, so an unsupported exchange is not counted as a call and uses up no
    // fault.
    if (noExchange_) return TExchange::Unsupported;
    if (Fault(FsOp::ExchangeEntries, a, b) || unwritable_ || !tree_.count(a) || !tree_.count(b) ||
        tree_[a].folder || tree_[b].folder)
        return TExchange::Failed;
    // Whole items change places, so content, read-only state and time all travel with the file to
    // its new name.
    std::swap(tree_[a], tree_[b]);
    return TExchange::Exchanged;
}

std::optional<std::uint32_t> MemoryFolder::ReadAttributes(const std::string& p) {
    if (Fault(FsOp::ReadAttributes, p) || !tree_.count(p)) return std::nullopt;
    const Item& item = tree_[p];
    std::uint32_t a = 0;
    if (item.folder) a |= faDirectory;
    if (item.readOnly) a |= faReadOnly;
    // Hidden is not stored but follows from the name, so a move to ".a" hides the file.
    if (FinalName(p)[0] == '.') a |= faHidden;
    // faNormal stands for no other attribute, so it is never combined with one.
    return a == 0 ? faNormal : a;
}

bool MemoryFolder::WriteAttributes(const std::string& p, std::uint32_t a) {
    if (Fault(FsOp::WriteAttributes, p) || !tree_.count(p)) return false;
    tree_[p].readOnly = (a & faReadOnly) != 0;
    return true;
}

std::optional<FileTime> MemoryFolder::ReadModifiedTime(const std::string& p) {
    if (Fault(FsOp::ReadModifiedTime, p) || !tree_.count(p)) return std::nullopt;
    return tree_[p].modified;
}

void MemoryFolder::WriteModifiedTime(const std::string& p, FileTime t) {
    if (Fault(FsOp::WriteModifiedTime, p) || !tree_.count(p)) return;
    tree_[p].modified = t;
}

// The folder itself is the path "" to the fault plan.
std::optional<std::set<std::string>> MemoryFolder::ListFiles() {
    // A failed listing gives nullopt, which callers can tell from the empty set of a folder
    // without files.
    if (Fault(FsOp::ListFolder, "")) return std::nullopt;
    std::set<std::string> names;
    for (const auto& [path, item] : tree_)
        if (!item.folder && path.find('/') == std::string::npos) names.insert(path);
    return names;
}

bool MemoryFolder::HasChildren(const std::string& p) const {
    // Not upper_bound(p): "a.txt" sorts between "a" and "a/f".
    const auto next = tree_.lower_bound(p + "/");
    return next != tree_.end() && StartsWith(next->first, p + "/");
}

bool MemoryFolder::CanMove(const std::string& from, const std::string& to) const {
    // The slash matters: "d" can't move to "d/e", inside itself, but can move to "d2".
    return RefIsValidName(FinalName(to)) && !unwritable_ && tree_.count(from) && !StartsWith(to, from + "/");
}

// Moves an entry with all below it: from "d" to "e", the key "d/a" keeps its tail "/a" and becomes
// "e/a". The new keys are gathered apart so that the loop doesn't meet them again.
void MemoryFolder::Relocate(const std::string& from, const std::string& to) {
    Tree moved;
    for (auto it = tree_.begin(); it != tree_.end();) {
        if (it->first == from || StartsWith(it->first, from + "/")) {
            moved[to + it->first.substr(from.size())] = it->second;
            it = tree_.erase(it);
        } else {
            ++it;
        }
    }
    // merge leaves keys that already exist untouched, so the target must be free by now; Move
    // refuses a taken one and Replace erases it first.
    tree_.merge(moved);
}

} // namespace yotsubane::test
