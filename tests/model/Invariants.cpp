// SPDX-License-Identifier: MIT
#include "Invariants.h"

#include <algorithm>
#include <map>
#include <set>

namespace yotsubane::test {
namespace {

// Checks a finished batch against rules that need no prediction of its exact outcome. Run first
// gathers from the outcome which names were taken and whether an overwrite was allowed, and the
// checks then read those shared fields. Files are followed by content from the start tree to the
// final one, and each breach becomes a line in the report. A checker is meant for a single Run.
bool IsTempName(const std::string& name) {
    return name.size() == 7 && name.rfind("tmp", 0) == 0 &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::string TopOf(const std::string& path) { return path.substr(0, path.find('/')); }
// Keeps the slash, so that a new top name can be put in front: "d/a.txt" gives "/a.txt", and a
// plain "d" gives "".
std::string RestOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(slash);
}

class Checker {
public:
    // Case and run are held by reference and must outlive the checker.
    Checker(const ModelCase& modelCase, const RealRun& realRun)
        : c(modelCase), run(realRun), out(realRun.outcome) {}
    InvariantReport report;

    void Run() {
        for (const auto& f : out.finished)
            if (f.outcome == TFileOutcome::Renamed) {
                // Must be filled before EachContentOnce, whose two helpers look up where a file
                // may have gone.
                renamedTo[f.listed] = f.newName;
                replacedNames.insert(f.newName);
            }
        // One yes anywhere in the batch is enough; the answer is not tied to the file it was given
        // for.
        for (const auto a : out.answersGiven)
            overwriteAllowed |= a == TOverwriteAnswer::oaYes || a == TOverwriteAnswer::oaYesToAll;
        if (out.filesLeft.size() > 1) Fail("files left reported more than once");
        EachContentOnce();
        TemporaryFolders();
        if (run.outsideBefore != run.outsideAfter) Fail("a file outside the folder changed");
        // A batch that ended with False must have left the tree as it was, contents and attributes
        // included.
        if (out.end == Outcome::End::False && out.tree != StartTree(c))
            Fail("the batch refused to run but the folder changed");
    }

private:
    const ModelCase& c;
    const RealRun& run;
    const Outcome& out;
    std::map<std::string, std::string> renamedTo; // listed name -> new name
    std::set<std::string> replacedNames;          // new names a renamed file took
    bool overwriteAllowed = false;

    void Fail(const std::string& what) { report.violations.push_back(what); }

    // A content stands for its file, so this relies on the start tree giving each file a different
    // one; two alike would be taken for a doubled file.
    void EachContentOnce() {
        std::multimap<std::string, std::string> where; // content -> path
        for (const auto& [path, item] : out.tree)
            if (!item.folder) where.emplace(item.content, path);
        for (const auto& [start, item] : StartTree(c)) {
            if (item.folder) continue;
            ++report.filesChecked;
            const auto count = where.count(item.content);
            if (count == 0 && !MayBeGone(start)) {
                ++report.losses;
                Fail("lost: " + Printable(start));
            } else if (count > 1) {
                ++report.losses;
                Fail("found twice: " + Printable(start));
            } else if (count == 1 && !MayBeAt(start, where.find(item.content)->second)) {
                Fail(Printable(start) + " is at " + Printable(where.find(item.content)->second));
            }
        }
    }

    // Only a file whose name another renamed file took, under an answer
    // that allowed it.
    bool MayBeGone(const std::string& start) const {
        // Only top-level files can be let go; one inside a subfolder must be found again whatever
        // was answered.
        if (!overwriteAllowed || start.find('/') != std::string::npos) return false;
        if (replacedNames.count(start)) return true;
        const auto renamed = renamedTo.find(start);
        // The file may also have been renamed and then replaced: when a and b both became x, only
        // one content can remain there, so either may be gone.
        return renamed != renamedTo.end() &&
               std::count_if(out.finished.begin(), out.finished.end(), [&](const auto& f) {
                   return f.outcome == TFileOutcome::Renamed && f.newName == renamed->second;
               }) > 1;
    }

    // For "d/f" with "d" renamed to "e", the places allowed are "d/f", "e/f" and, with "tmp0001"
    // reported as left, "tmp0001/d/f".
    bool MayBeAt(const std::string& start, const std::string& now) const {
        if (now == start) return true;
        const std::string top = TopOf(start);
        const auto renamed = renamedTo.find(top);
        if (renamed != renamedTo.end() && now == renamed->second + RestOf(start)) return true;
        return out.filesLeft.size() == 1 && now == out.filesLeft[0] + "/" + start;
    }

    void TemporaryFolders() {
        const Tree before = StartTree(c);
        for (const auto& [path, item] : out.tree) {
            // A folder that merely looks temporary but was there at the start belongs to the case
            // and is passed over.
            if (!item.folder || path.find('/') != std::string::npos || !IsTempName(path) ||
                before.count(path))
                continue;
            const bool reported = out.filesLeft.size() == 1 && out.filesLeft[0] == path;
            if (!reported) Fail("temporary folder left unreported: " + path);
            const auto next = out.tree.lower_bound(path + "/");
            const bool holdsFiles = next != out.tree.end() && next->first.rfind(path + "/", 0) == 0;
            // An empty folder may be left and reported only when a fault stopped its removal;
            // otherwise the batch should have removed it.
            const bool removalFailed = std::any_of(out.faults.begin(), out.faults.end(), [&](const auto& f) {
                return f.op == FsOp::RemoveFolder && f.path == path;
            });
            if (reported && !holdsFiles && !removalFailed) Fail("an empty temporary folder was reported");
        }
        // The other direction: a report must name something that is really in the final tree.
        for (const auto& left : out.filesLeft)
            if (!out.tree.count(left)) Fail("the reported folder is not there: " + left);
    }
};

} // namespace

InvariantReport CheckInvariants(const ModelCase& c, const RealRun& run) {
    Checker checker(c, run);
    checker.Run();
    return checker.report;
}

} // namespace yotsubane::test
