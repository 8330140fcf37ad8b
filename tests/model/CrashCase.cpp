// SPDX-License-Identifier: MIT
#include "CrashCase.h"

#include <signal.h>

#include <random>

#include "CrashRun.h"
#include "FolderSnapshot.h"
#include "RealBatch.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// The case's answers in turn, then its fallback.
class AnswerHost : public TRenameHost {
public:
    explicit AnswerHost(const ModelCase& c) : case_(c) {}
    void ShowProgress(int) override {}
    TOverwriteAnswer ConfirmOverwrite(const std::string&, const std::string&,
                                      const TOverwriteFate&) override {
        return asked_ < case_.answers.size() ? case_.answers[asked_++] : case_.fallback;
    }
    void ReportFilesLeft(const std::string&) override {}

private:
    const ModelCase& case_;
    std::size_t asked_ = 0;
};

std::string CallText(const FsCall& call, const std::string& root) {
    const auto shown = [&](const std::string& path) {
        // A path under the root is shown without it: with root "/tmp/x", "/tmp/x/w/a.txt" becomes
        // "w/a.txt", the extra 1 dropping the slash.
        return Printable(path.rfind(root, 0) == 0 ? path.substr(root.size() + 1) : path);
    };
    const std::string to = call.to.empty() ? "" : " -> " + shown(call.to);
    return std::string(OpName(call.op)) + " " + shown(call.path) + to;
}

std::string ReportText(const TakenBack& back) {
    std::string text = back.killed ? "recovery" : "undo";
    text += back.interrupted ? " (journal interrupted)" : " (no interrupted journal)";
    text += ": restored " + std::to_string(back.result.restored) + ", left alone";
    for (const auto& name : back.result.leftAlone) text += " " + Printable(name);
    if (!back.result.tempLeft.empty()) text += ", temporary folder left";
    return text + "\n";
}

struct Run {
    TakenBack back;
    std::string problems;
    std::string killedCall;
};

// The batch in a fresh folder, killed at call `killAt` (0: never), then
// taken back and compared with the folder it began with.
Run RunOnce(const ModelCase& c, std::size_t killAt) {
    TempDir root;
    // The state folder and the trash lie beside the batch's folder, not in it, so the snapshots
    // compare only the user's files.
    const CrashPlace place{root / "w", root / "state", root / "home/Trash"};
    MakeDir(place.folder);
    MakeDir(place.stateFolder);
    MakeDir(root / "home");
    LayCase(place.folder, c);
    const FolderSnapshot before = SnapshotOf(place.folder);

    FaultyFileSystem fs;
    const std::string killedCall = root / "killed-at";
    fs.FailWhen([&fs, killAt, &killedCall, &root](const FsCall& call) {
        // This relies on Calls() already counting the call being asked about: the first call then
        // sees 1, and a killAt of 0 matches none.
        if (fs.Calls().size() != killAt) return false;
        // Written to disk before the signal, since the child's memory dies with it; the parent
        // reads the file back below.
        WriteFile(killedCall, CallText(call, root.Path()));
        // SIGKILL cannot be caught, so no handler or destructor of the child tidies up before
        // recovery has to do its work.
        raise(SIGKILL);
        return true;
    });
    AnswerHost host(c);
    Run run;
    run.back = RunAndTakeBack(place, c.list, c.settings, host, fs);
    if (!run.back.trouble.empty()) run.problems += "  " + run.back.trouble + "\n";
    // An unexpected end is a problem either way: surviving a chosen call as well as dying when
    // none was chosen.
    if (run.back.killed != (killAt != 0)) run.problems += killAt ? "  not killed\n" : "  killed\n";
    if (run.back.killed && killAt) run.killedCall = ReadFile(killedCall);
    run.problems += SnapshotDifferences(before, SnapshotOf(place.folder));
    // A trash folder that was never made counts as 0 entries, so no check for it is needed here.
    const std::size_t trashed =
        EntriesIn(place.trashFolder + "/files") + EntriesIn(place.trashFolder + "/info");
    if (trashed) run.problems += "  " + std::to_string(trashed) + " entries left in the trash\n";
    return run;
}

} // namespace

ModelCase CrashCaseOf(std::uint64_t seed) {
    ModelCase c = MakeCase(seed);
    // Either zero alone is enough for FaultPlan::Fails to answer false for each call.
    c.faults.perMille = 0;
    c.faults.ops = 0;
    c.throwAtProgress = c.throwAtQuestion = -1;
    c.unwritable = false;
    return c;
}

CrashVerdict CheckCrashCase(const ModelCase& c) {
    CrashVerdict verdict;
    // The unkilled run comes first because its call count is the range from which the kill is
    // drawn.
    const Run whole = RunOnce(c, 0);
    verdict.calls = whole.back.calls;
    verdict.undoProblems = whole.problems;
    verdict.report = ReportText(whole.back);
    // Without calls there is none to die at, and the modulo below would divide by zero; killAt
    // stays 0.
    if (verdict.calls == 0) return verdict;
    // Seeded from the case alone, so the same seed and call count give the same killAt again.
    std::mt19937_64 draw(c.seed * 0xD1B54A32D192ED03ull + 7);
    // In the range 1 to calls, never 0, which would mean no kill. With 40 calls a draw of 83 gives
    // 1 + 3, the 4th call.
    verdict.killAt = 1 + draw() % verdict.calls;
    const Run killed = RunOnce(c, verdict.killAt);
    verdict.killedCall = killed.killedCall;
    verdict.recoveryProblems = killed.problems;
    verdict.report += ReportText(killed.back);
    return verdict;
}

} // namespace yotsubane::test
