// SPDX-License-Identifier: MIT
#include "CrashCase.h"

#include <signal.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <random>

#include "CliProcess.h"
#include "FolderState.h"
#include "support/TempDir.h"

namespace yotsubane::crash {
namespace {

// What --recover prints when the folder's last batch is not cut off: it
// never began, or it had closed its journal when it died.
constexpr const char* kNothingInterrupted = "中断されたリネームはありません";

constexpr const char* kStopSignals[] = {"INT", "TERM", "HUP"};

// Microseconds added to each call of a batch cut after a delay, so that the
// delay lands inside the batch more often than in the process's start.
constexpr long kSlowSteps[] = {0, 20, 100};

int SignalNumber(const std::string& name) {
    if (name == "INT") return SIGINT;
    if (name == "TERM") return SIGTERM;
    if (name == "HUP") return SIGHUP;
    return SIGKILL;
}

template <typename T> T Draw(std::mt19937_64& rng, T low, T high) {
    return std::uniform_int_distribution<T>(low, high)(rng);
}

class CrashCase {
public:
    explicit CrashCase(const CaseSetup& setup)
        : setup_(setup), rng_(Seeded(setup)), medium_(DrawMedium()), root_(medium_.scratch + "/case"),
          folder_(root_ + "/folder"), orderFile_(root_ + "/order.list"),
          cli_(setup.cli, setup.preload, root_, outputs_.Path()) {}

    CaseResult Run() {
        try {
            RunCase();
        } catch (const std::exception& e) {
            Problem(std::string("the test itself failed: ") + e.what());
        }
        return std::move(result_);
    }

private:
    static std::mt19937_64 Seeded(const CaseSetup& setup) {
        std::seed_seq seq{setup.seed, static_cast<std::uint64_t>(setup.kind)};
        return std::mt19937_64(seq);
    }

    Medium DrawMedium() { return setup_.media[Draw<std::size_t>(rng_, 0, setup_.media.size() - 1)]; }

    void RunCase() {
        const int files = Draw(rng_, 5, std::max(5, setup_.maxFiles));
        cutRun_ = CutRunOf(setup_.kind);
        const WorkloadKind batchKind = BatchKindOf(setup_.kind, rng_);
        workload_ = MakeWorkload(batchKind, files, rng_);
        result_.cut = kCuts[Draw<std::size_t>(rng_, 0, std::size(kCuts) - 1)];
        // An undo or redo is killed: it has no stop between two files.
        if (Reversing()) result_.cut = Draw(rng_, 0, 1) ? Cut::TimedKill : Cut::CallKill;
        const bool timed = result_.cut == Cut::TimedKill || result_.cut == Cut::TimedSignal;
        slow_ = timed ? kSlowSteps[Draw<std::size_t>(rng_, 0, std::size(kSlowSteps) - 1)] : 0;
        result_.description = WorkloadName(setup_.kind) + " on " + medium_.name + ", " +
                              std::to_string(workload_.files.size()) + " files";
        if (Reversing()) result_.description += " of a " + WorkloadName(batchKind) + " batch";
        Prepare();
        start_ = ReadFolder(folder_);
        trashAtStart_ = ReadTrash(cli_.Trash());
        goal_ = start_;
        goalTrash_ = trashAtStart_;
        const RunResult whole = Reversing() ? RunReversesToTheEnd() : RunToTheEnd();
        if (!whole.Exited(0)) return;
        const KillPlan plan = DrawPlan(whole);
        result_.description += ", " + CutRunName() + ": " + plan.Describe();
        Prepare();
        const RunResult cut = RunCut(plan);
        result_.description += " (" + cut.Outcome() + ")";
        if (Reversing())
            SettleReverse(cut, plan);
        else
            Settle(cut, plan);
        CheckRestored("at the end");
        result_.lost = LostFiles(goal_, folder_, cli_.Trash());
        if (Reversing()) ThenTheOppositeStep();
    }

