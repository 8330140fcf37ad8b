// SPDX-License-Identifier: MIT
// yotsubane-cli.exe as a user starts it on Windows, in the language its
// environment asks for: the English texts come from the catalogue compiled
// into the program, with no gettext on this platform.

#include <windows.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/WinHandle.h"
#include "platform/WinText.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

struct Outcome {
    DWORD status = 0xFFFFFFFF;
    std::string output; // standard output and standard error together
};

// The program beside this test's build: cli/ next to tests/cli/.
std::wstring ProgramPath() {
    std::array<wchar_t, 32768> own{};
    const DWORD length = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    std::wstring path(own.data(), length);
    for (int up = 0; up < 3; ++up) path.resize(path.find_last_of(L"\\/"));
    return path + L"\\cli\\yotsubane-cli.exe";
}

// This process's environment without any variable that chooses a language,
// then `chosen` ("NAME=value" each), as CreateProcessW takes it.
std::wstring Environment(const std::vector<std::wstring>& chosen) {
    std::wstring block;
    const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> own(GetEnvironmentStringsW(),
                                                                           FreeEnvironmentStringsW);
    for (const wchar_t* entry = own.get(); *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        const std::wstring name(text.substr(0, text.find(L'=', 1)));
        bool language = false;
        for (const wchar_t* chooser : {L"YOTSUBANE_LANG", L"LANGUAGE", L"LC_ALL", L"LC_MESSAGES", L"LANG"})
            language = language || _wcsicmp(name.c_str(), chooser) == 0;
        if (!language) block.append(text).push_back(L'\0');
    }
    for (const auto& variable : chosen) block.append(variable).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

std::wstring Quoted(const std::string& arg) { return L"\"" + *Widen(arg) + L"\""; }

Outcome RunProgram(const std::vector<std::wstring>& chosen, const std::vector<std::string>& args) {
    Outcome outcome;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return outcome;
    const UniqueHandle reader(readEnd);
    UniqueHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const UniqueHandle nothing =
        AdoptHandle(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr));

    const std::wstring program = ProgramPath();
    std::wstring command = L"\"" + program + L"\"";
    for (const auto& arg : args) command += L" " + Quoted(arg);
    std::wstring environment = Environment(chosen);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing.get();
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup,
                        &process))
        return outcome;
    const UniqueHandle child(process.hProcess);
    const UniqueHandle thread(process.hThread);
    writer.reset(); // the child's copy alone keeps the pipe open
    std::array<char, 4096> buffer{};
    for (DWORD n = 0;
         ::ReadFile(readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) && n > 0;)
        outcome.output.append(buffer.data(), n);
    WaitForSingleObject(child.get(), INFINITE);
    GetExitCodeProcess(child.get(), &outcome.status);
    return outcome;
}

class CliLanguageWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 12; ++i) WriteFile(dir / ("f" + std::to_string(i) + ".txt"), "x");
    }

    TempDir dir;
};

// YOTSUBANE_LANG decides over LANG, both ways; the help, a refusal of the
// options, one of the core's texts and a count all follow it.
TEST_F(CliLanguageWinTest, TextsInTheAskedLanguage) {
    const std::string folder = dir.Path();
    const struct {
        std::vector<std::string> args;
        DWORD status;
        const char* english;
        const char* japanese;
    } cases[] = {
        {{"--help"},
         0,
         "Usage: yotsubane-cli [OPTION]... [--] FOLDER\n",
         "使い方: yotsubane-cli [オプション] [--] フォルダ\n"},
        {{"--seq"},
         2,
         "yotsubane-cli: No folder given\nSee yotsubane-cli --help for more.\n",
         "yotsubane-cli: フォルダを指定してください\n詳しくは yotsubane-cli --help を見てください。\n"},
        {{"--upper", "--lower", folder},
         2,
         "--upper and --lower cannot be given together\n",
         "--upper と --lower は同時に指定できません\n"},
        {{"--seq", folder + "\\none"}, 2, "Folder not found: ", "フォルダが見つかりません: "},
        {{"--dry-run", "--prefix", "x", folder},
         0,
         "12 to rename, 0 with problems\n",
         "リネーム予定 12 件、問題 0 件\n"},
    };
    for (const auto& c : cases) {
        for (const auto& [chosen, expected] :
             {std::pair{std::vector<std::wstring>{L"YOTSUBANE_LANG=en", L"LANG=ja_JP.UTF-8"}, c.english},
              std::pair{std::vector<std::wstring>{L"YOTSUBANE_LANG=ja", L"LANG=en_US.UTF-8"}, c.japanese}}) {
            const Outcome run = RunProgram(chosen, c.args);
            const std::string shown = c.args.front() + " " + Narrow(chosen.front());
            EXPECT_EQ(run.status, c.status) << shown;
            // The help's first line; elsewhere the text in what is said.
            const auto at = run.output.find(expected);
            EXPECT_EQ(at, c.args.front() == "--help" ? 0 : at) << shown << "\n" << run.output;
            EXPECT_NE(at, std::string::npos) << shown << "\n" << run.output;
        }
    }
}

} // namespace
} // namespace yotsubane::test
