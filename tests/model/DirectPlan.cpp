// SPDX-License-Identifier: MIT
#include "DirectPlan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "ReferenceBatch.h"
#include "support/ReferenceCompose.h"

namespace yotsubane::test {
namespace {

std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// "tmp0000" .. "tmp9999" in any case: a name the temporary folder may have.
bool MayBeTempFolder(const std::string& name) {
    if (name.size() != 7 || Folded(name.substr(0, 3)) != "TMP") return false;
    return name.find_first_not_of("0123456789", 3) == std::string::npos;
}

// The file whose old name file i's new name is, in any case; none for itself
// or for a file that keeps its name.
std::optional<std::size_t> Taken(const std::map<std::string, std::size_t>& ownerOf, const DirectPlan& plan,
                                 std::size_t i) {
    const auto owner = ownerOf.find(Folded(plan.newNames[i]));
    if (owner == ownerOf.end() || owner->second == i || !plan.present[owner->second]) return std::nullopt;
    if (plan.keeps[owner->second]) return std::nullopt;
    return owner->second;
}

// Whether file i may be renamed with the others of its group: a name of its
// own that changes in more than case, no name like the temporary folder's,
// no other file with the same new name, the exact name of the file it takes.
bool MayJoin(const std::vector<std::string>& list, const std::map<std::string, std::size_t>& ownerOf,
             const std::map<std::string, int>& newCount, const DirectPlan& plan, std::size_t i) {
    const std::string& newName = plan.newNames[i];
    if (!RefIsValidName(newName) || Folded(newName) == Folded(list[i]) || MayBeTempFolder(newName) ||
        newCount.at(Folded(newName)) > 1)
        return false;
    const auto taken = Taken(ownerOf, plan, i);
    return !taken || list[*taken] == newName;
}

// Groups found by walking the links both ways from each file in list order.
void FindGroups(const std::vector<std::string>& list, const std::set<std::string>* listed,
                const std::map<std::string, std::size_t>& ownerOf, DirectPlan& plan) {
    const std::size_t n = list.size();
    std::map<std::string, int> newCount;
    for (std::size_t i = 0; i < n; ++i)
        if (plan.present[i]) ++newCount[Folded(plan.newNames[i])];
    std::map<std::size_t, std::size_t> next;
    std::map<std::size_t, std::vector<std::size_t>> takers;
    for (std::size_t i = 0; i < n; ++i) {
        if (!plan.present[i]) continue;
        if (const auto taken = Taken(ownerOf, plan, i)) {
            next[i] = *taken;
            takers[*taken].push_back(i);
        }
    }
    std::set<std::size_t> seen;
    for (std::size_t i = 0; i < n; ++i) {
        if (!plan.present[i] || seen.count(i) || (!next.count(i) && !takers.count(i))) continue;
        std::set<std::size_t> group;
        std::vector<std::size_t> todo{i};
        while (!todo.empty()) {
            const std::size_t at = todo.back();
            todo.pop_back();
            if (!group.insert(at).second) continue;
            if (next.count(at)) todo.push_back(next[at]);
            for (const std::size_t taker : takers[at]) todo.push_back(taker);
        }
        seen.insert(group.begin(), group.end());
        bool sound = true;
        std::optional<std::size_t> head;
        for (const std::size_t at : group) {
            if (!MayJoin(list, ownerOf, newCount, plan, at) || takers[at].size() > 1) sound = false;
            if (takers[at].empty()) head = at;
            // A chain ends at a name that no file has, listed or not.
            const std::string& end = plan.newNames[at];
            if (!next.count(at) && (!listed || listed->count(end) || ownerOf.count(Folded(end))))
                sound = false;
        }
        if (!sound) continue;
        DirectPlan::Group g;
        g.cycle = !head;
        std::size_t at = head ? *head : i;
        do {
            g.files.push_back(at);
            at = next.count(at) ? next[at] : n;
        } while (at != n && at != g.files.front());
        if (head) std::reverse(g.files.begin(), g.files.end());
        for (const std::size_t file : g.files) plan.viaTemp[file] = false;
        plan.groups.push_back(std::move(g));
    }
}

} // namespace

DirectPlan PlanDirect(const std::vector<std::string>& list, const TRenameSettings& s, MemoryFolder& fs) {
    const std::size_t n = list.size();
    DirectPlan plan;
    std::map<std::string, std::size_t> ownerOf; // folded old name -> its file
    for (std::size_t i = 0; i < n; ++i)
        if (RefIsValidName(list[i]) && !ownerOf.emplace(Folded(list[i]), i).second) return plan;
    plan.possible = true;
    plan.present.assign(n, false);
    plan.newNames.assign(n, {});
    plan.viaTemp.assign(n, false);
    plan.keeps.assign(n, false);

    const auto listed = fs.ListFiles();
    if (!listed) {
        plan.unreadable = true;
        return plan;
    }
    RefCounter counter{s.StartNumber, s.NumberLength, s.NumberStep};
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = list[i];
        if (!RefIsValidName(name)) continue;
        plan.present[i] = (listed && listed->count(name)) || fs.FileExists(name);
        if (!plan.present[i]) continue;
        const std::string newName = plan.newNames[i] = RefStoredName(RefCompose(name, s, counter));
        plan.keeps[i] = newName == name;
        if (newName != name && Folded(newName) == Folded(name)) plan.viaTemp[i] = true;
        if (MayBeTempFolder(newName)) plan.needsTemp = true;
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!plan.present[j]) continue;
        const auto owner = ownerOf.find(Folded(plan.newNames[j]));
        if (owner != ownerOf.end() && owner->second != j && plan.present[owner->second] &&
            !plan.keeps[owner->second])
            plan.viaTemp[owner->second] = true;
    }
    FindGroups(list, listed ? &*listed : nullptr, ownerOf, plan);
    for (std::size_t i = 0; i < n; ++i)
        if (plan.viaTemp[i]) plan.needsTemp = true;
    if (!plan.groups.empty()) plan.needsTemp = true;
    return plan;
}

} // namespace yotsubane::test