    bool Reversing() const { return cutRun_ != CutRun::Batch; }
    bool Undoing() const { return cutRun_ == CutRun::Undo; }
    std::string CutRunName() const { return Reversing() ? (Undoing() ? "undo" : "redo") : "batch"; }
    const char* CutCommand() const { return Undoing() ? "--undo" : "--redo"; }

    // The run that is cut off, after the runs before it, whole.
    RunResult RunCut(const KillPlan& plan) {
        if (!Reversing()) return Batch(plan);
        if (const RunResult batch = Batch({}); !batch.Exited(0))
            Problem("the batch before the " + CutRunName() + ": " + batch.Describe());
        if (!Undoing())
            if (const RunResult undo = Command("--undo"); !undo.Exited(0))
                Problem("the undo before the redo: " + undo.Describe());
        return Command(CutCommand(), plan);
    }

    // The batch whole, then its undo and, for a redo, its redo, the cut run
    // counting its calls: the kill points are drawn from them. An undo must
    // bring the start back exactly, a redo the batch's result.
    RunResult RunReversesToTheEnd() {
        if (const RunResult batch = Batch({}); !batch.Exited(0)) {
            Problem("the uncut batch does not run: " + batch.Describe());
            return batch;
        }
        renamed_ = ReadFolder(folder_);
        if (renamed_ == start_) Problem("the uncut batch changed nothing");
        KillPlan counting;
        counting.count = true;
        counting.slowMicroseconds = slow_;
        const RunResult undo = Command("--undo", Undoing() ? counting : KillPlan{});
        if (!undo.Exited(0)) Problem("--undo after the uncut batch: " + undo.Describe());
        CheckRestored("after the uncut batch and --undo");
        if (Undoing()) return undo;
        const RunResult redo = Command("--redo", counting);
        if (!redo.Exited(0)) Problem("--redo after the uncut undo: " + redo.Describe());
        goal_ = renamed_;
        goalTrashed_ = TrashedContents(cli_.Trash());
        CheckRestored("after the uncut batch, --undo and --redo");
        return redo;
    }

    // Killed, it is recovered; ended before its kill, it must have made its goal.
    void SettleReverse(const RunResult& run, const KillPlan& plan) {
        if (run.KilledBy(SIGKILL)) return Recover(plan);
        if (!run.Exited(0)) Problem("the " + CutRunName() + " ended with " + run.Describe());
    }

    // Killed before its journal was written, the run is run again; killed
    // after its end, the next run takes it in and there is nothing more to do.
    void RunAgain() {
        if (ReadFolder(folder_) == goal_) return;
        const RunResult again = Command(CutCommand());
        if (!again.Exited(0)) Problem(std::string(CutCommand()) + " again: " + again.Describe());
    }

    // The history has the recovered run as done: its opposite step works.
    void ThenTheOppositeStep() {
        const RunResult back = Command(Undoing() ? "--redo" : "--undo");
        if (!back.Exited(0))
            Problem(std::string(Undoing() ? "--redo" : "--undo") + " after: " + back.Describe());
        const FolderState now = ReadFolder(folder_);
        for (const auto& line : Differences(Undoing() ? renamed_ : start_, now))
            Problem("after the opposite step: " + line);
    }

    // A fresh case folder: the workload, an empty state folder and trash.
    void Prepare() {
        test::RemoveTree(root_);
        test::MakeDir(root_);
        test::MakeDir(folder_);
        cli_.MakeHomes();
        LayOut(workload_, folder_, orderFile_, medium_.modes);
    }

    RunResult Batch(const KillPlan& plan) {
        return cli_.Run(BatchArguments(workload_, folder_, orderFile_), plan);
    }

    RunResult Command(const char* command, const KillPlan& plan = {}) {
        return cli_.Run({command, "--", folder_}, plan);
    }

