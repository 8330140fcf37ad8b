#include "DirectPlan.h"

#include <map>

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

} // namespace

DirectPlan PlanDirect(const std::vector<std::string>& list, const TRenameSettings& s, MemoryFolder& fs) {
    const std::size_t n = list.size();
    DirectPlan plan;
    std::map<std::string, std::size_t> ownerOf;  // folded old name -> its file
    for (std::size_t i = 0; i < n; ++i)
        if (RefIsValidName(list[i]) && !ownerOf.emplace(Folded(list[i]), i).second) return plan;
    plan.possible = true;
    plan.present.assign(n, false);
    plan.newNames.assign(n, {});
    plan.viaTemp.assign(n, false);

    const auto listed = fs.ListFiles();
    RefCounter counter{s.StartNumber, s.NumberLength};
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = list[i];
        if (!RefIsValidName(name)) continue;
        plan.present[i] = (listed && listed->count(name)) || fs.FileExists(name);
        if (!plan.present[i]) continue;
        const std::string newName = plan.newNames[i] = RefStoredName(RefCompose(name, s, counter));
        if (newName != name && Folded(newName) == Folded(name)) plan.viaTemp[i] = true;
        if (MayBeTempFolder(newName)) plan.needsTemp = true;
    }
    for (std::size_t j = 0; j < n; ++j) {
        if (!plan.present[j]) continue;
        const auto owner = ownerOf.find(Folded(plan.newNames[j]));
        if (owner != ownerOf.end() && owner->second != j && plan.present[owner->second])
            plan.viaTemp[owner->second] = true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (plan.viaTemp[i]) plan.needsTemp = true;
    return plan;
}

} // namespace yotsubane::test
