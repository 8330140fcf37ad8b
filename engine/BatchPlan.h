// SPDX-License-Identifier: MIT
#pragma once
// The one plan of a batch: each listed file's new name, numbered in list
// order, and the way it takes there. The preview, the dry run and the batch
// all read it; nothing else composes or numbers a name.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chains.h"
#include "ComposeNewName.h"
#include "FileDates.h"
#include "GivenNames.h"
#include "NameList.h"
#include "NameTable.h"
#include "RenameSettings.h"

namespace yotsubane {

class IFileSystem;
struct TSequenceCounter;

enum class TRoute : std::uint8_t {
    Missing,     // not there: passed over, using no number
    Unchanged,   // keeps its name where it is
    Direct,      // renamed where it is
    ThroughTemp, // into the temporary folder first, then to its new name
    Chained,     // with its chain or cycle, before the other files move
};

enum class TRouting : std::uint8_t {
    // Names and numbers only: what stands in the way is not looked at, and
    // no file goes through the temporary folder (the preview judges the way
    // against the folder itself).
    NamesOnly,
    // Through the temporary folder only the files whose old name another file
    // of the batch takes, earlier or later, or whose name changes only in case;
    // chains and cycles of files that meet nothing else not at all.
    Direct,
    // Every file that is there through the temporary folder.
    AllThroughTemp,
};

// The width of the numbers.
enum class TDigits : std::uint8_t {
    AsSet,      // the batch: the digits question has been answered
    AsAnswered, // before the question: the width it sets when answered Yes
};

// The most a conflict is numbered before its name is left as it came.
inline constexpr int kMaxConflictNumber = 9999;

// `name` with `format`'s %1 replaced by `number` put before its extension:
// "a.jpg", " (%1)", 2 gives "a (2).jpg".
std::string WithConflictNumber(std::string_view name, std::string_view format, int number);

class TBatchPlan {
public:
    std::size_t size() const { return routes_.size(); }
    TRoute Route(std::size_t i) const { return routes_[i]; }
    // Empty for a missing file.
    std::string_view NewName(std::size_t i) const { return names_[i]; }
    // Whether the new name can be a name of the folder at all.
    bool ValidName(std::size_t i) const { return valid_[i]; }
    // No other file had the new name when the batch began (the file's own
    // name in another case aside) and no other file of the batch gets it, so
    // finding the file there tells that it has moved. Known only to a direct
    // plan made with the folder's files.
    bool FreeName(std::size_t i) const { return !free_.empty() && free_[i]; }

    // The chains and cycles of a direct plan, each file of them Chained.
    const TChains& Chains() const { return chains_; }

    TNameList TakeNames() && { return std::move(names_); }

private:
    friend class TBatchPlanner;
    void Add(std::string_view newName, TRoute route, bool valid);

    TNameList names_;
    std::vector<TRoute> routes_;
    std::vector<bool> valid_;
    std::vector<bool> free_;
    TChains chains_;
};

class TBatchPlanner {
public:
    // `listed` (the files in list order) must outlive the planner, and so
    // must `dates`, one for each of them, which names from a date are made
    // from; without them (or with a table of another size) every file is
    // named as one without a date. `given`, when not null, must outlive it
    // too: the names given by hand, which stand in for the composed ones. A
    // file with one still uses its number, so that the others keep theirs.
    TBatchPlanner(const std::vector<std::string>& listed, const TRenameSettings& settings,
                  const IFileSystem& naming, TDigits digits = TDigits::AsSet,
                  const TFileDates* dates = nullptr, const TGivenNames* given = nullptr);

    // Before a direct plan and before the folder is asked anything: false when
    // two listed names differ only in ASCII case, so that they may be one file
    // and which file takes which name cannot be told in advance.
    bool IndexOldNames();
    // One for each listed name, or null: true for a folder, whose whole name
    // is its base name and which takes no new extension. Must outlive the
    // planner.
    void SetWholeNames(const std::vector<bool>* whole);

    // With NumberConflicts: the names held outside the batch (its folders and
    // the files it does not rename), which the numbering steers clear of.
    // `held` must outlive the planner; without it only the batch's own names
    // are.
    void NumberConflictsAgainst(const TNameTable* held) { held_ = held; }

    // `present` says which listed files are there; they alone are numbered.
    // `folderFiles` holds the folder's files by exact name as the batch found
    // them, or is null when the folder was not read. A direct plan needs
    // IndexOldNames to have answered true.
    TBatchPlan Plan(const std::vector<bool>& present, TRouting routing,
                    const TNameTable* folderFiles = nullptr) const;

private:
    void Compose(const std::vector<bool>& present, TRouting routing, TBatchPlan& plan) const;
    // Every new name, those that another file holds or an earlier one takes
    // numbered; empty unless NumberConflicts asks.
    std::vector<std::string> NumberedNames(const std::vector<bool>& present) const;
    void RouteAroundEachOther(const TNameTable* folderFiles, TBatchPlan& plan) const;
    // Whether file i could be renamed with others without a question or a
    // spare name, its own names judged alone.
    bool MayChain(const TBatchPlan& plan, std::size_t i) const;

    const TFileDate* DateOf(std::size_t i) const { return DateAt(dates_, i); }
    const std::string* GivenAt(std::size_t i) const { return given_.empty() ? nullptr : given_[i]; }
    std::string ComposedName(std::size_t i, TSequenceCounter& counter) const;

    const std::vector<std::string>& listed_;
    const TFileDates* dates_; // null, or one for each listed file
    const std::vector<bool>* whole_ = nullptr;
    TRenameSettings wholeSettings_; // the settings of a whole name: no new extension
    // The name given by hand to each listed file, or null; empty when none was given.
    std::vector<const std::string*> given_;
    TRenameSettings settings_;
    const IFileSystem& naming_;
    bool composes_;            // the settings make new names
    TNameTable olds_{true, 0}; // the plain old names, each with its file
    const TNameTable* held_ = nullptr;
    bool indexed_ = false;
};

} // namespace yotsubane
