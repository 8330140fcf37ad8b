// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include "settings/EveryOption.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Checks which preset names are refused, how a store keeps presets as ini files in one folder, and
// where that folder lies. The store cases work in a temporary folder and compare whole option
// records through Fields, so a single lost option fails them. kNow is the time handed to Load.
constexpr const char* kNow = "2000/01/02 03:04:05";

// Opening the stream creates the file or empties an existing one. It makes no folders, so the
// parent must exist.
void Touch(const std::string& path) { std::ofstream(path) << "[Settings]\n"; }

TEST(PresetNameTest, RefusesWhatSomePlatformCannotName) {
    struct Case {
        std::string name;
        std::string problem; // a word of the message; empty when the name is good
    };
    std::string kana100; // characters are counted, not bytes
    for (int i = 0; i < 100; ++i) kana100 += "あ";
    const std::vector<Case> cases = {
        {"写真 2024", ""},
        {"a.b", ""},
        {" leading blank", ""},
        {"CONSOLE", ""},
        {"COM0", ""},
        {std::string(100, 'x'), ""},
        {kana100, ""},
        {"", "入力"},
        {".", "「.」"},
        {"..", "「.」"},
        {"a/b", "使えません"},
        {"a\\b", "使えません"},
        {"a:b", "使えません"},
        {"a*", "使えません"},
        {"a?", "使えません"},
        {"a\"b", "使えません"},
        {"<a>", "使えません"},
        {"a|b", "使えません"},
        {"a\tb", "制御文字"},
        {"a\x7f", "制御文字"},
        {"a.", "最後"},
        {"a ", "最後"},
        {"con", "装置名"},
        {"NUL.txt", "装置名"},
        {"Lpt9", "装置名"},
        {"com1", "装置名"},
        {std::string(101, 'x'), "100 文字"},
        {"\xff\xfe", "UTF-8"},
        // The part before the first dot decides, however many follow.
        {"CON.a.b", "装置名"},
        {"nul.tar.gz", "装置名"},
        {"Com1.x.y", "装置名"},
        {"a.con.txt", ""},
        {"CONSOLE.a.b", ""},
    };
    for (const Case& c : cases) {
        const std::string problem = PresetNameProblem(c.name);
        if (c.problem.empty())
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

TEST(PresetStoreTest, EveryOptionComesBackUnderItsName) {
    const TempDir dir;
    const TPresetStore store(dir / "presets");
    EXPECT_TRUE(store.List().empty());
    store.Save("写真", Changed());
    store.Save("b", TRenameSettings{});
    // The list is sorted by bytes, not by time of saving: "b" (0x62) comes before the first byte
    // of "写真" (0xE5).
    EXPECT_EQ(store.List(), (std::vector<std::string>{"b", "写真"}));
    const auto loaded = store.Load("写真", kNow);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Fields(*loaded), Fields(Changed()));
    // A valid name without a file gives an empty optional, while an invalid one throws.
    EXPECT_FALSE(store.Load("none", kNow));

    // Only the options: nothing of the window.
    const TIniFile ini(dir / "presets/写真.ini");
    EXPECT_FALSE(ini.HasSection(kPlacementSection));
    // The fallback "-" tells a missing key from one stored with an empty value.
    EXPECT_EQ(ini.ReadString(kSettingsSection, "LastOpenDir", "-"), "-");
}

TEST(PresetStoreTest, ASaveReplacesAndARemoveDeletes) {
    const TempDir dir;
    const TPresetStore store(dir.Path());
    store.Save("p", Changed());
    store.Save("p", TRenameSettings{});
    EXPECT_EQ(Fields(*store.Load("p", kNow)), Fields(TRenameSettings{}));
    // The exact set also shows that replacing a preset leaves no second file behind.
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"p.ini"}));
    EXPECT_TRUE(store.Remove("p"));
    EXPECT_FALSE(store.Remove("p"));
    EXPECT_TRUE(store.List().empty());
}

TEST(PresetStoreTest, TheListIgnoresOtherFilesAndInvalidNames) {
    const TempDir dir;
    const TPresetStore store(dir.Path());
    // Without their extension, "con.ini" is a device name and "trail..ini" ends in a dot, so
    // neither could be loaded by name. "Upper.INI" stays, as the case of the extension does not
    // count.
    for (const char* file : {"good.ini", "Upper.INI", "notes.txt", "con.ini", "trail..ini", ".ini"})
        Touch(dir / file);
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(store.List(), (std::vector<std::string>{"Upper", "good"}));
}

TEST(PresetStoreTest, ABadNameIsRefusedWithItsMessage) {
    const TempDir dir;
    const TPresetStore store(dir.Path());
    for (const std::string name : {"", "a/b", "../up", "x."}) {
        EXPECT_THROW(store.Save(name, Changed()), TPresetNameError) << name;
        EXPECT_THROW(store.Load(name, kNow), TPresetNameError) << name;
        EXPECT_THROW(store.Remove(name), TPresetNameError) << name;
    }
    try {
        store.Save("a*", Changed());
    } catch (const TPresetNameError& e) {
        EXPECT_EQ(std::string(e.what()), PresetNameProblem("a*"));
    }
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

TEST(PresetStoreTest, AFolderThatCannotBeMadeFailsTheSave) {
    const TempDir dir;
    // A plain file stands where a parent folder is needed, so the presets folder cannot be created
    // below it.
    Touch(dir / "file");
    const TPresetStore store(dir / "file" + kSeparator + "presets");
    EXPECT_THROW(store.Save("p", Changed()), TSettingsWriteError);
}

#ifdef _WIN32
TEST(PresetsFolderTest, BesideTheSettingsFileOfTheProgram) {
    const TempDir programDir;
    EXPECT_EQ(PresetsFolder(programDir / "yotsubane.exe"), programDir / "presets");
}
#else
TEST(PresetsFolderTest, InTheConfigurationFolderAndNotMadeUntilASave) {
    const TempDir config;
    std::optional<std::string> old;
    // The value is copied at once, since setenv may invalidate the pointer from getenv.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) old = value;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const std::string folder = PresetsFolder("/usr/bin/yotsubane");
    EXPECT_EQ(folder, config.Path() + "/yotsubane/presets");
    // Asking for the folder must not create it; the Save below does.
    EXPECT_TRUE(ListNames(config.Path()).empty());
    TPresetStore(folder).Save("p", Changed());
    EXPECT_EQ(ListNames(folder), (std::set<std::string>{"p.ini"}));
    if (old)
        setenv("XDG_CONFIG_HOME", old->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
} // namespace yotsubane::test
