// SPDX-License-Identifier: MIT
#pragma once
// Another program run in the foreground, as an editor is: started with the
// arguments as they are, never through a shell, on this process's terminal,
// and waited for. Also a private file in the user's temporary folder for it
// to work on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yotsubane {

struct TChildExit {
    bool started = false; // false: no such program, or it could not be run
    int status = 0;       // its exit status; 128 + the signal that ended it
};

// `args[0]` is looked for on the PATH unless it holds a path separator.
TChildExit RunChildProgram(const std::vector<std::string>& args);

// A new file that only this user may read and write (mode 0600), in the
// user's temporary folder ($TMPDIR, else /tmp; on Windows the user's
// %TEMP%), named `prefix`, some letters and `suffix`, holding `contents`;
// its path, or nothing when it could not be made and written.
std::optional<std::string> MakePrivateTempFile(std::string_view prefix, std::string_view suffix,
                                               std::string_view contents);

} // namespace yotsubane
