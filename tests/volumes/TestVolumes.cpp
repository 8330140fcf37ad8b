// SPDX-License-Identifier: MIT
#include "TestVolumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

bool WritableFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK) == 0;
}

} // namespace

VolumeList ListedVolumes() {
    VolumeList list;
    const char* chosen = std::getenv("YOTSUBANE_VOLUMES");
    const std::string file = chosen && *chosen ? chosen : YOTSUBANE_VOLUMES_LIST;
    std::ifstream in(file);
    if (!in) {
        list.whyNone = "no list of volumes at " + file + " (tests/volumes/volumes.sh up makes one)";
        return list;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TestVolume volume;
        if (!(fields >> volume.name) || !std::getline(fields >> std::ws, volume.path)) continue;
        if (WritableFolder(volume.path)) list.volumes.push_back(volume);
    }
    if (list.volumes.empty())
        list.whyNone =
            std::string("no volume could be mounted here (") + file + " lists none that is writable)";
    return list;
}

bool KeepsModes(const std::string& folder) {
    const TempDir probe(folder);
    const std::string file = probe / "mode";
    WriteFile(file, "");
    struct stat st {};
    return chmod(file.c_str(), 0444) == 0 && stat(file.c_str(), &st) == 0 && (st.st_mode & 0777) == 0444;
}

bool FoldsCase(const std::string& folder) {
    const TempDir probe(folder);
    WriteFile(probe / "case", "");
    struct stat st {};
    return stat((probe / "CASE").c_str(), &st) == 0;
}

HangGuard::HangGuard(std::string what, std::chrono::seconds limit)
    : what_(std::move(what)), limit_(limit), thread_([this] { Watch(); }) {}

HangGuard::~HangGuard() {
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void HangGuard::Watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return done_; })) return;
    std::cerr << what_ << ": no answer from the volume for " << limit_.count()
              << " s (its driver hangs; volumes.sh down kills it)" << std::endl;
    std::_Exit(1);
}

} // namespace yotsubane::test
