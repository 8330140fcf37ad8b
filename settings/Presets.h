// SPDX-License-Identifier: MIT
#pragma once
// Named sets of every rename option, one settings file each ("<name>.ini",
// section "Settings") in a folder of their own.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/RenameSettings.h"

namespace yotsubane {

inline constexpr std::size_t kMaxPresetNameLength = 100; // characters

// Why `name` cannot name a preset file on every platform, in Japanese; empty
// when it can.
std::string PresetNameProblem(const std::string& name);

// A name that PresetNameProblem refuses; what() is its message.
class TPresetNameError : public std::invalid_argument {
public:
    explicit TPresetNameError(const std::string& message);
};

class TPresetStore {
public:
    explicit TPresetStore(std::string folder);

    const std::string& Folder() const { return folder_; }
    // The names of the valid "*.ini" files, sorted.
    std::vector<std::string> List() const;
    bool Exists(const std::string& name) const;
    // Replaces the file in one step, making the folder when it is missing.
    // Throws TPresetNameError or TSettingsWriteError.
    void Save(const std::string& name, const TRenameSettings& settings) const;
    // `now` is the default of "Datetime". Throws TPresetNameError, or
    // TSettingsReadError for a file that holds no text.
    std::optional<TRenameSettings> Load(const std::string& name, const std::string& now) const;
    // False when there was no such preset or it could not be removed.
    bool Remove(const std::string& name) const;

private:
    std::string PathOf(const std::string& name) const;

    std::string folder_;
};

// "presets" in the per-user configuration folder; on Windows beside the
// settings file, which may be beside the program at `programPath`.
std::string PresetsFolder(const std::string& programPath);
// PresetsFolder of the running program.
std::string DefaultPresetsFolder();

} // namespace yotsubane
