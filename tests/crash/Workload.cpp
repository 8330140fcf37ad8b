// SPDX-License-Identifier: MIT
#include "Workload.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace yotsubane::crash {
namespace {

// Builds the folders and command lines of the crash batches. MakeWorkload hands the kind to one
// builder, which returns files, an optional order list and options; LayOut then puts the files on
// disk, and BatchArguments turns the rest into arguments. All chance comes from the caller's
// generator, so the same generator state gives the same workload again. The order of the draws is
// therefore part of the result: one more draw anywhere changes everything drawn after it.
constexpr unsigned kModes[] = {0644, 0600, 0640, 0755, 0444, 0400};

int Digits(int n) { return static_cast<int>(std::to_string(n).size()); }

// Padded(7, 2) is "07". A number wider than the width is kept whole, as max stops the count of
// zeros from going below 0.
std::string Padded(int n, int width) {
    const std::string digits = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - Digits(n))), '0') + digits;
}

// Both ends can be drawn, so an index into an array needs its size less one as the upper end.
template <typename T> T Draw(std::mt19937_64& rng, T low, T high) {
    return std::uniform_int_distribution<T>(low, high)(rng);
}

// Content no other file has, of a random length, with a random time and mode.
FileSpec MakeFile(std::string name, std::mt19937_64& rng) {
    FileSpec file;
    // The name at the front keeps the contents of two files apart even when no random bytes
    // follow.
    file.content = name + "\n";
    const int length = Draw(rng, 0, 300);
    // Drawn as int because uniform_int_distribution does not take char types.
    for (int i = 0; i < length; ++i) file.content += static_cast<char>(Draw(rng, 0, 255));
    file.name = std::move(name);
    file.seconds = Draw<std::int64_t>(rng, 946684800, 1700000000);
    file.nanoseconds = Draw(rng, 0L, 999999999L);
    file.mode = kModes[Draw<std::size_t>(rng, 0, std::size(kModes) - 1)];
    return file;
}

// 1.txt to n.txt, zero-padded to `width`.
std::vector<FileSpec> Numbered(int n, int width, std::mt19937_64& rng) {
    std::vector<FileSpec> files;
    for (int i = 1; i <= n; ++i) files.push_back(MakeFile(Padded(i, width) + ".txt", rng));
    return files;
}

std::vector<std::string> NamesOf(const std::vector<FileSpec>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    return names;
}

// The k-th listed file gets number start + k: in reverse order every file
// takes another's name.
std::vector<std::string> Renumbered(int width, int start) {
    return {"--base", "", "--digits", std::to_string(width), "--start", std::to_string(start)};
}

// Four files are listed 4, 3, 2, 1 and numbered from 1, so 4.txt and 1.txt trade names, as do
// 3.txt and 2.txt. With five, 3.txt would come third and stay 3.txt.
Workload Swap(int n, std::mt19937_64& rng) {
    n += n % 2; // no file in the middle keeps its name
    Workload w{Numbered(n, Digits(n), rng), {}, Renumbered(Digits(n), 1)};
    w.order = NamesOf(w.files);
    std::reverse(w.order.begin(), w.order.end());
    return w;
}

// Four files are listed 2, 1, 4, 3, so each pair is a ring of two names apart from the others. An
// odd count would leave the last file without a partner.
Workload Pairs(int n, std::mt19937_64& rng) {
    n += n % 2;
    Workload w{Numbered(n, Digits(n), rng), {}, Renumbered(Digits(n), 1)};
    w.order = NamesOf(w.files);
    for (std::size_t i = 0; i + 1 < w.order.size(); i += 2) std::swap(w.order[i], w.order[i + 1]);
    return w;
}

Workload Chain(int n, std::mt19937_64& rng) {
    // Sized for n + 1, the highest new number. Nine files are 01 to 09 and become 02 to 10; files
    // and --digits share the width, so that each new name but the last is one still in use.
    const int width = Digits(n + 1);
    Workload w{Numbered(n, width, rng), {}, Renumbered(width, 2)};
    w.order = NamesOf(w.files);
    return w;
}

