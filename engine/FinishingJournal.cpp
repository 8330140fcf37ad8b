// SPDX-License-Identifier: MIT
#include "FinishingJournal.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace yotsubane {
namespace {

constexpr std::string_view kTempPrefix = "tmp";

// A file that waited in a temporary folder when the undo began is listed by
// the name it was going back to.
bool InTempFolder(std::string_view place) {
    return place.rfind(kTempPrefix, 0) == 0 && place.find('/') != std::string_view::npos;
}

// Which entry of `target` each entry of `cut` is. The start of an undo lists
// each file where the run before it left it: by identity its number tells;
// by names the place that the target's records put it at, or its own name
// when it waited in a temporary folder; a second name by the name alone.
class Matcher {
public:
    explicit Matcher(const TJournal& target) : target_(target) {
        for (std::size_t i = 0; i < target.entries.size(); ++i) {
            const TJournalEntry& e = target.entries[i];
            if (!target.byNames && e.file != 0) byId_.emplace(e.file, i);
            if (!e.name.empty()) byName_.emplace(e.name, i);
            if (i < target.at.size() && !target.at[i].empty()) byPlace_.emplace(target.at[i], i);
        }
    }

    std::optional<std::size_t> Of(const TJournalEntry& c) const {
        if (!target_.byNames) {
            if (c.file != 0) return Find(byId_, c.file);
            return Find(byName_, c.name);
        }
        if (c.name.empty()) return c.trashed.empty() ? std::nullopt : Find(byPlace_, c.trashed.front());
        if (const auto placed = Find(byPlace_, c.name)) return placed;
        const auto waiting = Find(byName_, c.name);
        if (waiting && *waiting < target_.at.size() && InTempFolder(target_.at[*waiting])) return waiting;
        return std::nullopt;
    }

private:
    template <typename Map, typename Key>
    static std::optional<std::size_t> Find(const Map& map, const Key& key) {
        const auto found = map.find(key);
        if (found == map.end()) return std::nullopt;
        return found->second;
    }

    const TJournal& target_;
    std::unordered_map<std::uint64_t, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<std::string, std::size_t> byPlace_;
};

void AddMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const auto& item : from)
        if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

} // namespace

TJournal FinishingJournal(const TJournal& cut, const TJournal& target) {
    TJournal finishing = cut;
    finishing.ended = false;
    finishing.changed = 0;
    AddMissing(finishing.tempFolders, target.tempFolders);
    const Matcher matcher(target);
    for (TJournalEntry& e : finishing.entries) {
        const auto index = matcher.Of(e);
        if (!index) continue;
        const TJournalEntry& goal = target.entries[*index];
        // A file bound for the trash must have a place there to be told by.
        if (goal.InTrashAtStart() && goal.trashed.empty() && e.trashed.empty()) continue;
        e.name = goal.name;
        e.stamp = goal.stamp;
        // The target's places too: a reserved or left place there is
        // forgotten once its file is home.
        AddMissing(e.trashed, goal.trashed);
        AddMissing(e.trashIntents, goal.trashIntents);
    }
    return finishing;
}

} // namespace yotsubane
