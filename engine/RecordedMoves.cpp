// SPDX-License-Identifier: MIT
#include "RecordedMoves.h"

#include "Journal.h"

namespace yotsubane {

std::string TRecordedFileSystem::PlaceOf(std::string_view path) const {
    return PlaceUnder(prefix_, path, inner_.Separator());
}

template <typename Move>
bool TRecordedFileSystem::Recorded(const std::string& from, const std::string& to, Move move) {
    failure_.reset();
    const std::string fromPlace = PlaceOf(from);
    const std::string toPlace = PlaceOf(to);
    if (fromPlace == from || toPlace == to) {
        failure_ = TFailure::Other;
        return false;
    }
    if (!log_.WillMove(fromPlace, toPlace)) {
        failure_ = TFailure::Other;
        return false;
    }
    if (move()) return true;
    log_.MoveFailed();
    return false;
}

bool TRecordedFileSystem::MoveEntry(const std::string& from, const std::string& to) {
    return Recorded(from, to, [&] { return inner_.MoveEntry(from, to); });
}

std::vector<TMoveResult> TRecordedFileSystem::MoveEntries(std::span<const TMoveRequest> moves, int depth) {
    std::vector<std::pair<std::string, std::string>> places;
    places.reserve(moves.size());
    for (const TMoveRequest& move : moves) {
        places.emplace_back(PlaceOf(move.from), PlaceOf(move.to));
        if (places.back().first == move.from || places.back().second == move.to) places.clear();
        if (places.empty()) break;
    }
    failure_.reset();
    if (moves.size() < 2 || places.empty() || !log_.WillMoveTogether(places))
        return IFileSystem::MoveEntries(moves, depth);
    std::vector<TMoveResult> results = inner_.MoveEntries(moves, depth);
    for (std::size_t k = 0; k < results.size(); ++k)
        if (!results[k].moved) log_.MovedTogetherFailed(places[k].first);
    return results;
}

bool TRecordedFileSystem::ReplaceEntry(const std::string& from, const std::string& to) {
    return Recorded(from, to, [&] { return inner_.ReplaceEntry(from, to); });
}

// Its place in the trash was recorded (R) before: only a failure is told.
bool TRecordedTrash::Commit(const TTrashSlot& slot, const std::string& path) {
    if (inner_.Commit(slot, path)) return true;
    log_.MoveFailed();
    return false;
}

bool TRecordedTrash::Restore(const std::string& trashedPath, const std::string& path) {
    const std::string to = fs_.PlaceOf(path);
    if (to == path || !log_.WillMove(trashedPath, to)) return false;
    if (inner_.Restore(trashedPath, path)) return true;
    log_.MoveFailed();
    return false;
}

} // namespace yotsubane
