// SPDX-License-Identifier: MIT
#pragma once
// Names as Windows keeps them: on its own disks, and on FAT, exFAT and NTFS
// volumes reached from Linux, which Windows must still be able to open.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

inline constexpr std::size_t kMaxWindowsNameUnits = 255;

// CON, NUL, COM1 ... with any extension and blanks before it: Windows opens
// the device instead of a file.
bool IsWindowsDeviceName(std::string_view name);
// The first character Windows refuses in a name: a control character or one
// of \ / : * ? " < > |.
std::optional<char> FirstRefusedCharacter(std::string_view name);
// The UTF-16 units that Windows counts for a UTF-8 name; empty for text that
// is not valid UTF-8, which no such volume can store.
std::optional<std::size_t> Utf16Units(std::string_view name);
// The name under which Windows stores `name`: final dots and blanks dropped,
// and empty for a device name.
std::string WindowsStoredName(std::string name);
// Not empty, not "." or "..", no refused character, valid UTF-8 of at most
// 255 UTF-16 units.
bool IsValidWindowsName(std::string_view name);

} // namespace yotsubane
