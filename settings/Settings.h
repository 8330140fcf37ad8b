// SPDX-License-Identifier: MIT
#pragma once
// The keys of the settings file: the window's placement, every rename option
// and the last folder.

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/ParallelMoves.h"
#include "engine/RenameSettings.h"

namespace yotsubane {

class TIniFile;

inline constexpr const char* kPlacementSection = "Placement";
inline constexpr const char* kSettingsSection = "Settings";

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// A stored position whose item is no integer; what() is "'x' は整数ではありません".
class TConvertError : public std::runtime_error {
public:
    explicit TConvertError(const std::string& item);
};

// Four comma-separated integers; any other count gives 0,0,640,480.
TRect StrToRect(const std::string& text);
std::string RectToStr(const TRect& rect);

struct TPlacement {
    TRect Position;
    int ShowCmd = 5; // 1 normal, 2 minimized, 3 maximized
};

// `current` is the window's bounds, the default of "Position". Throws
// TConvertError for a malformed position.
TPlacement ReadPlacement(const TIniFile& ini, const TRect& current);
void WritePlacement(TIniFile& ini, const TPlacement& placement);

// Every option, the main table's and the added ones, with its default and
// limits; `now` is the default of "Datetime" ("yyyy/mm/dd hh:nn:ss").
TRenameSettings ReadRenameSettings(const TIniFile& ini, const std::string& now);
// The current local date and time as "Datetime" has it.
std::string CurrentDatetimeText();
// The eight keys written for older readers first, then the main table in order.
void WriteRenameSettings(TIniFile& ini, const TRenameSettings& settings);
// The options added to the written ones ("NumberStep", "NumberFirst"), for a
// writer to put after every written key: without them a file keeps only the
// written options.
void WriteAddedRenameSettings(TIniFile& ini, const TRenameSettings& settings);

// A conflict format without its number (%1) would give every file the same
// name: the default " (%1)" stands for it.
std::string ConflictFormatOrDefault(const std::string& format);

// "ShowPreview": whether the column of new names is shown; true when missing.
bool ReadShowPreview(const TIniFile& ini);
void WriteShowPreview(TIniFile& ini, bool show);

// "ShowDotFiles": whether names that begin with a dot are listed (not on
// Windows, which lists them always); false when missing. Written after the
// written keys.
bool ReadShowDotFiles(const TIniFile& ini);
void WriteShowDotFiles(TIniFile& ini, bool show);
// "IncludeSubfolders": whether the list takes the files of the folders under
// the opened one too; written after the keys above.
bool ReadIncludeSubfolders(const TIniFile& ini);
void WriteIncludeSubfolders(TIniFile& ini, bool include);
// "NumberPerFolder": whether the numbers begin again in each folder of such
// a list; written after it.
bool ReadNumberPerFolder(const TIniFile& ini);
void WriteNumberPerFolder(TIniFile& ini, bool perFolder);
// "IncludeFolders": whether folders are items of the list too, renamed as
// whole names after what is in them; written after it.
bool ReadIncludeFolders(const TIniFile& ini);
void WriteIncludeFolders(TIniFile& ini, bool include);

// "HistoryLimit": how many batches the history keeps per folder, 1 ..
// kMaxHistoryLimit; the default when missing or out of range. Written after
// the written keys, as the added options are.
inline constexpr int kMaxHistoryLimit = 10000;
int ReadHistoryLimit(const TIniFile& ini);
void WriteHistoryLimit(TIniFile& ini, int limit);

// "MovesInFlight": how many moves a batch sends at once where a rename is a
// round trip (NFS, SMB, sshfs), 1 .. kMaxMovesInFlight, 1 sending one after
// another; the default when missing or out of range. Written after the
// written keys.
int ReadMovesInFlight(const TIniFile& ini);
void WriteMovesInFlight(TIniFile& ini, int moves);

// "LastOpenDir": empty when missing.
std::string ReadLastOpenDir(const TIniFile& ini);
void WriteLastOpenDir(TIniFile& ini, const std::string& folder);

// Where the settings live: beside the program (its path with ".ini" for the
// extension) when that file exists or the program may keep one there,
// otherwise the per-user configuration folder. On Windows it may wherever
// its folder is writable; elsewhere only where a file kPortableMarker beside
// it says the folder is a portable one (the build writes one), so that an
// installed program, also in a writable folder such as ~/bin, leaves its
// folder alone.
std::string SettingsPath(const std::string& programPath);
inline constexpr char kPortableMarker[] = "yotsubane.portable";

} // namespace yotsubane
