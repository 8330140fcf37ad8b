// SPDX-License-Identifier: MIT
#pragma once
// A folder of this machine taken for a share: files get new numbers when
// renamed (as on sshfs), and the volume asks for moves side by side, which
// the real file system makes with its threads.

#include "RenumberingFileSystem.h"

namespace yotsubane::test {

class ShareFileSystem : public RenumberingFileSystem {
public:
    explicit ShareFileSystem(IFileSystem& inner) : RenumberingFileSystem(inner), inner_(inner) {}

    int MovesInFlight(const std::string&, int wanted) override { return wanted; }
    std::vector<TMoveResult> MoveEntries(std::span<const TMoveRequest> moves, int depth) override {
        return inner_.MoveEntries(moves, depth);
    }

private:
    IFileSystem& inner_;
};

} // namespace yotsubane::test
