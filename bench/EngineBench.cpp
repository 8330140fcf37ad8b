// SPDX-License-Identifier: MIT
// The batch against a plain loop of the same system calls, on tmpfs and disk,
// against a direct renamer's loop (one check and one rename per file), the
// present all-through-temp scheme against the direct one on a batch where
// every file takes another's name, that batch against one exchange of two
// names per pair, its growth from 10,000 to 100,000 files,
// the speed of name composition, and the preview's and the batch's plans
// against a bare loop of it.
//
//   build/bench/bench_engine [--benchmark_filter=...]
// Parents of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm) and
// $YOTSUBANE_BENCH_DISK (default /tmp).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "engine/BatchPlan.h"
#include "engine/ComposeNewName.h"
#include "engine/ExecuteRename.h"
#include "engine/GivenNames.h"
#include "engine/RenamePlan.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

std::string Numbered(const std::string& name, int number) {
    const auto dot = name.rfind('.');
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", number);
    if (dot == std::string::npos) return name + digits;
    return name.substr(0, dot) + digits + name.substr(dot);
}

// What the batch does, as bare system calls: into a folder, then back under
// the new names with one existence check each.
void RawLoop(const std::string& folder, std::vector<std::string>& names) {
    const std::string temp = folder + "/tmp0000";
    mkdir(temp.c_str(), 0700);
    for (const auto& name : names) rename((folder + "/" + name).c_str(), (temp + "/" + name).c_str());
    struct stat st {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string target = Numbered(names[i], static_cast<int>(i));
        const std::string to = folder + "/" + target;
        if (lstat(to.c_str(), &st) != 0) rename((temp + "/" + names[i]).c_str(), to.c_str());
        names[i] = std::move(target);
    }
    rmdir(temp.c_str());
}

// A direct renamer as bare system calls: one existence check and one rename
// per file.
void DirectRawLoop(const std::string& folder, std::vector<std::string>& names) {
    struct stat st {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string target = Numbered(names[i], static_cast<int>(i));
        const std::string to = folder + "/" + target;
        if (lstat(to.c_str(), &st) != 0) rename((folder + "/" + names[i]).c_str(), to.c_str());
        names[i] = std::move(target);
    }
}

// The floor of any renamer: N renames and nothing else, each refusing to
// replace where the kernel can.
void RenameOnlyLoop(const std::string& folder, std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string target = Numbered(names[i], static_cast<int>(i));
        const std::string from = folder + "/" + names[i];
        const std::string to = folder + "/" + target;
#ifdef RENAME_NOREPLACE
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
        rename(from.c_str(), to.c_str());
#endif
        names[i] = std::move(target);
    }
}

// The floor of a batch where each file takes the name at the other end of
// the list: one exchange of two names per pair, by the folder's handle.
void ExchangeLoop(const std::string& folder, std::vector<std::string>& names) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (std::size_t i = 0, j = names.size() - 1; i < j; ++i, --j) {
#ifdef RENAME_EXCHANGE
        renameat2(dir, names[i].c_str(), dir, names[j].c_str(), RENAME_EXCHANGE);
#endif
    }
    close(dir);
}

