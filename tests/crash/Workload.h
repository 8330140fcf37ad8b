// SPDX-License-Identifier: MIT
#pragma once
// The batches the crash test cuts off: the folder each starts from and the
// command line that renames it.

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace yotsubane::crash {

enum class WorkloadKind {
    Swap,      // reverse numbering: every file takes another's name
    Pairs,     // neighbours swap names
    Chain,     // every name moves on to the next one's, the last to a free one
    Prefix,    // plain renames to free names
    Upper,     // a change of case: every file through the temporary folder, side by side on a share
    Overwrite, // some new names are taken by files outside the batch
    Stamps,    // a rename with a time shift and the read-only attribute
    Times,     // times alone
    Undo,      // one of the batches above run whole, then its undo cut off
    Redo,      // the same run whole and undone, then its redo cut off
    Tree,      // --recursive: every file of three levels of folders takes another's name
    Folders,   // --recursive --folders: the folders renamed too, after what is in them
};

inline constexpr WorkloadKind kWorkloads[] = {
    WorkloadKind::Swap,  WorkloadKind::Pairs,     WorkloadKind::Chain,  WorkloadKind::Prefix,
    WorkloadKind::Upper, WorkloadKind::Overwrite, WorkloadKind::Stamps, WorkloadKind::Times,
    WorkloadKind::Undo,  WorkloadKind::Redo,      WorkloadKind::Tree,   WorkloadKind::Folders};

// The run of a case that is cut off: the batch, or the undo or redo after it.
enum class CutRun { Batch, Undo, Redo };

std::string WorkloadName(WorkloadKind kind);
// How GoogleTest shows a workload.
void PrintTo(WorkloadKind kind, std::ostream* os);

struct FileSpec {
    std::string name;
    std::string content;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    unsigned mode = 0644;
};

struct Workload {
    std::vector<FileSpec> files;    // the folder at the start: the batch's files and others
    std::vector<std::string> order; // the names given to --order; empty: the folder's listing
    std::vector<std::string> options;
};

CutRun CutRunOf(WorkloadKind kind);
// The batch that an undo or redo workload undoes, drawn from `rng`: one that
// needs no modes, so that volumes without them run it too. Any other kind is
// its own batch.
WorkloadKind BatchKindOf(WorkloadKind kind, std::mt19937_64& rng);

// About `files` files (some kinds want an even number), drawn from `rng`.
Workload MakeWorkload(WorkloadKind kind, int files, std::mt19937_64& rng);

// Makes the files in the empty `folder`, and the order list at `orderFile`;
// their modes only where the volume keeps modes.
void LayOut(const Workload& workload, const std::string& folder, const std::string& orderFile,
            bool modes = true);

// Whether the workload needs a volume that keeps modes (it sets read-only).
bool NeedsModes(WorkloadKind kind);

// The batch's arguments, with the order list at `orderFile`.
std::vector<std::string> BatchArguments(const Workload& workload, const std::string& folder,
                                        const std::string& orderFile);

} // namespace yotsubane::crash
