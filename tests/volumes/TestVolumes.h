// SPDX-License-Identifier: MIT
#pragma once
// The real volumes that tests/volumes/volumes.sh mounted, listed "NAME PATH"
// a line in the build tree's volumes/volumes.list or the file that
// $YOTSUBANE_VOLUMES names.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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

// fusefat can deadlock, and every call on its volume then waits for ever:
// work that outlasts `limit` ends the test program with a message instead of
// waiting for the test's timeout.
class HangGuard {
public:
    HangGuard(std::string what, std::chrono::seconds limit);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void Watch();

    std::string what_;
    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace yotsubane::test
