// SPDX-License-Identifier: MIT
#include "RealBatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/ExecuteRename.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Runs one case against a real folder and records the result in the same Outcome form that the
// in-memory prediction uses. RunBatch lays out the entries, wraps the file system in the case's
// fault plan and calls the engine. During that call ScriptedHost answers from the case and logs
// each callback into the shared Outcome. A HostStop thrown by a callback ends the batch as Threw.
// The folder is read back only after the engine has returned or thrown.
struct HostStop : std::runtime_error {
    HostStop() : std::runtime_error("the host stops the batch") {}
};

class ScriptedHost : public TRenameHost {
public:
    ScriptedHost(const ModelCase& c, Outcome& out, std::string folder)
        : case_(c), out_(out), prefix_(std::move(folder) + "/") {}

    void ShowProgress(int percent) override {
        out_.progress.push_back(percent);
        if (static_cast<int>(out_.progress.size()) - 1 == case_.throwAtProgress) throw HostStop();
    }
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                      const TOverwriteFate&) override {
        out_.questions.emplace_back(oldName, newName);
        if (static_cast<int>(out_.questions.size()) - 1 == case_.throwAtQuestion) throw HostStop();
        const std::size_t k = out_.answersGiven.size();
        const auto answer = k < case_.answers.size() ? case_.answers[k] : case_.fallback;
        out_.answersGiven.push_back(answer);
        return answer;
    }
    void ReportFilesLeft(const std::string& path) override {
        out_.filesLeft.push_back(path.rfind(prefix_, 0) == 0 ? path.substr(prefix_.size()) : path);
    }
    void FileFinished(std::string_view listed, std::string_view newName, TFileOutcome outcome) override {
        out_.finished.push_back({std::string(listed), std::string(newName), outcome});
    }

private:
    const ModelCase& case_;
    Outcome& out_;
    std::string prefix_;
};

void ReadTree(const std::string& folder, const std::string& relative, Tree& tree) {
    for (const auto& name : ListNames(folder)) {
        const std::string path = folder + "/" + name;
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is never descended into.
        if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
        if (S_ISDIR(st.st_mode)) {
            // A folder's time and mode stay blank; the reference blanks them too, so they cannot
            // cause a mismatch.
            tree[rel] = Item{true, {}, false, {}};
            ReadTree(path, rel, tree);
        } else {
            tree[rel] = Item{false,
                             ReadFile(path),
                             (st.st_mode & S_IWUSR) == 0,
                             {static_cast<std::int64_t>(st.st_mtim.tv_sec),
                              static_cast<std::int32_t>(st.st_mtim.tv_nsec)}};
        }
    }
}

Tree TreeOf(const std::string& folder) {
    Tree tree;
    ReadTree(folder, {}, tree);
    return tree;
}

} // namespace

void LayCase(const std::string& folder, const ModelCase& c) {
    for (const auto& e : c.entries) {
        std::string file = folder + "/" + e.name;
        if (e.folder) {
            MakeDir(file);
            // A folder entry gets one file inside, "f", which takes the content, time and mode.
            file += "/f";
        }
        WriteFile(file, e.content);
        SetMtime(file, e.modified.seconds, e.modified.nanoseconds);
        // Last, since a read-only file could refuse the write above.
        if (e.readOnly) SetReadOnly(file, true);
    }
}

namespace {

// The folder itself is "" to the fault plan, as in the reference.
std::string Relative(const std::string& path, const std::string& folder) {
    if (path == folder) return {};
    const std::string prefix = folder + "/";
    // The slash in the prefix keeps a sibling such as "w2/a" from matching "w"; paths outside stay
    // whole.
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

} // namespace

RealRun RunBatch(const ModelCase& c, TBatchStrategy strategy) {
    RealRun run;
    TempDir root;
    const std::string folder = root / "w";
    const std::string outside = root / "outside";
    MakeDir(folder);
    MakeDir(outside);
    WriteFile(outside + "/o", "outside");
    LayCase(folder, c);
    run.outsideBefore = TreeOf(outside);

    FaultyFileSystem fs;
    if (c.noExchange) fs.RefuseExchanges();
    FaultDecider faults(c.faults);
    fs.FailWhen([&](const FsCall& call) {
        return faults.Decide(call.op, Relative(call.path, folder), Relative(call.to, folder));
    });
    ScriptedHost host(c, run.outcome, folder);
    {
        // Declared in an inner block so that it is gone before the tree is read and the root is
        // removed.
        std::optional<UnwritableScope> locked;
        if (c.unwritable) locked.emplace(folder);
        run.unwritable = locked && locked->Active();
        try {
            TBatchExtras extras;
            extras.strategy = strategy;
            run.outcome.end = ExecuteRename(folder, c.list, c.settings, host, fs, extras)
                                  ? Outcome::End::True
                                  : Outcome::End::False;
        } catch (const HostStop&) {
            // Other exceptions leave RunBatch, so an engine error does not pass for the host's
            // stop.
            run.outcome.end = Outcome::End::Threw;
        }
    }
    run.outcome.tree = TreeOf(folder);
    run.outcome.faults = faults.Fired();
    // Sorted as in the reference, so the order in which faults fired does not matter.
    std::sort(run.outcome.faults.begin(), run.outcome.faults.end());
    run.outsideAfter = TreeOf(outside);
    return run;
}

} // namespace yotsubane::test
