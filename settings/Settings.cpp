// SPDX-License-Identifier: MIT
#include "Settings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <ctime>
#include <variant>

#include "IniFile.h"
#include "engine/History.h"
#include "platform/FileTime.h"

namespace yotsubane {
namespace {

using BoolField = bool TRenameSettings::*;
using IntField = int TRenameSettings::*;
using TextField = std::string TRenameSettings::*;

// One row ties a key's name to a member of TRenameSettings. The member's type selects the
// variant's alternative and with it how ReadKey and WriteKey treat the text, so a new option of
// these three types needs only a row in a table.
struct SettingsKey {
    const char* name;
    std::variant<BoolField, IntField, TextField> field;
    // Used for integer members only; a row that gives no limits accepts every int.
    int low = INT_MIN; // limits kept on load
    int high = INT_MAX;
};

using R = TRenameSettings;

// Written before the main table for older readers, and never read.
constexpr std::array<SettingsKey, 8> kWriteOnlyKeys{{
    {"Rename", &R::Sequence},
    {"NameHead", &R::Prefix_Value},
    {"NumberLength", &R::NumberLength},
    {"StartNumber", &R::StartNumber},
    {"UpperLower", &R::UpperLower},
    {"UpperLowerIndex", &R::UpperLowerIndex},
    {"Extensionention", &R::Extension},
    {"FileExtention", &R::Extention_Value},
}};

// In the order of writing.
constexpr std::array<SettingsKey, 27> kKeys{{
    {"Sequence", &R::Sequence},
    {"AppendSeq", &R::AppendSeq},
    {"BaseFileName", &R::BaseFileName},
    {"NumberLength", &R::NumberLength, kMinNumberLength, kMaxNumberLength},
    {"StartNumber", &R::StartNumber, kMinStartNumber, kMaxStartNumber},
    {"AutoUpDigit", &R::AutoUpDigit},
    {"Prefix", &R::Prefix},
    {"Prefix_Value", &R::Prefix_Value},
    {"Suffix", &R::Suffix},
    {"Suffix_Value", &R::Suffix_Value},
    {"Replace", &R::Replace},
    {"Replace_Before", &R::Replace_Before},
    {"Replace_After", &R::Replace_After},
    {"UpperLower", &R::UpperLower},
    {"UpperLowerIndex", &R::UpperLowerIndex, -1, 1}, // -1 selects no button
    {"Extension", &R::Extension},
    {"Extention_Value", &R::Extention_Value},
    {"Timestamp", &R::Timestamp},
    {"TimestampType", &R::TimestampType, -1, 1},
    {"TimestampHour", &R::TimestampHour},
    {"TimestampMin", &R::TimestampMin},
    {"Attribute", &R::Attribute},
    {"AttrSystem", &R::AttrSystem},
    {"AttrHidden", &R::AttrHidden},
    {"AttrReadOnly", &R::AttrReadOnly},
    {"AttrArchive", &R::AttrArchive},
    {"Datetime", &R::Datetime},
}};

// Options added to the written ones: written after every written key.
constexpr std::array<SettingsKey, 19> kAddedKeys{{
    {"NumberStep", &R::NumberStep, kMinNumberStep, kMaxNumberStep},
    {"NumberFirst", &R::NumberFirst},
    {"Replace_Regex", &R::Replace_Regex},
    {"Replace_First", &R::Replace_First},
    {"WidthConversion", &R::WidthConversion, 0, kMaxConversionIndex},
    {"KanaConversion", &R::KanaConversion, 0, kMaxConversionIndex},
    {"Normalization", &R::Normalization, 0, kMaxConversionIndex},
    {"UnicodeCase", &R::UnicodeCase},
    {"DateName", &R::DateName},
    {"DateName_Format", &R::DateName_Format},
    {"DateName_Source", &R::DateName_Source, kDateFromTaken, kDateFromModified},
    {"TimestampFromTaken", &R::TimestampFromTaken},
    {"ConvertExtension", &R::ConvertExtension},
    {"WidthKinds", &R::WidthKinds, 0, kAllWidthKindBits},
    {"TitleSmallWords", &R::TitleSmallWords},
    {"Transliteration", &R::Transliteration, 0, kMaxConversionIndex},
    {"NumberConflicts", &R::NumberConflicts},
    {"TagName", &R::TagName},
    {"TagName_Format", &R::TagName_Format},
}};

// Title and sentence case are kept apart from the written UpperLowerIndex,
// which then selects no button (-1): a reader that knows only upper and
// lower case converts nothing rather than the wrong case.
constexpr const char* kCaseStyle = "CaseStyle"; // 0 as UpperLowerIndex says, 1 title, 2 sentence
constexpr const char* kConflictFormat = "ConflictFormat";
constexpr int kFirstWordCase = kCaseTitle;

int CaseStyleOf(const R& settings) {
    const int index = settings.UpperLowerIndex;
    return index == kCaseTitle || index == kCaseSentence ? index - kFirstWordCase + 1 : 0;
}

constexpr const char* kPosition = "Position";
constexpr const char* kShowCmd = "ShowCmd";
constexpr const char* kLastOpenDir = "LastOpenDir";
// Stands in when the key is missing or no integer, and matches the initial value of
// TPlacement::ShowCmd.
constexpr int kShowCmdDefault = 5;

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the one for the member type held.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Lets the braces below deduce the lambda types, which cannot be written out.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

void ReadKey(const TIniFile& ini, const SettingsKey& key, const R& defaults, R& out) {
    const auto read = Overloaded{
        [&](BoolField f) { out.*f = ini.ReadBool(kSettingsSection, key.name, defaults.*f); },
        [&](IntField f) {
            const int value = ini.ReadInteger(kSettingsSection, key.name, defaults.*f);
            // A number out of range is pulled to the nearest limit, while text that is no number
            // takes the default: UpperLowerIndex=7 loads as 1, UpperLowerIndex=abc as the default.
            // The default passes through the clamp as well.
            out.*f = std::clamp(value, key.low, key.high);
        },
        [&](TextField f) { out.*f = ini.ReadString(kSettingsSection, key.name, defaults.*f); },
    };
    std::visit(read, key.field);
}

// Writes integers as they are, without the row's limits; a value out of range is corrected only
// when it is read back.
void WriteKey(TIniFile& ini, const SettingsKey& key, const R& settings) {
    const auto write = Overloaded{
        [&](BoolField f) { ini.WriteBool(kSettingsSection, key.name, settings.*f); },
        [&](IntField f) { ini.WriteInteger(kSettingsSection, key.name, settings.*f); },
        [&](TextField f) { ini.WriteString(kSettingsSection, key.name, settings.*f); },
    };
    std::visit(write, key.field);
}

} // namespace

TPlacement ReadPlacement(const TIniFile& ini, const TRect& current) {
    TPlacement placement;
    // The window's bounds are turned into text so that a missing key takes the same path as a
    // stored one. They serve only for a missing key: a stored position with three items gives
    // StrToRect's fixed rectangle instead.
    const std::string position = ini.ReadString(kPlacementSection, kPosition, RectToStr(current));
    placement.Position = StrToRect(position);
    placement.ShowCmd = ini.ReadInteger(kPlacementSection, kShowCmd, kShowCmdDefault);
    return placement;
}

void WritePlacement(TIniFile& ini, const TPlacement& placement) {
    ini.WriteString(kPlacementSection, kPosition, RectToStr(placement.Position));
    ini.WriteInteger(kPlacementSection, kShowCmd, placement.ShowCmd);
}

TRenameSettings ReadRenameSettings(const TIniFile& ini, const std::string& now) {
    R defaults;
    defaults.Datetime = now;
    R settings;
    for (const auto& key : kKeys) ReadKey(ini, key, defaults, settings);
    for (const auto& key : kAddedKeys) ReadKey(ini, key, defaults, settings);
    const int style = ini.ReadInteger(kSettingsSection, kCaseStyle, 0);
    if (style == 1 || style == 2) settings.UpperLowerIndex = kFirstWordCase + style - 1;
    settings.ConflictFormat =
        ConflictFormatOrDefault(ini.ReadString(kSettingsSection, kConflictFormat, defaults.ConflictFormat));
    return settings;
}

std::string CurrentDatetimeText() {
    const auto now = ToLocal({static_cast<std::int64_t>(std::time(nullptr)), 0});
    // Empty when the time cannot be converted to local time.
    return now ? FormatLocal(*now) : std::string();
}

void WriteRenameSettings(TIniFile& ini, const TRenameSettings& settings) {
    R written = settings;
    if (CaseStyleOf(settings) != 0) written.UpperLowerIndex = -1;
    for (const auto& key : kWriteOnlyKeys) WriteKey(ini, key, written);
    for (const auto& key : kKeys) WriteKey(ini, key, written);
}

void WriteAddedRenameSettings(TIniFile& ini, const TRenameSettings& settings) {
    for (const auto& key : kAddedKeys) WriteKey(ini, key, settings);
    ini.WriteInteger(kSettingsSection, kCaseStyle, CaseStyleOf(settings));
    // Quoted: reading drops the blanks around a value, and the format's own.
    ini.WriteString(kSettingsSection, kConflictFormat, "\"" + settings.ConflictFormat + "\"");
}

std::string ConflictFormatOrDefault(const std::string& format) {
    return format.find("%1") == std::string::npos ? TRenameSettings{}.ConflictFormat : format;
}

// A missing key and an empty value look the same to the caller.
std::string ReadLastOpenDir(const TIniFile& ini) {
    return ini.ReadString(kSettingsSection, kLastOpenDir, {});
}

// Shares its section with the rename options. Like the other writers here it changes only `ini`;
// the caller must still call Save.
void WriteLastOpenDir(TIniFile& ini, const std::string& folder) {
    ini.WriteString(kSettingsSection, kLastOpenDir, folder);
}

} // namespace yotsubane