void RunRawLoop(benchmark::State& state, std::string (*parent)(),
                void (*loop)(const std::string&, std::vector<std::string>&)) {
    BenchFolder folder(parent(), static_cast<int>(state.range(0)));
    std::vector<std::string> names = folder.Names();
    for (auto _ : state) {
        loop(folder.Path(), names);
        state.PauseTiming();
        folder.Refill();
        names = folder.Names();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DirectRawLoop(benchmark::State& state, std::string (*parent)()) {
    RunRawLoop(state, parent, &DirectRawLoop);
}
void BM_RenameOnlyLoop(benchmark::State& state, std::string (*parent)()) {
    RunRawLoop(state, parent, &RenameOnlyLoop);
}
void BM_RawLoop(benchmark::State& state, std::string (*parent)()) { RunRawLoop(state, parent, &RawLoop); }
void BM_ExchangeLoop(benchmark::State& state, std::string (*parent)()) {
    RunRawLoop(state, parent, &ExchangeLoop);
}

void RunBatches(benchmark::State& state, const std::string& parent, const TRenameSettings& settings,
                TBatchStrategy strategy, bool reversed) {
    BenchFolder folder(parent, static_cast<int>(state.range(0)));
    const auto fs = MakeNativeFileSystem();
    SilentHost host;
    TBatchExtras extras;
    extras.strategy = strategy;
    std::vector<std::string> names = folder.Names();
    if (reversed) std::reverse(names.begin(), names.end());
    for (auto _ : state) {
        (void)ExecuteRename(folder.Path(), names, settings, host, *fs, extras);
        state.PauseTiming();
        folder.Refill();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExecuteRename(benchmark::State& state, std::string (*parent)()) {
    RunBatches(state, parent(), SixDigits(), TBatchStrategy::DirectWherePossible, false);
}

void BM_AllThroughTemp(benchmark::State& state, std::string (*parent)()) {
    RunBatches(state, parent(), SixDigits(), TBatchStrategy::AllThroughTemp, false);
}

// The folder's names listed last first and numbered from 0: each file takes
// the name of the one at the other end.
TRenameSettings Swapping(int count) {
    TRenameSettings s = SixDigits();
    s.AppendSeq = false;
    s.BaseFileName = "f";
    s.NumberLength = static_cast<int>(std::to_string(count - 1).size());
    return s;
}

void BM_SwapDirect(benchmark::State& state, std::string (*parent)()) {
    RunBatches(state, parent(), Swapping(static_cast<int>(state.range(0))),
               TBatchStrategy::DirectWherePossible, true);
}

void BM_SwapAllThroughTemp(benchmark::State& state, std::string (*parent)()) {
    RunBatches(state, parent(), Swapping(static_cast<int>(state.range(0))), TBatchStrategy::AllThroughTemp,
               true);
}

void BM_ComposeEveryOption(benchmark::State& state) {
    TRenameSettings s = SixDigits();
    s.AutoUpDigit = true;
    s.Prefix = true;
    s.Prefix_Value = "前_";
    s.Suffix = true;
    s.Suffix_Value = "_後";
    s.Replace = true;
    s.Replace_Before = "img";
    s.Replace_After = "写真";
    s.UpperLower = true;
    s.UpperLowerIndex = 1;
    s.Extension = true;
    s.Extention_Value = "jpeg";
    const std::string name = "IMG_20240102_030405 休暇の写真.JPG";
    TSequenceCounter counter = StartCounter(s);
    for (auto _ : state) benchmark::DoNotOptimize(ComposeNewName(name, s, counter));
    state.SetItemsProcessed(state.iterations());
}

// A folder of names in memory: the plan needs no disk.
struct PlanInput {
    std::vector<TFolderEntry> folder;
    std::vector<std::string> listed;
};

PlanInput HundredThousandOf(const char* format) {
    PlanInput in;
    char name[128];
    for (int i = 0; i < 100'000; ++i) {
        std::snprintf(name, sizeof name, format, i);
        in.listed.emplace_back(name);
        in.folder.push_back({name, false});
    }
    return in;
}

const PlanInput& HundredThousandNames() {
    static const PlanInput input = HundredThousandOf("IMG_%06d.JPG");
    return input;
}

// Work for every conversion: decomposed and half-width kana, full-width
// letters, hiragana, lower case beyond ASCII.
const PlanInput& HundredThousandJapaneseNames() {
    static const PlanInput input = HundredThousandOf("ｶﾞｿﾞｸ_か\u3099ぞく_ＩＭＧ_%06d_über.jpg");
    return input;
}

// The same already composed, as most names are: NFC finds nothing to do.
const PlanInput& HundredThousandComposedNames() {
    static const PlanInput input = HundredThousandOf("ｶﾞｿﾞｸ_がぞく_ＩＭＧ_%06d_über.jpg");
    return input;
}

void BM_ComposeLoop(benchmark::State& state) {
    const auto& in = HundredThousandNames();
    const TRenameSettings s = SixDigits();
    for (auto _ : state) {
        TSequenceCounter counter = StartCounter(s);
        for (const auto& name : in.listed) benchmark::DoNotOptimize(ComposeNewName(name, s, counter));
    }
}

// One change of the options: the folder's table is made once per reading.
void BM_Plan(benchmark::State& state) {
    const auto& in = HundredThousandNames();
    const auto fs = MakeNativeFileSystem();
    const TRenameSettings s = SixDigits();
    const auto base = PreparePlan(in.folder, in.listed, *fs, false);
    for (auto _ : state) benchmark::DoNotOptimize(PlanRenames(*base, in.listed, s, *fs));
}

// The same with a name given by hand for every file (an edit of them all
// in an editor, or a pasted column), Arg 1, against none given, Arg 0: the
// given names replace the composed ones and meet the same checks.
void BM_PlanGiven(benchmark::State& state) {
    const auto& in = HundredThousandNames();
    const auto fs = MakeNativeFileSystem();
    const TRenameSettings s = SixDigits();
    const auto base = PreparePlan(in.folder, in.listed, *fs, false);
    TGivenNames given;
    if (state.range(0) == 1)
        for (std::size_t i = 0; i < in.listed.size(); ++i) given.Set(i, "typed_" + in.listed[i]);
    for (auto _ : state) benchmark::DoNotOptimize(PlanRenames(*base, in.listed, s, *fs, nullptr, &given));
}

// The preview's plan of `in` with `s`, the folder's table made once.
void PlanOf(benchmark::State& state, const PlanInput& in, const TRenameSettings& s) {
    const auto fs = MakeNativeFileSystem();
    const auto base = PreparePlan(in.folder, in.listed, *fs, false);
    for (auto _ : state) benchmark::DoNotOptimize(PlanRenames(*base, in.listed, s, *fs));
}

// The same plan with a replace, plain and by a regular expression that
// takes the same text apart with a group.
TRenameSettings Replacing(bool regex) {
    TRenameSettings s = SixDigits();
    s.Replace = true;
    s.Replace_Regex = regex;
    s.Replace_Before = regex ? "^IMG_(\\d+)$" : "IMG_";
    s.Replace_After = regex ? "photo_$1" : "photo_";
    return s;
}

void BM_PlanReplace(benchmark::State& state) {
    PlanOf(state, HundredThousandNames(), Replacing(state.range(0) != 0));
}

// 0: every conversion at once; 1 NFC, 2 to half-width, 3 to katakana,
// 4 Unicode upper case, 5 title case, 6 to ASCII, 7 kana to romaji, each
// alone; 8 every one of them with title case in upper case's place, the
// extension converted too.
TRenameSettings Conversions(std::int64_t which) {
    TRenameSettings s = SixDigits();
    const bool all = which == 0 || which == 8;
    if (all || which == 1) s.Normalization = 1;
    if (all || which == 2) s.WidthConversion = 2;
    if (all || which == 3) s.KanaConversion = 2;
    if (which == 0 || which == 4) s.UpperLower = s.UnicodeCase = true;
    if (which == 5 || which == 8) s.UpperLower = true, s.UpperLowerIndex = kCaseTitle;
    if (which == 6 || which == 8) s.Transliteration = 1;
    if (which == 7) s.Transliteration = 2;
    s.ConvertExtension = which == 8;
    return s;
}

void BM_PlanJapanese(benchmark::State& state) { PlanOf(state, HundredThousandJapaneseNames(), SixDigits()); }

void BM_PlanConversion(benchmark::State& state) {
    PlanOf(state, HundredThousandJapaneseNames(), Conversions(state.range(0)));
}

void BM_PlanComposed(benchmark::State& state) { PlanOf(state, HundredThousandComposedNames(), SixDigits()); }

void BM_PlanComposedEveryConversion(benchmark::State& state) {
    PlanOf(state, HundredThousandComposedNames(), Conversions(0));
}

// ASCII names to full-width: the one conversion with work on ASCII.
void BM_PlanFullWidth(benchmark::State& state) {
    TRenameSettings s = SixDigits();
    s.WidthConversion = 1;
    PlanOf(state, HundredThousandNames(), s);
}

// Title case and ASCII on ASCII names, as most are: 5 and 6 of Conversions.
void BM_PlanAsciiNames(benchmark::State& state) {
    PlanOf(state, HundredThousandNames(), Conversions(state.range(0)));
}

// The batch's plan of the same names with the folder's reading: names,
// numbers, and which files are in each other's way.
void BM_BatchPlan(benchmark::State& state) {
    const auto& in = HundredThousandNames();
    const auto fs = MakeNativeFileSystem();
    const TRenameSettings s = SixDigits();
    TNameTable files(false, in.folder.size());
    for (const auto& entry : in.folder) files.AddNew(files.KeyOf(entry.name), TNameTable::Kind::File);
    const std::vector<bool> present(in.listed.size(), true);
    for (auto _ : state) {
        TBatchPlanner planner(in.listed, s, *fs);
        planner.IndexOldNames();
        benchmark::DoNotOptimize(planner.Plan(present, TRouting::Direct, &files));
    }
}

BENCHMARK(BM_ComposeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanGiven)->ArgName("given")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanReplace)->ArgName("regex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanConversion)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanAsciiNames)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanComposed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanComposedEveryConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanFullWidth)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_RawLoop, shm, &ShmParent)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ExecuteRename, shm, &ShmParent)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RawLoop, disk, &DiskParent)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ExecuteRename, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_DirectRawLoop, shm, &ShmParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DirectRawLoop, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RenameOnlyLoop, shm, &ShmParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RenameOnlyLoop, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_AllThroughTemp, shm, &ShmParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SwapDirect, shm, &ShmParent)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SwapAllThroughTemp, shm, &ShmParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SwapDirect, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_SwapAllThroughTemp, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExchangeLoop, shm, &ShmParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ExchangeLoop, disk, &DiskParent)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ComposeEveryOption);

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return yotsubane::bench::RunWithRatios({
        {"batch / rename-only loop, tmpfs, 100,000 files",
         {"BM_ExecuteRename/shm/100000/iterations:3", "BM_RenameOnlyLoop/shm/100000/iterations:3"}},
        {"batch / rename-only loop, disk, 100,000 files",
         {"BM_ExecuteRename/disk/100000/iterations:2", "BM_RenameOnlyLoop/disk/100000/iterations:2"}},
        {"batch / direct raw loop, tmpfs, 100,000 files",
         {"BM_ExecuteRename/shm/100000/iterations:3", "BM_DirectRawLoop/shm/100000/iterations:3"}},
        {"batch / direct raw loop, disk, 100,000 files",
         {"BM_ExecuteRename/disk/100000/iterations:2", "BM_DirectRawLoop/disk/100000/iterations:2"}},
        {"batch / all-through-temp batch, tmpfs",
         {"BM_ExecuteRename/shm/100000/iterations:3", "BM_AllThroughTemp/shm/100000/iterations:3"}},
        {"swaps: batch / all-through-temp, tmpfs",
         {"BM_SwapDirect/shm/100000/iterations:3", "BM_SwapAllThroughTemp/shm/100000/iterations:3"}},
        {"swaps: batch / all-through-temp, disk",
         {"BM_SwapDirect/disk/100000/iterations:2", "BM_SwapAllThroughTemp/disk/100000/iterations:2"}},
        {"swaps: batch / exchange loop, tmpfs",
         {"BM_SwapDirect/shm/100000/iterations:3", "BM_ExchangeLoop/shm/100000/iterations:3"}},
        {"swaps: batch / exchange loop, disk",
         {"BM_SwapDirect/disk/100000/iterations:2", "BM_ExchangeLoop/disk/100000/iterations:2"}},
        {"batch / raw loop, tmpfs, 100,000 files",
         {"BM_ExecuteRename/shm/100000/iterations:3", "BM_RawLoop/shm/100000/iterations:3"}},
        {"batch / raw loop, disk, 100,000 files",
         {"BM_ExecuteRename/disk/100000/iterations:2", "BM_RawLoop/disk/100000/iterations:2"}},
        {"plan / bare composition, 100,000 names", {"BM_Plan", "BM_ComposeLoop"}},
        {"plan, regular-expression replace / plain replace, 100,000 names",
         {"BM_PlanReplace/regex:1", "BM_PlanReplace/regex:0"}},
        {"plan, regular-expression replace / plan without replace, 100,000 names",
         {"BM_PlanReplace/regex:1", "BM_Plan"}},
        {"batch's plan / bare composition, 100,000 names", {"BM_BatchPlan", "BM_ComposeLoop"}},
        {"plan, every conversion / none, 100,000 kana names", {"BM_PlanConversion/0", "BM_PlanJapanese"}},
        {"plan, every conversion / none, composed kana names",
         {"BM_PlanComposedEveryConversion", "BM_PlanComposed"}},
        {"plan, NFC / none, 100,000 kana names", {"BM_PlanConversion/1", "BM_PlanJapanese"}},
        {"plan, to half-width / none, 100,000 kana names", {"BM_PlanConversion/2", "BM_PlanJapanese"}},
        {"plan, to katakana / none, 100,000 kana names", {"BM_PlanConversion/3", "BM_PlanJapanese"}},
        {"plan, Unicode upper case / none, 100,000 kana names", {"BM_PlanConversion/4", "BM_PlanJapanese"}},
        {"plan, to full-width / none, 100,000 names", {"BM_PlanFullWidth", "BM_Plan"}},
        {"plan, title case / none, 100,000 kana names", {"BM_PlanConversion/5", "BM_PlanJapanese"}},
        {"plan, to ASCII / none, 100,000 kana names", {"BM_PlanConversion/6", "BM_PlanJapanese"}},
        {"plan, kana to romaji / none, 100,000 kana names", {"BM_PlanConversion/7", "BM_PlanJapanese"}},
        {"plan, every conversion, new ones too / none, kana names",
         {"BM_PlanConversion/8", "BM_PlanJapanese"}},
        {"plan, title case / none, 100,000 ASCII names", {"BM_PlanAsciiNames/5", "BM_Plan"}},
        {"plan, to ASCII / none, 100,000 ASCII names", {"BM_PlanAsciiNames/6", "BM_Plan"}},
        {"batch 100,000 / batch 10,000, tmpfs",
         {"BM_ExecuteRename/shm/100000/iterations:3", "BM_ExecuteRename/shm/10000/iterations:3"}},
    });
}
