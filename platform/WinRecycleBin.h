// SPDX-License-Identifier: MIT
#pragma once
// The Recycle Bin of the current user, through the shell's file operation.

#include <optional>
#include <string>

namespace yotsubane {

// Sends the entry at `path` (a full path, no "\\?\" prefix) to the Recycle
// Bin of its volume: the path it lies at there, or empty when the Recycle Bin
// does not take it. It is never deleted for good: an entry that the shell
// would destroy instead (no Recycle Bin on the volume, too large) stays where
// it is, as does one that the shell or COM cannot handle at all.
std::optional<std::wstring> SendToRecycleBin(const std::wstring& path);

// The user's folder in the Recycle Bin of the volume holding `path`:
// "<volume>\$Recycle.Bin\<user's SID>", whether it exists yet or not;
// empty for a volume that has none (only fixed drives have one).
std::optional<std::wstring> RecycleFolderOf(const std::wstring& path);

// Whether the shell can recycle at all: false where it lacks the file
// operation (wine), so that every volume is one without a Recycle Bin.
bool ShellRecycles();

// The top folder of the volume holding `path`, with its final "\".
std::optional<std::wstring> VolumeTopOf(const std::wstring& path);

// The current user's SID as text ("S-1-5-21-…").
std::optional<std::wstring> CurrentUserSid();

} // namespace yotsubane