std::vector<FileSpec> Named(int n, const std::string& stem, std::mt19937_64& rng) {
    std::vector<FileSpec> files;
    static constexpr const char* kExtensions[] = {".dat", ".jpg", ".txt", ".tar.gz"};
    for (int i = 0; i < n; ++i) {
        const char* extension = kExtensions[Draw<std::size_t>(rng, 0, std::size(kExtensions) - 1)];
        // The index alone makes the names unique, whatever extension is drawn.
        files.push_back(MakeFile(stem + std::to_string(i) + extension, rng));
    }
    return files;
}

// No order list is made, so the batch takes the folder's own listing.
Workload Prefix(int n, std::mt19937_64& rng) { return {Named(n, "photo", rng), {}, {"--prefix", "p_"}}; }

// Moves into the temporary folder and out of it go side by side on a
// share, several of them in flight when the kill comes.
Workload Upper(int n, std::mt19937_64& rng) {
    const std::string depth = std::to_string(Draw(rng, 2, 8));
    return {Named(n, "img", rng), {}, {"--upper", "--in-flight", depth}};
}

// Files outside the batch hold some of its new names, and a few others
// stand by that nothing should touch.
Workload Overwrite(int n, std::mt19937_64& rng) {
    Workload w{Named(n, "a", rng), {}, {"--prefix", "p_", "--overwrite", "yes"}};
    // Taken before the other files are added, so that the list holds the batch's own files and no
    // more.
    w.order = NamesOf(w.files);
    std::shuffle(w.order.begin(), w.order.end(), rng);
    // Needs n of at least 1, since one name is always taken. For n = 10 between 1 and 6 names are;
    // the shuffle above makes it a random choice which.
    const int taken = Draw(rng, 1, n / 2 + 1);
    for (int i = 0; i < taken; ++i)
        w.files.push_back(MakeFile("p_" + w.order[static_cast<std::size_t>(i)], rng));
    for (int i = Draw(rng, 0, 3); i > 0; --i)
        w.files.push_back(MakeFile("other" + std::to_string(i) + ".log", rng));
    return w;
}

Workload Stamps(int n, std::mt19937_64& rng) {
    // Half the draws combine the new times and attribute with names that trade places, the other
    // half with plain renames to free names.
    Workload w = Draw(rng, 0, 1) ? Swap(n, rng) : Workload{Named(n, "scan", rng), {}, {"--suffix", "_s"}};
    w.options.insert(w.options.end(), {"--shift-hours", "3", "--attr", "R"});
    return w;
}

Workload Times(int n, std::mt19937_64& rng) {
    Workload w{Named(n, "clip", rng), {}, {}};
    if (Draw(rng, 0, 1))
        w.options = {"--shift-hours", "3"};
    else
        w.options = {"--time", "2003/04/05 06:07:08"};
    return w;
}

// A swap in each folder of a tree, numbered per folder: each file takes
// another's name of its own folder, and no file leaves its folder.
Workload Tree(int n, std::mt19937_64& rng) {
    static constexpr const char* kFolders[] = {"", "d0/", "d0/e f/", "d1/"};
    const int each = std::max(2, n / static_cast<int>(std::size(kFolders)));
    const int count = each + each % 2;
    Workload w{{}, {}, Renumbered(Digits(count), 1)};
    w.options.insert(w.options.end(), {"--recursive", "--number-per-folder"});
    for (const char* folder : kFolders) {
        std::vector<FileSpec> files = Numbered(count, Digits(count), rng);
        for (auto it = files.rbegin(); it != files.rend(); ++it) w.order.push_back(folder + it->name);
        for (auto& f : files) {
            f.name = folder + f.name;
            w.files.push_back(std::move(f));
        }
    }
    return w;
}

// Files and folders of a tree given a prefix: each folder after its files
// and folders, so that a cut leaves some folders renamed and some not.
Workload Folders(int n, std::mt19937_64& rng) {
    static constexpr const char* kFolders[] = {"", "d0/", "d0/e f/", "d0/e f/g/", "d1/"};
    Workload w{{}, {}, {"--recursive", "--folders", "--prefix", "p_"}};
    const int each = std::max(1, n / static_cast<int>(std::size(kFolders)));
    for (const char* folder : kFolders)
        for (auto& f : Named(each, "f", rng)) {
            f.name = folder + f.name;
            w.files.push_back(std::move(f));
        }
    return w;
}

