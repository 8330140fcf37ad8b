// SPDX-License-Identifier: MIT
#pragma once
// The real volumes that tests/volumes/volumes.sh mounted, listed "NAME PATH"
// a line in the build tree's volumes/volumes.list or the file that
// $YOTSUBANE_VOLUMES names.

#include <string>
#include <vector>

namespace yotsubane::test {

struct TestVolume {
    std::string name; // exfat, fat32, ntfs, ntfs_nocase, sshfs
    std::string path; // its mount point
};

struct VolumeList {
    std::vector<TestVolume> volumes; // those still mounted and writable
    std::string whyNone;             // set when the list is empty
};

VolumeList ListedVolumes();

// What a volume does with its names and modes, found by trying.
bool KeepsModes(const std::string& folder);
bool FoldsCase(const std::string& folder);

} // namespace yotsubane::test
