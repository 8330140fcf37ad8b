// SPDX-License-Identifier: MIT
#include "FolderSnapshot.h"

#include <sys/stat.h>

#include <stdexcept>

#include "ModelCase.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Records a folder tree as a flat map from relative path to entry, and describes how two such maps
// differ. Read walks the tree depth first and adds to one shared snapshot, so "d" and "d/a.txt"
// become separate keys. SnapshotDifferences then compares by path and uses Text to describe the
// entries that don't match.
void Read(const std::string& folder, const std::string& relative, FolderSnapshot& snapshot) {
    for (const auto& name : ListNames(folder)) {
        const std::string path = folder + "/" + name;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        // lstat describes a link itself, so a link to a folder is not descended into. A failure
        // throws rather than leaving a gap that would read as a missing file.
        if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
        SnapshotEntry& e = snapshot[rel];
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
        // 0644.
        e.mode = st.st_mode & 07777;
        e.folder = S_ISDIR(st.st_mode);
        if (e.folder) {
            Read(path, rel, snapshot);
        } else {
            e.content = ReadFile(path);
            e.modified = {static_cast<std::int64_t>(st.st_mtim.tv_sec),
                          static_cast<std::int32_t>(st.st_mtim.tv_nsec)};
        }
    }
}

std::string Text(const SnapshotEntry& e) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", e.mode);
    if (e.folder) return std::string("folder mode ") + mode;
    return Printable(e.content) + " mode " + mode + " mtime " + std::to_string(e.modified.seconds) + "." +
           std::to_string(e.modified.nanoseconds);
}

} // namespace

FolderSnapshot SnapshotOf(const std::string& folder) {
    FolderSnapshot snapshot;
    Read(folder, {}, snapshot);
    return snapshot;
}

// A rename that was not taken back shows as two lines, the old path missing and the new one
// unexpected, since entries are matched by path only.
std::string SnapshotDifferences(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::string out;
    for (const auto& [path, e] : before) {
        const auto now = after.find(path);
        if (now == after.end())
            out += "  missing " + Printable(path) + " (" + Text(e) + ")\n";
        else if (!(now->second == e))
            out += "  changed " + Printable(path) + ": " + Text(e) + " -> " + Text(now->second) + "\n";
    }
    // The first loop sees only paths known before; this one finds those that are new.
    for (const auto& [path, e] : after)
        if (!before.count(path)) out += "  unexpected " + Printable(path) + " (" + Text(e) + ")\n";
    return out;
}

std::size_t EntriesIn(const std::string& folder) {
    struct stat st {};
    // A missing path, or one that is not a folder, counts as empty instead of being an error.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return ListNames(folder).size();
}

} // namespace yotsubane::test
