// SPDX-License-Identifier: MIT
#include "Presets.h"
#include "platform/Messages.h"

#include <algorithm>
#include <array>

#include "FileAccess.h"
#include "IniFile.h"
#include "Settings.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
constexpr std::string_view kExtension = ".ini";
// Both path separators are refused on every platform; together with the test for "." and ".." this
// keeps a preset directly in its folder.
constexpr std::string_view kForbidden = "/\\:*?\"<>|";

// Windows takes these for devices whatever follows their first dot.
bool IsDeviceName(const std::string& name) {
    static constexpr std::array<std::string_view, 4> kDevices{"CON", "PRN", "AUX", "NUL"};
    // Cut at the first dot and raised to upper case, so "nul.txt" is tested as "NUL".
    const std::string stem = AsciiUpperCopy(name.substr(0, name.find('.')));
    if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
    // Matches COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" pass. The length test comes first,
    // so that index 3 exists.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

bool HasControlCharacter(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters without the cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool EndsWithExtension(const std::string& file) {
    // Strictly longer, so a file called just ".ini" is no preset with an empty name.
    return file.size() > kExtension.size() &&
           EqualsAsciiNoCase(std::string_view(file).substr(file.size() - kExtension.size()), kExtension);
}

} // namespace

// The first rule broken gives the message, and later tests lean on earlier ones: back() needs a
// name that is not empty, and the characters are counted only once the text is known to be valid
// UTF-8.
std::string PresetNameProblem(const std::string& name) {
    if (name.empty()) return Text("プリセットの名前を入力してください");
    if (name == "." || name == "..") return Text("「.」と「..」はプリセットの名前にできません");
    if (name.find_first_of(kForbidden) != std::string::npos)
        return Text("プリセットの名前に / \\ : * ? \" < > | は使えません");
    if (HasControlCharacter(name)) return Text("プリセットの名前に制御文字は使えません");
    if (!IsValidUtf8(name)) return Text("プリセットの名前が正しい UTF-8 ではありません");
    if (name.back() == '.' || name.back() == ' ')
        return Text("プリセットの名前の最後に「.」や空白は使えません");
    if (IsDeviceName(name)) return Text("CON、NUL、COM1 などの装置名はプリセットの名前にできません");
    if (Utf8CharCount(name) > kMaxPresetNameLength)
        return Format(Text("プリセットの名前は %1 文字までです"), {std::to_string(kMaxPresetNameLength)});
    return {};
}

TPresetNameError::TPresetNameError(const std::string& message) : std::invalid_argument(message) {}

TPresetStore::TPresetStore(std::string folder) : folder_(std::move(folder)) {}

// Save, Load and Remove build their path here, so a refused name throws before they touch the
// disk.
std::string TPresetStore::PathOf(const std::string& name) const {
    if (auto problem = PresetNameProblem(name); !problem.empty()) throw TPresetNameError(problem);
    return folder_ + kSeparator + name + std::string(kExtension);
}

std::vector<std::string> TPresetStore::List() const {
    std::vector<std::string> names;
    for (const auto& file : settingsfile::FileNamesIn(folder_)) {
        if (!EndsWithExtension(file)) continue;
        std::string name = file.substr(0, file.size() - kExtension.size());
        // Skips files whose names PathOf would refuse, for example one copied in by hand with a
        // name of 101 characters.
        if (PresetNameProblem(name).empty()) names.push_back(std::move(name));
    }
    // Sorted by bytes, not by language: "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool TPresetStore::Exists(const std::string& name) const {
    // The name is tested first because PathOf would throw; a refused name simply does not exist.
    return PresetNameProblem(name).empty() && settingsfile::FileExists(PathOf(name));
}

void TPresetStore::Save(const std::string& name, const TRenameSettings& settings) const {
    // Comes before MakeFolder, so a refused name leaves no new folder behind.
    const std::string path = PathOf(name);
    if (!settingsfile::MakeFolder(folder_)) throw TSettingsWriteError(path);
    // Every key is written, so nothing of an older file under the name survives.
    TIniFile ini(path);
    WriteRenameSettings(ini, settings);
    WriteAddedRenameSettings(ini, settings);
    ini.Save();
}

std::optional<TRenameSettings> TPresetStore::Load(const std::string& name, const std::string& now) const {
    const TIniFile ini(PathOf(name));
    // A missing or unreadable preset gives nothing; one that merely lacks keys loads with their
    // defaults.
    if (!ini.Loaded()) return std::nullopt;
    return ReadRenameSettings(ini, now);
}

bool TPresetStore::Remove(const std::string& name) const { return settingsfile::RemoveFile(PathOf(name)); }

std::string PresetsFolder([[maybe_unused]] const std::string& programPath) {
#ifdef _WIN32
    const std::string settings = SettingsPath(programPath);
    // Cuts after the last separator of either kind. Without any, npos + 1 wraps to 0 and the
    // result is the relative "presets".
    return settings.substr(0, settings.find_last_of("\\/") + 1) + "presets";
#else
    const std::string folder = settingsfile::UserConfigFolderPath();
    // An unknown folder stays empty; appending to it would give "/presets" at the root.
    return folder.empty() ? std::string() : folder + "/presets";
#endif
}

std::string DefaultPresetsFolder() { return PresetsFolder(settingsfile::ProgramPath()); }

} // namespace yotsubane
