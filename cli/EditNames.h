// SPDX-License-Identifier: MIT
#pragma once
// --edit: the names written one a line into a private file, the user's
// editor run on it, and the lines read back as the files' new names, line N
// for file N. A name's backslash is written \\, a line feed \n and a carriage
// return \r, so that every name is one line; any other backslash read back
// is a broken escape.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GivenNames.h"

namespace yotsubane {
class IFileSystem;
}

namespace yotsubane::cli {

std::string EscapedName(std::string_view name);
// Nothing when a backslash is followed by anything but \, n or r, or ends the line.
std::optional<std::string> UnescapedName(std::string_view line);

// The editors to try, in order: $VISUAL, else $EDITOR, split into words (see
// ShellWords.h); else `editor` and then `vi` (Notepad on Windows). An error
// when the variable cannot be split.
struct EditorChoice {
    std::vector<std::vector<std::string>> commands;
    std::string error;
};
EditorChoice ChooseEditor(const std::function<const char*(const char*)>& env);

struct EditOutcome {
    TGivenNames given; // the lines that differ from what was written
    std::string error; // why the edit is refused; empty when it is taken
    std::string file;  // the edited file, left for the caller to keep or remove
};

// The edited `text` against the names `written`: as many lines, none empty,
// none holding "/" or a name no file can have, no name twice (in any case
// where `fs` folds it).
EditOutcome ReadEditedNames(std::string_view text, const std::vector<std::string>& written,
                            const IFileSystem& fs);

// `shown` written, the first editor of `editors` that starts run on it and
// waited for, and its lines read back.
EditOutcome EditNames(const std::vector<std::string>& shown, const EditorChoice& editors,
                      const IFileSystem& fs);

} // namespace yotsubane::cli
