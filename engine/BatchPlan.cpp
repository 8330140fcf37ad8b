// SPDX-License-Identifier: MIT
#include "BatchPlan.h"

#include <cassert>

#include "ComposeNewName.h"
#include "ExecuteRename.h"
#include "KeysAhead.h"
#include "SequenceDigits.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

TRenameSettings WithDigits(TRenameSettings s, std::size_t count, TDigits digits) {
    if (digits == TDigits::AsAnswered)
        if (const int needed = NeededSequenceDigits(s, static_cast<int>(count))) s.NumberLength = needed;
    return s;
}

// The way a file takes judged by its own names alone; a direct plan then
// sends through the temporary folder the files whose names others take.
TRoute OwnRoute(std::string_view oldName, std::string_view newName, TRouting routing) {
    if (routing == TRouting::AllThroughTemp) return TRoute::ThroughTemp;
    if (newName == oldName) return TRoute::Unchanged;
    // The move cannot tell a change of case from the name in its way.
    if (routing == TRouting::Direct && EqualFolded(newName, oldName)) return TRoute::ThroughTemp;
    return TRoute::Direct;
}

} // namespace

std::string WithConflictNumber(std::string_view name, std::string_view format, int number) {
    const std::size_t dot = ExtensionStart(name);
    const std::size_t at = dot == std::string_view::npos ? name.size() : dot;
    std::string numbered(name.substr(0, at));
    const std::size_t mark = format.find("%1");
    if (mark == std::string_view::npos) return numbered.append(format).append(name.substr(at));
    numbered.append(format.substr(0, mark)).append(std::to_string(number)).append(format.substr(mark + 2));
    return numbered.append(name.substr(at));
}

void TBatchPlan::Add(std::string_view newName, TRoute route, bool valid) {
    names_.Append(newName);
    routes_.push_back(route);
    valid_.push_back(valid);
}

TBatchPlanner::TBatchPlanner(const std::vector<std::string>& listed, const TRenameSettings& settings,
                             const IFileSystem& naming, TDigits digits, const TFileDates* dates,
                             const TGivenNames* given)
    : listed_(listed), dates_(FittingDates(dates, listed.size())),
      settings_(WithDigits(settings, listed.size(), digits)), naming_(naming),
      composes_(NamesChange(settings_)) {
    if (!given || given->empty()) return;
    given_.assign(listed.size(), nullptr);
    for (const auto& [file, name] : *given)
        if (file < given_.size()) given_[file] = &name;
}

bool TBatchPlanner::IndexOldNames() {
    const std::size_t n = listed_.size();
    olds_ = TNameTable::Over(listed_, true); // the names stay in the list
    TKeysAhead keys(
        n,
        [&](std::size_t i) {
            return naming_.IsValidName(listed_[i]) ? olds_.KeyOf(listed_[i]) : TNameTable::Key{};
        },
        [&](const TNameTable::Key& key) { olds_.Prefetch(key); });
    for (std::size_t i = 0; i < n; ++i) {
        const TNameTable::Key& key = keys.At(i);
        if (key.name.empty()) continue;
        if (olds_.Find(key).found) return false;
        olds_.AddNew(key, TNameTable::Kind::File, static_cast<std::uint32_t>(i));
    }
    indexed_ = true;
    return true;
}

void TBatchPlanner::SetWholeNames(const std::vector<bool>* whole) {
    whole_ = whole && whole->size() == listed_.size() ? whole : nullptr;
    wholeSettings_ = settings_;
    wholeSettings_.Extension = false;
}

TBatchPlan TBatchPlanner::Plan(const std::vector<bool>& present, TRouting routing,
                               const TNameTable* folderFiles) const {
    TBatchPlan plan;
    Compose(present, routing, plan);
    if (routing == TRouting::Direct) RouteAroundEachOther(folderFiles, plan);
    return plan;
}

// Every file that is there uses the next number, in list order.
void TBatchPlanner::Compose(const std::vector<bool>& present, TRouting routing, TBatchPlan& plan) const {
    const std::size_t n = listed_.size();
    std::size_t bytes = 0;
    for (const auto& name : listed_) bytes += name.size() + 8;
    plan.names_.Reserve(n, bytes);
    plan.routes_.reserve(n);
    plan.valid_.reserve(n);
    const bool namesChange = NamesChange(settings_);
    std::vector<std::string> numbered = NumberedNames(present);
    TSequenceCounter counter = StartCounter(settings_);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& oldName = listed_[i];
        if (!present[i]) {
            plan.Add({}, TRoute::Missing, false);
        } else if (!namesChange && !GivenAt(i)) {
            plan.Add(oldName, OwnRoute(oldName, oldName, routing), true);
        } else {
            const std::string newName = numbered.empty() ? ComposedName(i, counter) : std::move(numbered[i]);
            plan.Add(newName, OwnRoute(oldName, newName, routing), naming_.CanHoldName(newName));
        }
    }
}