namespace yotsubane {

// Has no row in the tables because it is no member of TRenameSettings, so reading or writing the
// rename options leaves it alone.
bool ReadShowPreview(const TIniFile& ini) { return ini.ReadBool(kSettingsSection, "ShowPreview", true); }

void WriteShowPreview(TIniFile& ini, bool show) { ini.WriteBool(kSettingsSection, "ShowPreview", show); }

bool ReadShowDotFiles(const TIniFile& ini) { return ini.ReadBool(kSettingsSection, "ShowDotFiles", false); }

void WriteShowDotFiles(TIniFile& ini, bool show) { ini.WriteBool(kSettingsSection, "ShowDotFiles", show); }

bool ReadIncludeSubfolders(const TIniFile& ini) {
    return ini.ReadBool(kSettingsSection, "IncludeSubfolders", false);
}

void WriteIncludeSubfolders(TIniFile& ini, bool include) {
    ini.WriteBool(kSettingsSection, "IncludeSubfolders", include);
}

bool ReadNumberPerFolder(const TIniFile& ini) {
    return ini.ReadBool(kSettingsSection, "NumberPerFolder", false);
}

void WriteNumberPerFolder(TIniFile& ini, bool perFolder) {
    ini.WriteBool(kSettingsSection, "NumberPerFolder", perFolder);
}

bool ReadIncludeFolders(const TIniFile& ini) {
    return ini.ReadBool(kSettingsSection, "IncludeFolders", false);
}

void WriteIncludeFolders(TIniFile& ini, bool include) {
    ini.WriteBool(kSettingsSection, "IncludeFolders", include);
}

} // namespace yotsubane

namespace yotsubane {

int ReadHistoryLimit(const TIniFile& ini) {
    const int limit = ini.ReadInteger(kSettingsSection, "HistoryLimit", kDefaultHistoryLimit);
    return limit >= 1 && limit <= kMaxHistoryLimit ? limit : kDefaultHistoryLimit;
}

void WriteHistoryLimit(TIniFile& ini, int limit) {
    ini.WriteInteger(kSettingsSection, "HistoryLimit", limit);
}

int ReadMovesInFlight(const TIniFile& ini) {
    const int moves = ini.ReadInteger(kSettingsSection, "MovesInFlight", kDefaultMovesInFlight);
    return moves >= 1 && moves <= kMaxMovesInFlight ? moves : kDefaultMovesInFlight;
}

void WriteMovesInFlight(TIniFile& ini, int moves) {
    ini.WriteInteger(kSettingsSection, "MovesInFlight", moves);
}

} // namespace yotsubane