    // The batch uncut, counting its calls, then undone: the kill points are
    // drawn from its calls, and the undo of a finished batch must restore the
    // folder exactly.
    RunResult RunToTheEnd() {
        KillPlan counting;
        counting.count = true;
        counting.slowMicroseconds = slow_;
        const RunResult whole = Batch(counting);
        if (!whole.Exited(0)) {
            Problem("the uncut batch does not run: " + whole.Describe());
            return whole;
        }
        if (ReadFolder(folder_) == start_) Problem("the uncut batch changed nothing");
        const RunResult undo = Command("--undo");
        if (!undo.Exited(0)) Problem("--undo after the uncut batch: " + undo.Describe());
        CheckRestored("after the uncut batch and --undo");
        return whole;
    }

    KillPlan DrawPlan(const RunResult& whole) {
        switch (result_.cut) {
        case Cut::CallKill: killRecovery_ = Draw(rng_, 0, 1) == 0; return AtACall(whole.counts, "KILL");
        case Cut::CallSignal: return AtACall(whole.counts, DrawStopSignal());
        case Cut::TimedKill: return AfterADelay(whole, SIGKILL);
        case Cut::TimedSignal: return AfterADelay(whole, SignalNumber(DrawStopSignal()));
        }
        return {};
    }

    std::string DrawStopSignal() { return kStopSignals[Draw<std::size_t>(rng_, 0, 2)]; }

    KillPlan AtACall(const CallCounts& counts, const std::string& signal) {
        std::vector<std::pair<std::string, unsigned long>> made;
        unsigned long total = 0;
        for (const auto& [op, count] : counts)
            if (count > 0) {
                made.emplace_back(op, count);
                total += count;
            }
        KillPlan plan;
        plan.raised = signal;
        plan.after = Draw(rng_, 0, 1) == 1;
        // Half the points among all calls, so that the many renames weigh as
        // much as they are many; half by call kind, so that the few calls
        // that set a batch up and close it are met as often.
        if (made.empty() || Draw(rng_, 0, 1) == 0) {
            plan.op = "any";
            plan.at = Draw<unsigned long>(rng_, 1, std::max(1UL, total));
        } else {
            const auto& [op, count] = made[Draw<std::size_t>(rng_, 0, made.size() - 1)];
            plan.op = op;
            plan.at = Draw<unsigned long>(rng_, 1, count);
        }
        return plan;
    }

    // Somewhere from the start of the process to a little past its end.
    KillPlan AfterADelay(const RunResult& whole, int signal) {
        KillPlan plan;
        plan.sentSignal = signal;
        plan.slowMicroseconds = slow_;
        plan.delay = std::chrono::microseconds(
            Draw<long>(rng_, 0, static_cast<long>(whole.elapsed.count() * 11 / 10)));
        return plan;
    }

    // What a user does next: --recover after a kill, --undo after an end.
    void Settle(const RunResult& batch, const KillPlan& plan) {
        const int stop =
            plan.sentSignal && plan.sentSignal != SIGKILL ? plan.sentSignal : SignalNumber(plan.raised);
        if (batch.KilledBy(SIGKILL)) return Recover(plan);
        if (batch.signaled) {
            // A stopping signal may end the process by default only before
            // the batch has touched anything.
            if (batch.status != stop)
                Problem("the batch died of " + SignalName(batch.status));
            else if (ReadFolder(folder_) != start_)
                Problem("the batch died of " + SignalName(stop) + " instead of stopping with exit " +
                        std::to_string(128 + stop));
            return Recover(plan);
        }
        const bool stopped = stop != SIGKILL && batch.Exited(128 + stop);
        if (!batch.Exited(0) && !batch.Exited(1) && !stopped)
            Problem("the batch ended with " + batch.Describe());
        if (stopped && !TemporaryFolders(ReadFolder(folder_)).empty())
            Problem("stopped by " + SignalName(stop) + ", the batch left its temporary folder");
        Undo();
    }

    void Undo() {
        const RunResult undo = Command("--undo");
        if (undo.Exited(0) || ReadFolder(folder_) == start_) return; // nothing was done
        Problem("--undo: " + undo.Describe());
    }

