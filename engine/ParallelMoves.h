// SPDX-License-Identifier: MIT
#pragma once
// Where a rename is a round trip to a server (a share), the moves of a batch
// that depend on no other go side by side: the batch names them ahead, in
// its own order, and takes each one's result when its turn comes. A window
// of them goes at once, so that many requests are in flight while the batch
// still reports, asks and stamps one file after another. On a local disk
// nothing goes ahead: a folder's renames take its lock one after another.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace yotsubane {

// Moves in flight at once on a share unless the settings say otherwise.
inline constexpr int kDefaultMovesInFlight = 8;
inline constexpr int kMaxMovesInFlight = 64;

class TMovesAhead {
public:
    // `depth`: how many moves the volume of `folder` may have in flight.
    TMovesAhead(IFileSystem& fs, std::string folder, int depth, std::size_t files);

    // File `file` is to move from `from` to `to` at its turn; no move named
    // here names a place another names, nor one any other move of the batch
    // touches before its turn.
    void Add(std::size_t file, std::string from, std::string to);

    // The result of the file's move, made now with the next window when it
    // has not been; none when the file was not named, or the volume takes
    // its moves one at a time: the caller moves it itself.
    [[nodiscard]] std::optional<TMoveResult> Take(std::size_t file);

    // Whether the file's move has been made before its turn came.
    [[nodiscard]] bool MadeAhead(std::size_t file) const;

private:
    static constexpr std::uint32_t kNotNamed = UINT32_MAX;
    // How many moves a window holds per move in flight: the window waits for
    // its slowest, so that it is a group of the journal's, and not much more.
    static constexpr std::size_t kWindowPerDepth = 16;

    void MakeWindow(std::size_t first);

    IFileSystem& fs_;
    const std::string folder_;
    const int depth_;
    std::vector<std::uint32_t> slot_; // by file: its index in `moves_`, or kNotNamed
    std::vector<TMoveRequest> moves_;
    std::vector<std::optional<TMoveResult>> results_;
    std::size_t issued_ = 0; // moves before this one were made, or left to the caller
};

} // namespace yotsubane
