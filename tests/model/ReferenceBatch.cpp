// SPDX-License-Identifier: MIT
#include "ReferenceBatch.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "DirectPlan.h"
#include "MemoryFolder.h"
#include "platform/FileSystem.h"
#include "support/ReferenceCompose.h"

namespace yotsubane::test {
namespace {

struct HostStop {};

// The host's side as the real run's host plays it.
class ScriptedAnswers {
public:
    ScriptedAnswers(const ModelCase& c, Outcome& out) : case_(c), out_(out) {}
    void Progress(int percent) {
        out_.progress.push_back(percent);
        if (static_cast<int>(out_.progress.size()) - 1 == case_.throwAtProgress) throw HostStop{};
    }
    TOverwriteAnswer Ask(const std::string& from, const std::string& to) {
        out_.questions.emplace_back(from, to);
        if (static_cast<int>(out_.questions.size()) - 1 == case_.throwAtQuestion) throw HostStop{};
        const std::size_t k = out_.answersGiven.size();
        const auto answer = k < case_.answers.size() ? case_.answers[k] : case_.fallback;
        out_.answersGiven.push_back(answer);
        return answer;
    }

private:
    const ModelCase& case_;
    Outcome& out_;
};

// A time from "yyyy/mm/dd hh:nn:ss" read as UTC, the zone the test runs in.
std::optional<std::int64_t> AbsoluteTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] || h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::int64_t total = 0;
    for (int year = 1970; year < y; ++year)
        total += ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 366 : 365;
    for (int m = 1; m < mo; ++m) total += days[m - 1];
    total += d - 1;
    return total * 86400 + h * 3600 + mi * 60 + s;
}

std::optional<FileTime> NewTime(FileTime current, const TRenameSettings& s) {
    if (s.TimestampType == 0) {
        const auto seconds = AbsoluteTime(s.Datetime);
        if (!seconds) return std::nullopt;
        return FileTime{*seconds, 0};
    }
    if (s.TimestampType == 1) {
        const std::int64_t minutes = std::int64_t{s.TimestampHour} * 60 + s.TimestampMin;
        if (minutes == 0) return std::nullopt;
        return FileTime{current.seconds + minutes * 60, current.nanoseconds};
    }
    return std::nullopt;
}

class ReferenceBatch {
public:
    ReferenceBatch(const ModelCase& c, TBatchStrategy strategy)
        : c_(c), s_(c.settings), strategy_(strategy), fs_(StartTree(c), c.faults, c.unwritable, c.noExchange),
          host_(c, out_), counter_{s_.StartNumber, s_.NumberLength} {}

    Outcome Run() {
        try {
            out_.end = Execute() ? Outcome::End::True : Outcome::End::False;
        } catch (const HostStop&) {
            out_.end = Outcome::End::Threw;
        }
        out_.tree = fs_.Entries();
        for (auto& [path, item] : out_.tree)
            if (item.folder) item = Item{true, {}, false, {}};
        out_.faults = fs_.Fired();
        std::sort(out_.faults.begin(), out_.faults.end());
        return out_;
    }

private:
    enum class Step { Moved, Refused, Failed };

    bool NamesChange() const {
        return s_.Sequence || s_.Prefix || s_.Suffix || s_.Replace || s_.UpperLower || s_.Extension;
    }
    std::uint32_t AttributeValue() const {
        return (s_.AttrSystem ? 4u : 0u) + (s_.AttrHidden ? 2u : 0u) + (s_.AttrReadOnly ? 1u : 0u) +
               (s_.AttrArchive ? 32u : 0u);
    }
    int Percent(std::size_t i) const { return static_cast<int>((i + 1) * 100 / c_.list.size()); }
    void Finished(const std::string& listed, const std::string& newName, TFileOutcome o) {
        out_.finished.push_back({listed, newName, o});
    }

    bool Execute() {
        if (!NamesChange()) {
            InPlace();
            return true;
        }
        if (strategy_ == TBatchStrategy::DirectWherePossible) {
            DirectPlan plan = PlanDirect(c_.list, s_, fs_);
            out_.groups = plan.groups.size();
            if (plan.unreadable) return false;
            if (plan.possible) return Direct(plan);
        }
        if (!MakeTemp()) return false;
        Through();
        return true;
    }

    bool MakeTemp() {
        for (int counter = 0; counter < 10000 && temp_.empty(); ++counter) {
            char name[16];
            std::snprintf(name, sizeof name, "tmp%04d", counter);
            if (!fs_.FolderExists(name) && fs_.MakeFolder(name)) temp_ = name;
        }
        return !temp_.empty();
    }

