// SPDX-License-Identifier: MIT
#pragma once
// The journal of a folder's last batch or undo: the whole list of files it
// moves, each with its identity, on disk before the first file moves, so that
// an interrupted one can be recovered and a finished one undone. One per
// folder, in the per-user state folder, never in the folder itself. The
// format is described in docs/journal.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileTime.h"

namespace yotsubane {

class IFileSystem;

// The record kinds, by the letter that starts their line.
namespace journal {
inline constexpr std::string_view kHeader = "yotsubane-journal 2\n";
inline constexpr char kBegin = 'B';   // folder, device, temporary folder, kind, time
inline constexpr char kFile = 'F';    // a file and the name it is to have back
inline constexpr char kAway = 'W';    // a file in the trash that the run brings out
inline constexpr char kStarted = 'S'; // the list is complete and on disk
inline constexpr char kTemp = 'M';    // another temporary folder, made later
// A file is about to go to this place in the trash (empty: a place is being
// reserved); by names, with its time and mode.
inline constexpr char kTrashed = 'R';
inline constexpr char kEnded = 'E'; // the run ended; how many files it changed
// On a volume whose files change identity when renamed: files are found by
// their names, followed through every move that the run records.
inline constexpr char kByNames = 'N';   // right after B: the journal is one by names
inline constexpr char kStep = 'P';      // the file at one place is about to move to another
inline constexpr char kCancelled = 'C'; // the move or trashing just recorded did not happen
// The next n moves (P) are made side by side, each in doubt until a record
// after them; `C` with a place after them cancels the one from that place.
inline constexpr char kTogether = 'G';
// After the moves of an undo: a file it brought back from a place in the
// trash, with its size and time as it left it, so that a redo, about to
// send it back, can tell that the user changed it since.
inline constexpr char kBroughtBack = 'A';
// By identity: where a volume moves a file by a hard link and an unlink.
inline constexpr char kKept = 'K';    // a name of a listed file that the run does not list
inline constexpr char kLinking = 'L'; // the file at one place is about to be linked to another
} // namespace journal

enum class TJournalKind : char {
    Batch = 'b', // a batch of renames
    Undo = 'u',  // the undo of the journal before it
};

// The time and mode a file is to get back.
struct TStamp {
    FileTime modified;
    std::uint32_t mode = 0;
};

// What a file looks like from outside: enough to tell that it was changed.
struct TLooks {
    std::int64_t size = 0;
    FileTime modified;
    bool operator==(const TLooks&) const = default;
};

struct TJournalEntry {
    // The name the file had when the journal began, which recovery gives it
    // back; empty for a file whose place then was the trash.
    std::string name;
    std::uint64_t file = 0; // identity on the journal's device; 0: unknown
    std::optional<TStamp> stamp;
    // Places in the trash where it may lie.
    std::vector<std::string> trashed;
    // Names under which it was about to go to the trash, its place there not
    // yet recorded.
    std::vector<std::string> trashIntents;
    // For a file in the trash at the start: how the run that brought it out
    // left it, when that run recorded it (A).
    std::optional<TLooks> broughtBack = std::nullopt;
    bool InTrashAtStart() const { return name.empty(); }
};

// The last move of a journal by names, recorded but not known to have been
// made: a run cut off between the record and the next one.
struct TStepInDoubt {
    std::size_t entry = 0;
    std::string from; // places as in TJournal::at
    std::string to;
};

// A name of one of the journal's files that the run was not given: it is
// never moved nor removed.
struct TKeptName {
    std::uint64_t file = 0;
    std::string name;
};

// A move by link recorded last: cut off between the link and the unlink, it
// leaves its file under both places.
struct TLinkMove {
    std::string from; // places as in TJournal::at
    std::string to;
};

struct TJournal {
    TJournalKind kind = TJournalKind::Batch;
    std::string folder;
    std::uint64_t device = 0;
    FileTime begun; // when the journal was made: files made later are not its own
    // Names of temporary folders in `folder` (tmpNNNN) that may hold its files.
    std::vector<std::string> tempFolders;
    bool started = false; // the list reached the disk; files may have moved
    bool ended = false;
    int changed = 0; // files the finished run changed
    std::vector<TJournalEntry> entries;
    // Files are found by their names and the recorded moves, not by identity.
    bool byNames = false;
    // By names, one for each entry: where the records put it (a name,
    // "tmpNNNN/name" or a place in the trash), before the move in doubt;
    // empty when another file took its place for good.
    std::vector<std::string> at;
    std::optional<TStepInDoubt> doubt;
    // The moves of a group made side by side (G) that nothing after them
    // shows were made, each settled as the move in doubt is.
    std::vector<TStepInDoubt> doubts;
    // By identity: other names of listed files, and the last record of the
    // run, when it is a move by link.
    std::vector<TKeptName> kept;
    std::optional<TLinkMove> link;
};

// Why a journal was refused; empty when it is sound.
struct TJournalText {
    std::optional<TJournal> journal;
    std::string problem;
};

// The journal's file for `folder`: a hash of its key (IFileSystem::FolderKey)
// and the key's last part.
std::string JournalPathFor(const std::string& stateFolder, const std::string& folder, const IFileSystem& fs);
// The lock file beside it.
std::string LockPathFor(const std::string& journalPath);

// A journal read without trust: every name must be a plain name, every
// temporary folder a tmpNNNN child of the folder, every trash place a file in
// a trash's files folder. A last line cut off is dropped. No journal at all
// (no text, another header) gives neither a journal nor a problem.
TJournalText ParseJournal(std::string_view text);

// Whether the text is a journal whose last line is its end: a batch about to
// replace it need read no more of it.
bool EndsFinished(std::string_view text);

// Names and paths in records, and in the history's: "%", tab, CR and LF
// written as %XX, read back; empty when an escape is broken.
void AppendJournalField(std::string& out, std::string_view text);
std::optional<std::string> UnescapedJournalField(std::string_view text);

// The lines that make a journal, for writers and tests.
std::string BeginRecord(const TJournal& j);
std::string FileRecord(const TJournalEntry& e);
std::string AwayRecord(const TJournalEntry& e);
std::string TempRecord(std::string_view tempName);
// With `stamp`, the time and mode of a file about to go to the trash on a
// volume whose moves may touch them.
std::string TrashedRecord(std::uint64_t file, std::string_view name, std::string_view trashPath,
                          const std::optional<TStamp>& stamp = std::nullopt);
std::string EndRecord(int changed);
// The file brought back from `trashPlace` (the W place of a later journal),
// as the run left it.
std::string BroughtBackRecord(std::string_view trashPlace, const TLooks& looks);
// A move from one place to another, as TJournal::at names them.
std::string StepRecord(std::string_view from, std::string_view to);
// The same, appended to `out`, which a writer reuses.
void AppendStepRecord(std::string& out, std::string_view from, std::string_view to);
std::string CancelledRecord();
// The next `moves` moves go side by side.
std::string TogetherRecord(std::size_t moves);
// After moves side by side: the one from `from` did not happen.
std::string CancelledFromRecord(std::string_view from);
std::string KeptRecord(std::uint64_t file, std::string_view name);
// A move by link, appended to `out`.
void AppendLinkRecord(std::string& out, std::string_view from, std::string_view to);
// The file's place as a path, and a path as a place of the journal's
// folder: a name, "tmpNNNN/name", or else the path itself (a place in the
// trash).
std::string PathOfPlace(const std::string& folder, std::string_view place, const IFileSystem& fs);
std::string PlaceOfPath(const std::string& folder, std::string_view path, const IFileSystem& fs);
// The same, the folder given as the start of the paths in it.
std::string PlaceUnder(std::string_view prefix, std::string_view path, char separator);
// Header, begin, every file and the start mark: the part synced before
// anything moves.
std::string StartBlock(const TJournal& j);

// The start block made record by record, for a writer that holds the list
// of files rather than a journal of them: the text of StartBlock, byte for
// byte, without an entry per file.
class TStartBlockWriter {
public:
    // The header and the begin record of `head`, whose entries are not
    // written; room for `files` file records whose names take `nameBytes`.
    TStartBlockWriter(const TJournal& head, std::size_t files, std::size_t nameBytes);
    void File(std::uint64_t file, std::string_view name, const std::optional<TStamp>& stamp);
    void Away(std::uint64_t file, std::string_view trashPlace);
    void Kept(std::uint64_t file, std::string_view name);
    // The start mark and every temporary folder after the first.
    std::string Finish(const std::vector<std::string>& tempFolders) &&;

private:
    std::string text_;
};

} // namespace yotsubane