// File i's new name: the one given by hand, else the one the settings make.
// The number is used either way, so that the other files keep theirs.
std::string TBatchPlanner::ComposedName(std::size_t i, TSequenceCounter& counter) const {
    // A folder's whole name is its name: no extension, none given.
    const bool whole = whole_ && (*whole_)[i];
    counter.Dots = whole ? TDotRule::WholeName : kPlatformDotRule;
    std::string name =
        composes_ ? ComposeNewName(listed_[i], whole ? wholeSettings_ : settings_, counter, DateOf(i))
                  : std::string();
    if (const std::string* given = GivenAt(i)) name = *given;
    return naming_.StoredName(std::move(name));
}

// A file that keeps its name holds it; every other name goes to the first
// file that takes it, and the files after it that want it, in list order,
// take the first number whose name nobody holds, takes or wants.
std::vector<std::string> TBatchPlanner::NumberedNames(const std::vector<bool>& present) const {
    if (!settings_.NumberConflicts) return {};
    const std::size_t n = listed_.size();
    std::vector<std::string> names(n); // never resized: the table views them
    TSequenceCounter counter = StartCounter(settings_);
    const bool namesChange = NamesChange(settings_);
    for (std::size_t i = 0; i < n; ++i)
        if (present[i]) names[i] = namesChange || GivenAt(i) ? ComposedName(i, counter) : listed_[i];
    TNameTable taken(held_ ? held_->FoldsCase() : false, n);
    const auto free = [&](std::string_view name) {
        return !taken.Find(taken.KeyOf(name)).found && !(held_ && held_->Find(held_->KeyOf(name)).found);
    };
    std::vector<bool> wanting(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (present[i] && names[i] == listed_[i]) taken.Add(taken.KeyOf(names[i]), TNameTable::Kind::File);
    for (std::size_t i = 0; i < n; ++i) {
        if (!present[i] || names[i] == listed_[i]) continue;
        wanting[i] = !free(names[i]);
        if (!wanting[i]) taken.Add(taken.KeyOf(names[i]), TNameTable::Kind::BatchName);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!wanting[i]) continue;
        for (int number = 2; number <= kMaxConflictNumber; ++number) {
            std::string candidate =
                naming_.StoredName(WithConflictNumber(names[i], settings_.ConflictFormat, number));
            if (!free(candidate)) continue;
            names[i] = std::move(candidate);
            taken.Add(taken.KeyOf(names[i]), TNameTable::Kind::BatchName);
            break;
        }
    }
    return names;
}

bool TBatchPlanner::MayChain(const TBatchPlan& plan, std::size_t i) const {
    const std::string_view newName = plan.NewName(i);
    return plan.ValidName(i) && newName != listed_[i] && !EqualFolded(newName, listed_[i]) &&
           !LooksLikeTempFolder(newName);
}

// A file whose name another one takes, earlier or later, leaves it first,
// unless its name does not change. A name that was no file's and that no other file gets is free. Files that
// only take each other's names, free ones at the ends of chains, are chained.
void TBatchPlanner::RouteAroundEachOther(const TNameTable* folderFiles, TBatchPlan& plan) const {
    assert(indexed_);
    const std::size_t n = plan.size();
    plan.free_.assign(n, false);
    std::vector<std::uint32_t> next(n, TChains::kNone);
    std::vector<bool> loose(n, false);
    TNameTable news(true, n);
    TKeysAhead keys(
        n,
        [&](std::size_t j) {
            return plan.routes_[j] != TRoute::Missing ? news.KeyOf(plan.NewName(j)) : TNameTable::Key{};
        },
        [&](const TNameTable::Key& key) {
            olds_.Prefetch(key);
            news.Prefetch(key);
            if (folderFiles) folderFiles->Prefetch(key);
        });
    for (std::size_t j = 0; j < n; ++j) {
        const TNameTable::Key& key = keys.At(j);
        if (plan.routes_[j] == TRoute::Missing) continue;
        const TNameTable::Hit owner = olds_.Find(key);
        // A file that keeps its name never leaves it: j meets it as a file
        // in the way, as one outside the batch.
        if (owner.found && owner.value != j && plan.routes_[owner.value] != TRoute::Missing &&
            plan.routes_[owner.value] != TRoute::Unchanged) {
            plan.routes_[owner.value] = TRoute::ThroughTemp;
            next[j] = owner.value;
            // The exchange would keep the case of the name it takes.
            if (owner.byCaseOnly) loose[j] = true;
        }
        const TNameTable::Hit twin = news.Find(key);
        if (twin.found) {
            plan.free_[twin.value] = false;
            loose[j] = loose[twin.value] = true;
        } else {
            news.AddNew(key, TNameTable::Kind::BatchName, static_cast<std::uint32_t>(j));
        }
        // Its own old name in another case is no other file's: free too.
        const bool others = owner.found && owner.value != j;
        plan.free_[j] = !others && !twin.found && folderFiles && !folderFiles->Find(key).found;
        if (!MayChain(plan, j)) loose[j] = true;
    }
    plan.chains_ = TChains(next, loose, plan.free_);
    for (std::size_t k = 0; k < plan.chains_.size(); ++k)
        for (const std::uint32_t i : plan.chains_[k].files) plan.routes_[i] = TRoute::Chained;
}

} // namespace yotsubane
