// SPDX-License-Identifier: MIT
// Where the settings file lives.

#include "FileAccess.h"
#include "Settings.h"

namespace yotsubane {
namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// The program's name with ".ini" for its extension; a name that only begins
// with a dot has none.
std::string WithIniExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? path.substr(0, dot) : path) + ".ini";
}

bool MayKeepSettingsIn(const std::string& folder) {
#ifndef _WIN32
    if (!settingsfile::FileExists(folder + kSeparator + kPortableMarker)) return false;
#endif
    return settingsfile::CanCreateFilesIn(folder);
}

} // namespace

std::string SettingsPath(const std::string& programPath) {
    std::string beside = WithIniExtension(programPath);
    if (settingsfile::FileExists(beside) || MayKeepSettingsIn(FolderOf(programPath))) return beside;
    const std::string folder = settingsfile::UserConfigFolder();
    if (folder.empty()) return beside; // the save says so when it fails
    return folder + kSeparator + settingsfile::kIniFileName;
}

} // namespace yotsubane
