// SPDX-License-Identifier: MIT
#pragma once
// The journal of a batch over several folders (a tree): one file, in the
// place of the opened folder's journal, holding each folder's records as a
// journal of that folder would, each part after a record that names the
// folder. Described in docs/journal.md ("A tree's journal").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Journal.h"
#include "platform/FileSystem.h"

namespace yotsubane {

namespace journal {
inline constexpr char kTree = 'T';   // right after the header: kind, folder, number of folders
inline constexpr char kFolder = 'D'; // the records after it, up to the next, are this folder's
} // namespace journal

// One folder's part: its records read as the journal of that folder.
struct TTreeSection {
    int index = 0;          // 1 .. the number of folders, in the order they were begun
    std::string relative;   // to the tree's folder; empty for the folder itself
    TFileId id;             // the folder's identity when the part began
    std::string text;       // the part as a journal of its own: header and records
    std::size_t begins = 0; // where its first record (D) stands in the tree's journal
    bool ended = false;     // the part's own run wrote its end
    // Empty when the part never reached its start mark: nothing of the
    // folder moved.
    std::optional<TJournal> journal;
};

struct TTreeJournal {
    TJournalKind kind = TJournalKind::Batch;
    std::string folder; // the opened folder, whose journal place it has
    int folders = 0;    // folders the run was to work on
    std::vector<TTreeSection> sections;
    bool ended = false;
    int changed = 0;
};

struct TTreeJournalText {
    std::optional<TTreeJournal> tree;
    std::string problem;
};

// Whether the text is a tree's journal (its header, then T).
bool IsTreeJournal(std::string_view text);
// Read without trust, each part as ParseJournal reads a journal; a part
// whose folder is not the tree's folder joined with its relative path, a
// relative path with "..", "." or an empty part, or a part without its start
// mark before the last one, refuse the whole. A part's end record is kept
// apart from its text, so that the records a recovery appended after it
// read as they would after a journal cut off; with `unended` a part's
// journal is read as one cut off even when it ended.
TTreeJournalText ParseTreeJournal(std::string_view text, const IFileSystem& fs, bool unended = false);

std::string TreeHead(TJournalKind kind, const std::string& folder, int folders);
std::string FolderRecord(int index, std::string_view relative, TFileId id);
// The D with no folder. A part's end is followed by it in the same write,
// so that a journal cut off after a part never ends with E, which every
// reader (an older program's too) takes for the end of the run.
std::string BackToTreeRecord();
// A part's end record and BackToTreeRecord.
std::string PartEndRecords(int changed);
// The text of a journal without its header: how a part is written.
std::string_view WithoutHeader(std::string_view journalText);

} // namespace yotsubane
