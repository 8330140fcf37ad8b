// SPDX-License-Identifier: MIT
#include "FFileUtil.h"

namespace yotsubane {

std::string FileTimeToStr(FileTime time) {
    // A time the C library cannot place in local time has no text to show.
    const auto local = ToLocal(time);
    return local ? FormatLocal(*local) : std::string();
}

std::string FileAttrToStr(std::uint32_t attr) {
    struct Letter {
        std::uint32_t bit;
        char letter;
    };
    static constexpr Letter kLetters[] = {{0x04, 'S'}, {0x02, 'H'}, {0x01, 'R'}, {0x20, 'A'}};
    std::string text;
    for (const auto& l : kLetters)
        if (attr & l.bit) text += l.letter;
    return text;
}

std::string CombinePath(std::string_view folder, std::string_view name, char separator) {
    // In UTF-8 an ASCII separator byte is never part of a longer character,
    // so the last byte alone tells whether the folder already ends in one.
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (folder.empty() || folder.back() != separator) path += separator;
    path.append(name);
    return path;
}

} // namespace yotsubane