constexpr WorkloadKind kUndone[] = {WorkloadKind::Swap,   WorkloadKind::Pairs,     WorkloadKind::Chain,
                                    WorkloadKind::Prefix, WorkloadKind::Overwrite, WorkloadKind::Times,
                                    WorkloadKind::Tree,   WorkloadKind::Folders};

} // namespace

std::string WorkloadName(WorkloadKind kind) {
    switch (kind) {
    case WorkloadKind::Swap: return "swap";
    case WorkloadKind::Pairs: return "pairs";
    case WorkloadKind::Chain: return "chain";
    case WorkloadKind::Prefix: return "prefix";
    case WorkloadKind::Upper: return "upper";
    case WorkloadKind::Overwrite: return "overwrite";
    case WorkloadKind::Stamps: return "stamps";
    case WorkloadKind::Times: return "times";
    case WorkloadKind::Undo: return "undo";
    case WorkloadKind::Redo: return "redo";
    case WorkloadKind::Tree: return "tree";
    case WorkloadKind::Folders: return "folders";
    }
    return "?";
}

void PrintTo(WorkloadKind kind, std::ostream* os) { *os << WorkloadName(kind); }

Workload MakeWorkload(WorkloadKind kind, int files, std::mt19937_64& rng) {
    switch (kind) {
    case WorkloadKind::Swap: return Swap(files, rng);
    case WorkloadKind::Pairs: return Pairs(files, rng);
    case WorkloadKind::Chain: return Chain(files, rng);
    case WorkloadKind::Prefix: return Prefix(files, rng);
    case WorkloadKind::Upper: return Upper(files, rng);
    case WorkloadKind::Overwrite: return Overwrite(files, rng);
    case WorkloadKind::Stamps: return Stamps(files, rng);
    case WorkloadKind::Times: return Times(files, rng);
    case WorkloadKind::Tree: return Tree(files, rng);
    case WorkloadKind::Folders: return Folders(files, rng);
    case WorkloadKind::Undo:
    case WorkloadKind::Redo: return MakeWorkload(BatchKindOf(kind, rng), files, rng);
    }
    throw std::logic_error("unknown workload");
}

CutRun CutRunOf(WorkloadKind kind) {
    if (kind == WorkloadKind::Undo) return CutRun::Undo;
    if (kind == WorkloadKind::Redo) return CutRun::Redo;
    return CutRun::Batch;
}

WorkloadKind BatchKindOf(WorkloadKind kind, std::mt19937_64& rng) {
    if (CutRunOf(kind) == CutRun::Batch) return kind;
    return kUndone[Draw<std::size_t>(rng, 0, std::size(kUndone) - 1)];
}

bool NeedsModes(WorkloadKind kind) { return kind == WorkloadKind::Stamps; }

void LayOut(const Workload& workload, const std::string& folder, const std::string& orderFile, bool modes) {
    if (!workload.order.empty()) {
        std::string list;
        for (const auto& name : workload.order) list += name + "\n";
        test::WriteFile(orderFile, list);
    }
    for (const auto& file : workload.files) {
        const std::string path = folder + "/" + file.name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test::WriteFile(path, file.content);
        if (modes && chmod(path.c_str(), file.mode) != 0) throw std::runtime_error("chmod " + path);
        test::SetMtime(path, file.seconds, file.nanoseconds);
    }
}

std::vector<std::string> BatchArguments(const Workload& workload, const std::string& folder,
                                        const std::string& orderFile) {
    std::vector<std::string> args = workload.options;
    // No question can stop a batch that overwrites nothing.
    if (std::find(args.begin(), args.end(), "--overwrite") == args.end())
        args.insert(args.end(), {"--overwrite", "no"});
    if (!workload.order.empty()) args.insert(args.end(), {"--order", orderFile});
    // The "--" ends the options, so the folder has to stay last and anything new belongs before
    // it.
    args.insert(args.end(), {"--", folder});
    return args;
}

} // namespace yotsubane::crash
