// SPDX-License-Identifier: MIT
#pragma once
// The few file operations the settings need, on the platform's own calls so
// that UTF-8 paths work on Windows too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The same place, not made.
std::string UserConfigFolderPath();

// The names of the regular files in `folder` (links followed); empty when it
// cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);

// Makes `folder` and its missing parents; true when it is there afterwards.
bool MakeFolder(const std::string& folder);

bool RemoveFile(const std::string& path);

// The running program's file, on Windows only: elsewhere its place is not
// needed and is empty.
std::string ProgramPath();

inline constexpr char kIniFileName[] = "yotsubane.ini";

} // namespace yotsubane::settingsfile
