// SPDX-License-Identifier: MIT
#pragma once
// A file system whose files get a new number whenever they are renamed, as
// on sshfs or FAT and exFAT through FUSE: each identity is made from the
// real one and the entry's path, so that every process sees the same
// numbers and none survives a move. It says so in VolumeOf.

#include "platform/ForwardingFileSystem.h"

namespace yotsubane::test {

class RenumberingFileSystem : public TForwardingFileSystem {
public:
    // `saysStable`: VolumeOf claims stable identities all the same (for a
    // benchmark's side that keeps the identity journal).
    explicit RenumberingFileSystem(IFileSystem& inner, bool saysStable = false)
        : TForwardingFileSystem(inner), inner_(inner), saysStable_(saysStable) {}

    std::optional<TFileId> FileIdOf(const std::string& path) override;
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override;
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override;
    TVolumeFacts VolumeOf(const std::string& folder) override;

private:
    IFileSystem& inner_;
    bool saysStable_;
};

} // namespace yotsubane::test
