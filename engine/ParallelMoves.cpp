// SPDX-License-Identifier: MIT
#include "ParallelMoves.h"

#include <algorithm>
#include <span>

namespace yotsubane {

TMovesAhead::TMovesAhead(IFileSystem& fs, std::string folder, int depth, std::size_t files)
    : fs_(fs), folder_(std::move(folder)), depth_(std::clamp(depth, 1, kMaxMovesInFlight)),
      slot_(files, kNotNamed) {}

void TMovesAhead::Add(std::size_t file, std::string from, std::string to) {
    if (file >= slot_.size() || slot_[file] != kNotNamed) return;
    slot_[file] = static_cast<std::uint32_t>(moves_.size());
    moves_.push_back({std::move(from), std::move(to)});
    results_.emplace_back();
}

std::optional<TMoveResult> TMovesAhead::Take(std::size_t file) {
    if (file >= slot_.size() || slot_[file] == kNotNamed) return std::nullopt;
    const std::size_t k = slot_[file];
    if (k >= issued_) MakeWindow(k);
    return results_[k];
}

bool TMovesAhead::MadeAhead(std::size_t file) const {
    if (file >= slot_.size() || slot_[file] == kNotNamed) return false;
    const auto& result = results_[slot_[file]];
    return result && result->moved;
}

// The volume is asked each time: a first move that took long turns a
// volume of an unknown kind into a share.
void TMovesAhead::MakeWindow(std::size_t first) {
    const int depth = fs_.MovesInFlight(folder_, depth_);
    issued_ = first + 1;
    if (depth <= 1) return;
    const std::size_t end =
        std::min(moves_.size(), first + kWindowPerDepth * static_cast<std::size_t>(depth));
    if (end - first < 2) return;
    const std::vector<TMoveResult> made =
        fs_.MoveEntries(std::span<const TMoveRequest>(moves_).subspan(first, end - first), depth);
    for (std::size_t k = first; k < end && k - first < made.size(); ++k) results_[k] = made[k - first];
    issued_ = end;
}

} // namespace yotsubane
