// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "settings/Settings.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

#ifdef _WIN32
// Checks where the settings file is placed: beside the program, or in the user's configuration
// folder. The fixture points the configuration variable at a temporary home, so the answers do not
// depend on the machine, and puts the old value back afterwards.
constexpr const char* kConfigVariable = "APPDATA";
#else
constexpr const char* kConfigVariable = "XDG_CONFIG_HOME";
#endif

// Sets an environment variable for one scope.
class EnvScope {
public:
    // The old value is copied before Set, which may overwrite the storage getenv points to.
    EnvScope(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    // An empty old_ means the variable did not exist, so it is removed again and not left as an
    // empty string.
    ~EnvScope() {
        if (old_)
            Set(*old_);
        else
            Unset();
    }
    // A copy would restore the variable a second time, at the end of its own life.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
#ifdef _WIN32
    void Set(const std::string& value) { _putenv_s(name_.c_str(), value.c_str()); }
    // On Windows an empty value removes the variable.
    void Unset() { _putenv_s(name_.c_str(), ""); }
#else
    void Set(const std::string& value) { setenv(name_.c_str(), value.c_str(), 1); }
    void Unset() { unsetenv(name_.c_str()); }
#endif

    std::string name_;
    std::optional<std::string> old_;
};

// The order of the members counts: config is built from home, and env and inConfig from config.
// Destruction runs backwards, so the variable is restored before the temporary home goes.
class SettingsPathTest : public ::testing::Test {
protected:
    TempDir programDir;
    TempDir home;
    const std::string config = NativePath(home.Path() + "/config");
    const EnvScope env{kConfigVariable, config};
    const std::string inConfig = NativePath(config + "/yotsubane/yotsubane.ini");
};

// Outside Windows only a portable folder keeps the settings beside the program.
void MarkPortable([[maybe_unused]] const std::string& folder) {
#ifndef _WIN32
    WriteFile(folder + "/" + kPortableMarker, "");
#endif
}

TEST_F(SettingsPathTest, BesideAProgramInAWritableFolder) {
    MakeDir(programDir / "v1.2");
    MarkPortable(programDir.Path());
    MarkPortable(programDir / "v1.2");
    // Only the last extension of the file name is replaced, so "a.b.c" gives "a.b.ini". The dot in
    // "v1.2" belongs to the folder, and "prog" simply gains ".ini".
    const struct {
        std::string program;
        std::string expected;
    } cases[] = {
        {programDir / "yotsubane.exe", programDir / "yotsubane.ini"},
        {programDir / "yotsubane", programDir / "yotsubane.ini"},
        {programDir / NativePath("v1.2/prog"), programDir / NativePath("v1.2/prog.ini")},
        {programDir / "a.b.c", programDir / "a.b.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsPath(c.program), c.expected) << c.program;
}

TEST_F(SettingsPathTest, TheUserFolderWhenTheProgramsFolderIsLocked) {
    // This must be written before the folder is locked below.
    WriteFile(programDir / "old.ini", "");
    MarkPortable(programDir.Path());
    const UnwritableScope locked(programDir.Path());
    // Some users, such as root, can write despite the permissions, and then the case would prove
    // nothing.
    if (!locked.Active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    // An existing file is used even in a locked folder; only a program without one is sent to the
    // user's folder.
    EXPECT_EQ(SettingsPath(programDir / "old.exe"), programDir / "old.ini");
    EXPECT_EQ(SettingsPath(programDir / "yotsubane.exe"), inConfig);
    EXPECT_EQ(ListNames(NativePath(config + "/yotsubane")), std::set<std::string>{});
}

// An installed program in a folder the user may write to, such as ~/bin,
// makes no settings file there; one already there is still the one used.
TEST_F(SettingsPathTest, AWritableFolderWithoutTheMarkerIsLeftAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows programs keep their settings beside them wherever they may";
#else
    EXPECT_EQ(SettingsPath(programDir / "yotsubane"), inConfig);
    // The file alone changes the answer to the same question, with no marker present.
    WriteFile(programDir / "yotsubane.ini", "");
    EXPECT_EQ(SettingsPath(programDir / "yotsubane"), programDir / "yotsubane.ini");
#endif
}

} // namespace
} // namespace yotsubane::test
