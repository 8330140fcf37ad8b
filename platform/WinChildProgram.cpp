// SPDX-License-Identifier: MIT
#include "ChildProgram.h"

#include <windows.h>

#include <random>

#include "WinHandle.h"
#include "WinText.h"

namespace yotsubane {
namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds
// a space, a tab or a quote, its quotes and the backslashes before them
// escaped.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace

TChildExit RunChildProgram(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    std::wstring line;
    for (const auto& arg : args) {
        const auto wide = Widen(arg);
        if (!wide) return {};
        AppendArgument(line, *wide);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Looked for as the command line's first word, on the PATH too.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return {};
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(info.hProcess, &code)) return {};
    return {true, static_cast<int>(code)};
}

std::optional<std::string> MakePrivateTempFile(std::string_view prefix, std::string_view suffix,
                                               std::string_view contents) {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            std::string(prefix) + std::to_string(random() % 1000000) + std::string(suffix);
        const auto wide = Widen(name);
        if (!wide) return std::nullopt;
        const std::wstring path = std::wstring(folder, length) + *wide;
        bool whole = false;
        {
            // The user's own temporary folder is not shared; CREATE_NEW never
            // opens a file that is there.
            const UniqueHandle file = AdoptHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) {
                if (GetLastError() == ERROR_FILE_EXISTS) continue;
                return std::nullopt;
            }
            DWORD written = 0;
            whole = WriteFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &written,
                              nullptr) &&
                    written == contents.size();
        } // closed before the editor opens it
        if (!whole) {
            DeleteFileW(path.c_str());
            return std::nullopt;
        }
        return Narrow(path);
    }
    return std::nullopt;
}

} // namespace yotsubane
