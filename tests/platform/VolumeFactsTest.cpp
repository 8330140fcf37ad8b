// SPDX-License-Identifier: MIT
// What each kind of volume is taken to give, the names Windows' volumes
// hold, and how a view of a folder's volume judges new names.

#include <gtest/gtest.h>

#include "platform/VolumeView.h"
#include "platform/WindowsNames.h"
#ifndef _WIN32
#include "platform/PosixVolume.h"
#endif
#include "support/FaultyFileSystem.h"

namespace yotsubane {
namespace {

std::string Repeat(std::string_view part, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += part;
    return text;
}

TEST(WindowsNamesTest, WhatAWindowsVolumeHolds) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"photo.jpg", true},
        {"写真 2024.jpg", true},
        {Repeat("あ", 100) + ".jpg", true}, // 104 units, 304 bytes
        {Repeat("あ", 255), true},          // 255 units, 765 bytes
        {Repeat("あ", 256), false},
        {Repeat("a", 255), true},
        {Repeat("a", 256), false},
        {Repeat("\xF0\x9F\x93\xB7", 127), true}, // past U+FFFF: two units each
        {Repeat("\xF0\x9F\x93\xB7", 128), false},
        {"a:b.jpg", false},
        {"a?.jpg", false},
        {"\"a\".jpg", false},
        {"a*", false},
        {"<a>", false},
        {"a|b", false},
        {"a\\b", false},
        {"a/b", false},
        {"tab\there", false},
        {std::string("nul\0in", 6), false},
        {"bad\xFF.jpg", false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidWindowsName(c.name), c.valid) << c.name;
}

TEST(WindowsNamesTest, TheFirstRefusedCharacterIsTheOneToName) {
    EXPECT_EQ(FirstRefusedCharacter("a:b?c"), ':');
    EXPECT_EQ(FirstRefusedCharacter("ab?c:"), '?');
    EXPECT_EQ(FirstRefusedCharacter("line\nbreak"), '\n');
    EXPECT_EQ(FirstRefusedCharacter("写真.jpg"), std::nullopt);
}

TEST(WindowsNamesTest, StoredNamesLoseFinalDotsAndBlanksAndDevices) {
    const std::pair<std::string, std::string> cases[] = {
        {"a.jpg.", "a.jpg"}, {"a.jpg  ", "a.jpg"}, {"a. . ", "a"}, {"...", ""},      {"CON", ""},
        {"con.txt", ""},     {"COM1.log", ""},     {"LPT9", ""},   {"COM0", "COM0"}, {"CONSOLE", "CONSOLE"},
        {"nul .x", ""},      {"AUX", ""},          {" a", " a"},
    };
    for (const auto& [name, stored] : cases) EXPECT_EQ(WindowsStoredName(name), stored) << name;
}

