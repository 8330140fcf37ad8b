// SPDX-License-Identifier: MIT
// The list commands on large lists with every other item selected: move up,
// move down, remove and a drop must cost time linear in the items.
//
//   build/bench/bench_edit
// Parent of the work folders: $YOTSUBANE_BENCH_SHM (default /dev/shm).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "BenchFolder.h"
#include "BenchSupport.h"
#include "RatioReporter.h"
#include "listing/ListEdits.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

// Every other item, so that neither end is selected and every command moves
// all of them.
std::vector<bool> EveryOther(std::size_t n) {
    std::vector<bool> s(n);
    for (std::size_t i = 1; i + 1 < n; i += 2) s[i] = true;
    return s;
}

enum class Command { Up, Down, Remove, Drop };

TListEdit EditFor(Command command, const std::vector<bool>& selected) {
    switch (command) {
    case Command::Up: return MoveUp(selected);
    case Command::Down: return MoveDown(selected);
    case Command::Remove: return RemoveSelected(selected);
    case Command::Drop: return MoveDropped(selected, selected.size() / 2);
    }
    return {};
}

// The whole command as the window runs it: the selection read from the
// view, the edit computed, the rows and the selection applied.
void BM_Edit(benchmark::State& state, Command command) {
    BenchFolder folder(ShmParent(), static_cast<int>(state.range(0)));
    const auto fs = MakeNativeFileSystem();
    TFileListBoxEx list(*fs);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.SetDirectory(folder.Path());
    const TListEdit select = [&] {
        TListEdit edit;
        edit.selected = EveryOther(static_cast<std::size_t>(list.Count()));
        edit.order.resize(edit.selected.size());
        for (std::size_t i = 0; i < edit.order.size(); ++i) edit.order[i] = i;
        edit.changed = true;
        return edit;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        list.RebuildItems();
        list.ApplyEdit(select);
        state.ResumeTiming();
        list.ApplyEdit(EditFor(command, list.SelectionFlags()));
    }
}

void Register(const char* name, Command command) {
    benchmark::RegisterBenchmark(name, BM_Edit, command)
        ->Arg(10'000)
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    using namespace yotsubane::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<RatioPair> ratios;
    for (const auto& [name, command] :
         {std::pair{"MoveUp", Command::Up}, std::pair{"MoveDown", Command::Down},
          std::pair{"Remove", Command::Remove}, std::pair{"Drop", Command::Drop}}) {
        Register(name, command);
        const std::string base = std::string(name) + "/";
        ratios.push_back({std::string(name) + ": 100,000 / 10,000 items",
                          {base + "100000/iterations:20", base + "10000/iterations:20"}});
    }
    return RunWithRatios(ratios);
}
