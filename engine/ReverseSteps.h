#pragma once
// The steps that undo and recovery share.

#include <string>

#include "Journal.h"
#include "platform/FileSystem.h"

namespace yotsubane::reverse {

inline bool WasMoved(const TJournalEntry& e) {
    return e.outcome == TFileOutcome::Renamed && e.newName != e.oldName;
}
inline bool WasTouched(const TJournalEntry& e) {
    return (e.outcome == TFileOutcome::Renamed && e.newName == e.oldName) ||
           e.outcome == TFileOutcome::UpdatedInPlace;
}

// Still where the batch left it: there, and with the time it was given.
inline bool StillPlaced(const TJournal& j, const TJournalEntry& e, IFileSystem& fs) {
    const std::string path = fs.JoinPath(j.folder, e.newName);
    if (!fs.FileExists(path)) return false;
    return !e.modifiedAfter || fs.ReadModifiedTime(path) == e.modifiedAfter;
}

// The time first: a read-only attribute may keep it from being written.
inline void RestoreStamp(const std::string& path, const TJournalEntry& e, IFileSystem& fs) {
    if (!e.known) return;
    fs.WriteModifiedTime(path, e.modified);
    fs.WriteAttributes(path, e.attributes);
}

} // namespace yotsubane::reverse
