// SPDX-License-Identifier: MIT
#pragma once
// The file system as seen from one folder's volume: names are judged by the
// volume's rules (Windows names on FAT, exFAT and NTFS, also from Linux) and
// fold case where the volume folds it. Every call goes to the file system
// underneath; only the judgement of names is the view's.

#include "ForwardingFileSystem.h"

namespace yotsubane {

class TVolumeView : public TForwardingFileSystem {
public:
    explicit TVolumeView(IFileSystem& base) : TForwardingFileSystem(base) {}

    // Learns the volume of `folder`, once; names are judged by it from now on.
    void Open(const std::string& folder);
    const TVolumeFacts& Facts() const { return facts_; }

    std::string StoredName(std::string name) const override;
    bool IsValidName(std::string_view name) const override;
    bool CanHoldName(std::string_view name) const override;
    bool FoldsCase() const override { return Inner().FoldsCase() || facts_.foldsCase; }
    TVolumeFacts VolumeOf(const std::string& folder) override;
    // Moves are the file system's own, side by side as well.
    std::vector<TMoveResult> MoveEntries(std::span<const TMoveRequest> moves, int depth) override {
        return Inner().MoveEntries(moves, depth);
    }

private:
    std::string folder_;
    bool opened_ = false;
    TVolumeFacts facts_;
};

} // namespace yotsubane