    void Recover(const KillPlan& batchPlan) {
        KillPlan counting;
        counting.count = killRecovery_;
        const RunResult recover = Command("--recover", counting);
        ExpectRecovered(recover, "--recover");
        if (recover.out.find(kNothingInterrupted) != std::string::npos)
            return Reversing() ? RunAgain() : Undo();
        result_.midway = true;
        if (killRecovery_) RecoverAgainAfterAKill(batchPlan, recover.counts);
    }

    // The same cut batch again, its recovery killed at a call drawn from
    // those the whole recovery made, then recovered once more.
    void RecoverAgainAfterAKill(const KillPlan& batchPlan, const CallCounts& recoveryCalls) {
        CheckRestored("after the first --recover");
        Prepare();
        const RunResult again = RunCut(batchPlan);
        if (!again.KilledBy(SIGKILL)) {
            Problem("the " + CutRunName() + " did not stop again at the same call: " + again.Describe());
            return;
        }
        const KillPlan plan = AtACall(recoveryCalls, "KILL");
        result_.description += ", --recover: " + plan.Describe();
        const RunResult cut = Command("--recover", plan);
        result_.recoveryKilled = cut.KilledBy(SIGKILL);
        if (!cut.KilledBy(SIGKILL)) ExpectRecovered(cut, "the --recover meant to be killed");
        ExpectRecovered(Command("--recover"), "--recover after a killed --recover");
    }

    void ExpectRecovered(const RunResult& run, const std::string& what) {
        if (!run.Exited(0)) Problem(what + ": " + run.Describe());
    }

    void CheckRestored(const std::string& stage) {
        const FolderState now = ReadFolder(folder_);
        for (const auto& line : Differences(goal_, now)) Problem(stage + ": " + line);
        for (const auto& name : TemporaryFolders(now))
            Problem(stage + ": the temporary folder " + name + " is left");
        const std::set<std::string> trash = ReadTrash(cli_.Trash());
        if (goalTrashed_) return CheckTrashed(stage, trash);
        for (const auto& entry : trash)
            if (!goalTrash_.count(entry)) Problem(stage + ": left in the trash: " + entry);
    }

    // A redo sends the files it overwrites to the trash again: the same files,
    // each with its .trashinfo, under whatever names the trash gives them (a
    // place reserved by the cut-off redo and released is not given again).
    void CheckTrashed(const std::string& stage, const std::set<std::string>& trash) {
        if (TrashedContents(cli_.Trash()) != *goalTrashed_)
            Problem(stage + ": the trash holds other files than the uncut redo left there");
        for (const auto& entry : UnpairedTrash(trash)) Problem(stage + ": alone in the trash: " + entry);
    }

    void Problem(std::string text) { result_.problems.push_back(std::move(text)); }

    const CaseSetup& setup_;
    std::mt19937_64 rng_;
    Medium medium_;
    std::string root_;
    std::string folder_;
    std::string orderFile_;
    test::TempDir outputs_; // on the local disk
    CliProcess cli_;
    CutRun cutRun_ = CutRun::Batch;
    Workload workload_;
    FolderState start_;
    FolderState renamed_; // as the uncut batch left it
    std::set<std::string> trashAtStart_;
    // What the cut run makes: the start for a batch (taken back) or an undo,
    // the batch's result for a redo.
    FolderState goal_;
    std::set<std::string> goalTrash_;
    std::optional<std::multiset<std::string>> goalTrashed_; // for a redo, the trash's files
    bool killRecovery_ = false;
    long slow_ = 0;
    CaseResult result_;
};

} // namespace

std::string CutName(Cut cut) {
    switch (cut) {
    case Cut::CallKill: return "kill at a call";
    case Cut::TimedKill: return "kill after a delay";
    case Cut::CallSignal: return "signal at a call";
    case Cut::TimedSignal: return "signal after a delay";
    }
    return "?";
}

CaseResult RunCrashCase(const CaseSetup& setup) { return CrashCase(setup).Run(); }

} // namespace yotsubane::crash
