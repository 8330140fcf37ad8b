#pragma once
// The few file operations the settings need, on the platform's own calls so
// that UTF-8 paths work on Windows too.

#include <optional>
#include <string>
#include <string_view>

namespace yotsubane::settingsfile {

// The whole content; empty when the path names no readable file.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `content` to a new file in the same folder, flushes it to the disk
// and renames it over `path`; on failure the temporary file is removed and
// `path` is as it was. A link is followed, so the file it names is replaced.
bool ReplaceFileContent(const std::string& path, std::string_view content);

bool FileExists(const std::string& path);

// Whether new files can be made in `folder`.
bool CanCreateFilesIn(const std::string& folder);

// This program's folder in the user's configuration folder, made when it is
// missing; empty when the system names no such place.
std::string UserConfigFolder();

inline constexpr char kIniFileName[] = "yotsubane.ini";

} // namespace yotsubane::settingsfile