#ifndef _WIN32
TEST(VolumeFactsTest, EachKindOfVolume) {
    struct Case {
        long magic;
        TMountType mount;
        bool stableIds;
        bool foldsCase;
        bool keepsModes;
        TNameRules names;
        std::int64_t step;
    };
    const auto W = TNameRules::Windows;
    const auto P = TNameRules::Posix;
    const Case cases[] = {
        {0xEF53, {"ext4", "/dev/vda", "rw"}, true, false, true, P, 1},
        {0x01021994, {"tmpfs", "tmpfs", "rw"}, true, false, true, P, 1},
        {0x9123683E, {"btrfs", "/dev/sda2", "rw"}, true, false, true, P, 1},
        {0x4D44, {"vfat", "/dev/sdb1", "rw,fmask=0022"}, false, true, false, W, 2'000'000'000},
        {0x2011BAB0, {"exfat", "/dev/sdb1", "rw"}, false, true, false, W, 10'000'000},
        {0x7366746E, {"ntfs3", "/dev/sdc1", "rw"}, true, false, false, W, 100},
        {0x7366746E, {"ntfs3", "/dev/sdc1", "rw,nocase"}, true, true, false, W, 100},
        {0xFF534D42, {"cifs", "//nas/photos", "rw"}, false, true, false, W, 100},
        {0x65735546, {"fuse.sshfs", "me@nas:/photos", "rw"}, false, false, true, P, 1'000'000'000},
        {0x65735546, {"fuse.fusefat", "fusefat", "rw"}, false, true, false, W, 2'000'000'000},
        {0x65735546, {"fuse.exfat", "/dev/sdb1", "rw"}, false, true, false, W, 10'000'000},
        {0x65735546, {"fuseblk", "/no/such/device", "rw"}, false, false, false, W, 100},
        {0x65735546, {"fuse.rclone", "remote:", "rw"}, false, false, true, P, 1},
        {0x12345678, {"unknownfs", "x", "rw"}, false, false, true, P, 1},
    };
    for (const Case& c : cases) {
        const TVolumeFacts f = FactsOfType(c.magic, c.mount);
        SCOPED_TRACE(c.mount.type + " " + c.mount.options);
        EXPECT_EQ(f.stableIds, c.stableIds);
        EXPECT_EQ(f.foldsCase, c.foldsCase);
        EXPECT_EQ(f.keepsModes, c.keepsModes);
        EXPECT_EQ(f.names, c.names);
        EXPECT_EQ(f.timeStepNs, c.step);
    }
    EXPECT_FALSE(FactsOfType(0x65735546, {"fuse.fusefat", "fusefat", "rw"}).renameKeepsTime);
    EXPECT_TRUE(FactsOfType(0x4D44, {"vfat", "/dev/sdb1", "rw"}).renameKeepsTime);
    EXPECT_TRUE(FactsOfType(0x65735546, {"fuseblk", "/no/such/device", "rw"}).renameKeepsTime);
}

TEST(VolumeFactsTest, TheMountTableLineOfADevice) {
    const std::string table =
        "32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
        "40 32 0:52 / /media/me/SD\\040CARD rw,nosuid - fuseblk /dev/sdb1 rw,user_id=0,allow_other\n"
        "41 32 0:53 / /mnt/nas rw - fuse.sshfs me@nas:/photos\\040all rw,user_id=1000\n";
    const TMountType sd = MountOfDevice(table, 0, 52);
    EXPECT_EQ(sd.type, "fuseblk");
    EXPECT_EQ(sd.source, "/dev/sdb1");
    EXPECT_EQ(sd.options, "rw,user_id=0,allow_other");
    EXPECT_EQ(MountOfDevice(table, 0, 53).source, "me@nas:/photos all");
    EXPECT_EQ(MountOfDevice(table, 254, 0).type, "ext4");
    EXPECT_EQ(MountOfDevice(table, 8, 1).type, "");
}

TEST(VolumeFactsTest, ThisMachinesDisksKeepIdentitiesAndCase) {
    const TVolumeFacts shm = LearnPosixVolume("/dev/shm");
    EXPECT_TRUE(shm.stableIds);
    EXPECT_FALSE(shm.foldsCase);
    EXPECT_EQ(shm.names, TNameRules::Posix);
}
#endif

// A file system underneath whose volume is said to be an SD card's.
class CardFileSystem : public test::FaultyFileSystem {
public:
    using FaultyFileSystem::FaultyFileSystem;
    TVolumeFacts VolumeOf(const std::string&) override {
        TVolumeFacts f;
        f.kind = "exfat";
        f.stableIds = false;
        f.foldsCase = true;
        f.keepsModes = false;
        f.names = TNameRules::Windows;
        return f;
    }
};

TEST(VolumeViewTest, NamesAreJudgedByTheOpenFoldersVolume) {
    CardFileSystem card;
    TVolumeView view(card);
    view.Open("/media/SD");
    EXPECT_TRUE(view.FoldsCase());
    EXPECT_FALSE(view.CanHoldName("a:b.jpg"));
#ifndef _WIN32
    EXPECT_TRUE(view.IsValidName("a:b.jpg")); // a file already there keeps its place in the list
#endif
    EXPECT_TRUE(view.CanHoldName(Repeat("あ", 100) + ".jpg"));
    EXPECT_TRUE(view.IsValidName(Repeat("あ", 100) + ".jpg"));
    EXPECT_FALSE(view.CanHoldName("a/b"));
    EXPECT_EQ(view.StoredName("trip. "), "trip");
    EXPECT_EQ(view.StoredName("aux.jpg"), "");
    EXPECT_FALSE(view.VolumeOf("/media/SD").stableIds);

    const auto native = MakeNativeFileSystem();
    TVolumeView disk(*native);
#ifndef _WIN32
    disk.Open("/dev/shm");
    EXPECT_FALSE(disk.FoldsCase());
    EXPECT_TRUE(disk.CanHoldName("a:b.jpg"));
    EXPECT_FALSE(disk.CanHoldName(Repeat("あ", 100) + ".jpg")); // 304 bytes
    EXPECT_EQ(disk.StoredName("trip. "), "trip. ");
#endif
}

} // namespace
} // namespace yotsubane
