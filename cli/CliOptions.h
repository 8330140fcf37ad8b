// SPDX-License-Identifier: MIT
#pragma once
// The command line of yotsubane-cli, read into what a run needs.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ColourChoice.h"
#include "engine/ParallelMoves.h"
#include "engine/RenameSettings.h"
#include "listing/FileInfoList.h"
#include "listing/TreeScan.h"

namespace yotsubane::cli {

enum class OverwritePolicy { Ask, Yes, No };
// Instead of a batch: a step back or forward in the folder's history, back
// to before one entry, the history shown, or a batch cut off recovered.
enum class JournalCommand { None, Undo, Redo, UndoTo, History, Recover };

struct CliOptions {
    std::string folder;
    // Folders after the first: one list, one batch, its journal at the first.
    std::vector<std::string> moreFolders;
    std::string folderAsGiven; // `folder` before it is made a full path
    std::string mask = "*.*";
    TSortOrder sort = TSortOrder::soName;
    bool descending = false;
    bool all = false; // dot-files are listed too (see IsDotFile)
    // The files of the folders under it too, to this depth (kWholeTree: all);
    // nullopt lists the folder alone.
    std::optional<int> depth;
    bool numberPerFolder = false;         // in a tree, the numbers begin again in each folder
    bool folderItems = false;             // the folders of each folder read are items of the list too
    bool onlyFolders = false;             // they alone
    std::optional<std::string> orderFile; // "-" is standard input
    TRenameSettings settings = ClearedRenameSettings();
    bool dryRun = false;
    bool acceptDigits = false;
    OverwritePolicy overwrite = OverwritePolicy::Ask;
    bool quiet = false;
    int movesInFlight = kDefaultMovesInFlight; // on shares: moves sent at once
    bool verbose = false;                      // each change on standard output as it is made; --quiet wins
    ColourWhen colour = ColourWhen::Auto;
    // Records of --order and of the dry run end with NUL instead of a newline.
    bool nullSeparated = false;
    bool json = false;    // the dry run as JSON Lines
    bool noUndo = false;  // no journal: the batch cannot be undone or recovered
    bool noTrash = false; // overwritten files are deleted, not put in the trash
    JournalCommand journalCommand = JournalCommand::None;
    int undoTo = 0; // the entry of --undo-to
    // Instead of a batch: keep the rename options under a name, or list the names.
    std::optional<std::string> savePreset;
    bool listPresets = false;
    std::string presetsFolder;
    // New names by hand: pairs of old and new names from a file ("-" is
    // standard input), or edited in the user's editor.
    std::optional<std::string> pairsFile;
    bool strict = false; // old names of the pairs not in the list refuse the run
    bool edit = false;
    // The plan written as pairs to this file ("-" is standard output).
    std::optional<std::string> savePairs;
};

struct HelpRequested {};
struct VersionRequested {};
struct UsageError {
    std::string message;
};

using ParseResult = std::variant<CliOptions, HelpRequested, VersionRequested, UsageError>;

// `args` without the program name; --preset reads from `presetsFolder`.
ParseResult ParseArguments(const std::vector<std::string>& args, const std::string& presetsFolder);

std::string UsageText();
std::string VersionText();

// The option an argument names: "--mask" of "--mask=*.txt".
std::string_view OptionName(std::string_view arg);

} // namespace yotsubane::cli