    void InPlace() {
        for (std::size_t i = 0; i < c_.list.size(); ++i) {
            host_.Progress(Percent(i));
            const std::string& name = c_.list[i];
            if (!RefIsValidName(name) || !fs_.FileExists(name)) {
                Finished(name, {}, TFileOutcome::Skipped);
                continue;
            }
            Stage(name);
            Finished(name, name, TFileOutcome::UpdatedInPlace);
        }
    }

    // Every file into the temporary folder but those whose new name is
    // their own, numbered among the files there; each new name composed as
    // its file comes out.
    void Through() {
        inTemp_.assign(c_.list.size(), false);
        direct_.assign(c_.list.size(), false);
        chained_.assign(c_.list.size(), false);
        std::vector<bool> present(c_.list.size(), false);
        for (std::size_t i = 0; i < c_.list.size(); ++i)
            present[i] = RefIsValidName(c_.list[i]) && fs_.FileExists(c_.list[i]);
        keeps_ = Keepers(present);
        for (std::size_t i = 0; i < c_.list.size(); ++i) {
            if (keeps_[i])
                direct_[i] = true;
            else if (present[i])
                MoveIn(i);
        }
        RenameAll();
    }

    // The files whose new name, numbered among the files there, is their
    // own; two names that differ only in case may be one file and are not.
    std::vector<bool> Keepers(const std::vector<bool>& present) const {
        std::map<std::string, int> folded;
        for (const auto& name : c_.list)
            if (RefIsValidName(name)) ++folded[Upper(name)];
        std::vector<bool> keeps(c_.list.size(), false);
        RefCounter counter{s_.StartNumber, s_.NumberLength};
        for (std::size_t i = 0; i < c_.list.size(); ++i) {
            if (!present[i]) continue;
            const std::string newName = RefStoredName(RefCompose(c_.list[i], s_, counter));
            keeps[i] = newName == c_.list[i] && folded[Upper(c_.list[i])] == 1;
        }
        return keeps;
    }
    static std::string Upper(std::string name) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return name;
    }

    // The marked files into the temporary folder, the others renamed where
    // they are. When a marked file cannot go in, the planned numbers no
    // longer hold: the rest go in too and the batch goes on as the
    // all-through-temp one, names composed as files come out.
    //
    // Between them, the groups: a chain from its end, each file to the name
    // the one before has left; a cycle by exchanges of the first file's
    // name with each next one's, or, where the file system cannot exchange,
    // with the file at the first name waiting in the temporary folder while
    // the others take their names from the last one back. A step that fails
    // sends every file in from wherever it is, as a marked file that cannot
    // go in does.
    bool Direct(DirectPlan& plan) {
        if (plan.needsTemp && !MakeTemp()) return false;
        moveFirst_ = true;
        inTemp_.assign(c_.list.size(), false);
        direct_.assign(c_.list.size(), false);
        chained_.assign(c_.list.size(), false);
        planned_ = plan.newNames;
        keeps_ = plan.keeps;
        bool allIn = true;
        for (std::size_t i = 0; i < c_.list.size(); ++i)
            if (plan.viaTemp[i] && !MoveIn(i)) allIn = false;
        if (allIn) allIn = GoingHomeOnStop([&] { return RunGroups(plan); });
        std::vector<bool> grouped(c_.list.size(), false);
        for (const auto& g : plan.groups)
            for (const std::size_t i : g.files) grouped[i] = true;
        for (std::size_t i = 0; i < c_.list.size(); ++i) {
            if (!plan.present[i] || plan.viaTemp[i] || inTemp_[i]) continue;
            if (allIn || keeps_[i]) {
                if (!grouped[i]) direct_[i] = true;
            } else if (chained_[i]) {
                PutIn(i, planned_[i], planned_[i]);
            } else if (displaced_ && displaced_->first == i) {
                PutIn(i, c_.list[displaced_->second], c_.list[displaced_->second]);
            } else {
                MoveIn(i);
            }
        }
        if (!allIn) {
            planned_.clear();
            chained_.assign(c_.list.size(), false);
        }
        RenameAll();
        return true;
    }

    template <typename Step> bool GoingHomeOnStop(Step step) {
        try {
            return step();
        } catch (const HostStop&) {
            Unwind();
            throw;
        }
    }

    // After the host's error: the files whose turn has not come go home,
    // those of groups by way of the temporary folder; one that cannot go in
    // is told as renamed.
    void Unwind() {
        for (std::size_t i = reached_; i < c_.list.size(); ++i) {
            if (chained_[i]) {
                chained_[i] = false;
                inTemp_[i] = fs_.Move(planned_[i], Work(c_.list[i]));
                if (!inTemp_[i]) Finished(c_.list[i], planned_[i], TFileOutcome::Renamed);
            } else if (stranded_.count(i)) {
                Finished(c_.list[i], stranded_[i], TFileOutcome::Renamed);
            }
        }
        for (std::size_t i = 0; i < c_.list.size(); ++i)
            if (inTemp_[i]) GoHome(i);
        RemoveTemp();
    }

    bool RunGroups(const DirectPlan& plan) {
        for (const auto& g : plan.groups) {
            host_.Progress(0);
            if (!(g.cycle ? Cycle(g.files) : Chain(g.files))) return false;
        }
        return true;
    }

    bool Chain(const std::vector<std::size_t>& files) {
        for (const std::size_t i : files) {
            if (!fs_.Move(c_.list[i], planned_[i])) return false;
            chained_[i] = true;
        }
        return true;
    }

    bool Cycle(const std::vector<std::size_t>& files) {
        const std::string& first = c_.list[files[0]];
        std::size_t done = 0;
        while (exchanges_ && done + 1 < files.size()) {
            const TExchange result = fs_.Exchange(first, c_.list[files[done + 1]]);
            if (result == TExchange::Unsupported) {
                exchanges_ = false;
                break;
            }
            if (result == TExchange::Failed) {
                if (done > 0) displaced_ = {files[done], files[0]};
                return false;
            }
            chained_[files[done++]] = true;
        }
        if (done + 1 == files.size()) {
            chained_[files[done]] = true;
            return true;
        }
        const std::size_t waiting = files[done];
        if (!fs_.Move(first, Work(c_.list[waiting]))) {
            if (waiting != files[0]) displaced_ = {waiting, files[0]};
            return false;
        }
        inTemp_[waiting] = true;
        for (std::size_t k = files.size() - 1; k > done; --k) {
            if (!fs_.Move(c_.list[files[k]], planned_[files[k]])) return false;
            chained_[files[k]] = true;
        }
        if (!fs_.Move(Work(c_.list[waiting]), planned_[waiting])) return false;
        inTemp_[waiting] = false;
        chained_[waiting] = true;
        return true;
    }

    // Into the temporary folder from `from`; one that cannot go stays
    // under `held`, renamed as far as the folder shows.
    void PutIn(std::size_t i, const std::string& from, const std::string& held) {
        inTemp_[i] = fs_.Move(from, Work(c_.list[i]));
        if (!inTemp_[i]) stranded_[i] = held;
    }

    bool MoveIn(std::size_t i) {
        inTemp_[i] = fs_.Move(c_.list[i], Work(c_.list[i]));
        return inTemp_[i];
    }

    void RenameAll() {
        try {
            for (reached_ = 0; reached_ < c_.list.size(); ++reached_) RenameOne(reached_);
        } catch (const HostStop&) {
            Unwind();
            throw;
        }
        RemoveTemp();
    }

    std::string NewName(std::size_t i) {
        if (!planned_.empty()) return planned_[i];
        return RefStoredName(RefCompose(c_.list[i], s_, counter_));
    }

    void RenameOne(std::size_t i) {
        host_.Progress(Percent(i));
        const std::string& name = c_.list[i];
        if (chained_[i]) {
            Stage(planned_[i]);
            return Finished(name, planned_[i], TFileOutcome::Renamed);
        }
        if (stranded_.count(i)) {
            Stage(stranded_[i]);
            return Finished(name, stranded_[i], TFileOutcome::Renamed);
        }
        if (overwritten_.count(i)) return Finished(name, name, TFileOutcome::Overwritten);
        if (!inTemp_[i] && !direct_[i]) return Finished(name, {}, TFileOutcome::Skipped);
        const std::string newName = NewName(i);
        if (!RefIsValidName(newName)) return Finished(name, newName, Home(i, TFileOutcome::Failed));
        // A direct file whose name stays: nothing to move.
        if (!inTemp_[i] && newName == name) {
            Stage(newName);
            return Finished(name, newName, TFileOutcome::Renamed);
        }
        const std::string from = inTemp_[i] ? Work(name) : name;
        const Step step = moveFirst_ ? MoveFirst(name, from, newName) : AskFirst(name, from, newName);
        if (step == Step::Refused) return Finished(name, newName, Home(i, TFileOutcome::Refused));
        if (step == Step::Failed) return Finished(name, newName, Home(i, TFileOutcome::Failed));
        inTemp_[i] = false;
        if (i < keeps_.size()) keeps_[i] = false;
        Stage(newName);
        Finished(name, newName, TFileOutcome::Renamed);
    }

    // The direct batch's order: the move, and only when it is refused the
    // question whether the name is taken.
    Step MoveFirst(const std::string& name, const std::string& from, const std::string& newName) {
        if (fs_.Move(from, newName)) return Step::Moved;
        if (!fs_.FileExists(newName)) return Step::Failed;
        return Overwrite(name, from, newName);
    }

    // The all-through-temp batch's order: whether the name is taken, then
    // the move.
    Step AskFirst(const std::string& name, const std::string& from, const std::string& newName) {
        if (!fs_.FileExists(newName)) return fs_.Move(from, newName) ? Step::Moved : Step::Failed;
        return Overwrite(name, from, newName);
    }

    // The index of the listed file at `name`, wherever it is now.
    std::optional<std::size_t> ListedFileAt(const std::string& name) const {
        const auto at = fs_.Entries().find(name);
        if (at == fs_.Entries().end()) return std::nullopt;
        const std::string& content = at->second.content;
        const auto colon = content.find(':');
        if (colon == std::string::npos) return std::nullopt;
        const auto listed = std::find(c_.list.begin(), c_.list.end(), content.substr(colon + 1));
        if (listed == c_.list.end()) return std::nullopt;
        return static_cast<std::size_t>(listed - c_.list.begin());
    }

    // A file of the batch is never overwritten by another, and nobody is
    // asked; but one that keeps its name is in the way as any other file.
    Step Overwrite(const std::string& name, const std::string& from, const std::string& newName) {
        const auto listed = ListedFileAt(newName);
        const bool keeper = listed && *listed < keeps_.size() && keeps_[*listed];
        if (listed && !keeper) return Step::Failed;
        if (!MayOverwrite(name, newName)) return Step::Refused;
        if (!fs_.Replace(from, newName)) return Step::Failed;
        if (keeper) {
            overwritten_.insert(*listed);
            keeps_[*listed] = false;
        }
        return Step::Moved;
    }

    bool MayOverwrite(const std::string& name, const std::string& newName) {
        if (remembered_) return *remembered_;
        switch (host_.Ask(name, newName)) {
        case TOverwriteAnswer::oaYes: return true;
        case TOverwriteAnswer::oaYesToAll: remembered_ = true; return true;
        case TOverwriteAnswer::oaNoToAll: remembered_ = false; return false;
        case TOverwriteAnswer::oaNo: break;
        }
        return false;
    }

    // A file renamed where it is has never left its name.
    TFileOutcome Home(std::size_t i, TFileOutcome ifHome) {
        if (!inTemp_[i]) return ifHome;
        return GoHome(i) ? ifHome : TFileOutcome::LeftInTemp;
    }
    bool GoHome(std::size_t i) {
        if (!fs_.Move(Work(c_.list[i]), c_.list[i])) return false;
        inTemp_[i] = false;
        return true;
    }
    void RemoveTemp() {
        if (!temp_.empty() && !fs_.RemoveFolder(temp_)) out_.filesLeft.push_back(temp_);
    }

    // The time first, read-only lifted for it; the attributes last.
    void Stage(const std::string& p) {
        if (s_.Timestamp) {
            const auto attributes = fs_.ReadAttributes(p);
            const bool readOnly = attributes && (*attributes & faReadOnly);
            // Put back only when it was lifted.
            const bool lifted = readOnly && fs_.WriteAttributes(p, 0);
            if (const auto current = fs_.ReadModifiedTime(p))
                if (const auto wanted = NewTime(*current, s_)) fs_.WriteModifiedTime(p, *wanted);
            if (lifted) fs_.WriteAttributes(p, *attributes);
        }
        if (s_.Attribute) fs_.WriteAttributes(p, AttributeValue());
    }

    std::string Work(const std::string& name) const { return temp_ + "/" + name; }

    const ModelCase& c_;
    const TRenameSettings& s_;
    const TBatchStrategy strategy_;
    Outcome out_;
    MemoryFolder fs_;
    ScriptedAnswers host_;
    RefCounter counter_;
    std::string temp_; // empty when no file passes through one
    std::vector<bool> inTemp_;
    std::vector<bool> direct_;                                     // renamed where it is
    std::vector<bool> chained_;                                    // renamed with its chain or cycle
    bool exchanges_ = true;                                        // until the file system refuses one
    std::size_t reached_ = 0;                                      // the file whose turn it is
    std::optional<std::pair<std::size_t, std::size_t>> displaced_; // a file at another's old name
    std::map<std::size_t, std::string> stranded_; // outside the temporary folder, not at home
    std::vector<std::string> planned_; // the direct plan's names; empty: composed as files come out
    bool moveFirst_ = false;
    std::optional<bool> remembered_;    // overwrite all, or refuse all
    std::vector<bool> keeps_;           // at their own names, never moved
    std::set<std::size_t> overwritten_; // kept their names until another file took them
};

} // namespace

std::string RefStoredName(const std::string& name) {
    std::string stored = name;
    while (!stored.empty() && stored.back() == '.') stored.pop_back();
    return stored;
}

bool RefIsValidName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

Outcome PredictBatch(const ModelCase& c, TBatchStrategy strategy) {
    return ReferenceBatch(c, strategy).Run();
}

} // namespace yotsubane::test
