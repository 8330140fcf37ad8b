#include "ReferenceBatch.h"

#include <algorithm>
#include <optional>

#include "platform/FileSystem.h"
#include "support/ReferenceCompose.h"

namespace yotsubane::test {
namespace {

std::string FinalName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The folder as a map of relative paths, with the behaviour the batch relies
// on: moves never replace, a replace never takes a folder's place, a folder
// goes only when empty.
class MemoryFolder {
public:
    MemoryFolder(Tree tree, const FaultPlan& plan, bool unwritable)
        : tree_(std::move(tree)), faults_(plan), unwritable_(unwritable) {}

    bool FileExists(const std::string& p) {
        return !Fault(FsOp::FileExists, p) && tree_.count(p) && !tree_[p].folder;
    }
    bool FolderExists(const std::string& p) {
        return !Fault(FsOp::FolderExists, p) && tree_.count(p) && tree_[p].folder;
    }
    bool MakeFolder(const std::string& p) {
        if (Fault(FsOp::MakeFolder, p) || unwritable_ || tree_.count(p)) return false;
        tree_[p] = Item{true, {}, false, {}};
        return true;
    }
    bool RemoveFolder(const std::string& p) {
        if (Fault(FsOp::RemoveFolder, p) || unwritable_ || !tree_.count(p) || !tree_[p].folder ||
            HasChildren(p))
            return false;
        tree_.erase(p);
        return true;
    }
    bool Move(const std::string& from, const std::string& to) {
        if (Fault(FsOp::MoveEntry, from, to) || !CanMove(from, to) || tree_.count(to)) return false;
        Relocate(from, to);
        return true;
    }
    bool Replace(const std::string& from, const std::string& to) {
        if (Fault(FsOp::ReplaceEntry, from, to) || !CanMove(from, to)) return false;
        if (tree_.count(to)) {
            const bool intoEmptyFolder = tree_[from].folder && tree_[to].folder && !HasChildren(to);
            if (tree_[to].folder != tree_[from].folder || (tree_[to].folder && !intoEmptyFolder))
                return false;
            tree_.erase(to);
        }
        Relocate(from, to);
        return true;
    }
    std::optional<std::uint32_t> ReadAttributes(const std::string& p) {
        if (Fault(FsOp::ReadAttributes, p) || !tree_.count(p)) return std::nullopt;
        const Item& item = tree_[p];
        std::uint32_t a = 0;
        if (item.folder) a |= faDirectory;
        if (item.readOnly) a |= faReadOnly;
        if (FinalName(p)[0] == '.') a |= faHidden;
        return a == 0 ? faNormal : a;
    }
    void WriteAttributes(const std::string& p, std::uint32_t a) {
        if (Fault(FsOp::WriteAttributes, p) || !tree_.count(p)) return;
        tree_[p].readOnly = (a & faReadOnly) != 0;
    }
    std::optional<FileTime> ReadModifiedTime(const std::string& p) {
        if (Fault(FsOp::ReadModifiedTime, p) || !tree_.count(p)) return std::nullopt;
        return tree_[p].modified;
    }
    void WriteModifiedTime(const std::string& p, FileTime t) {
        if (Fault(FsOp::WriteModifiedTime, p) || !tree_.count(p)) return;
        tree_[p].modified = t;
    }

    const Tree& Entries() const { return tree_; }
    const std::vector<FaultEvent>& Fired() const { return faults_.Fired(); }

private:
    bool Fault(FsOp op, const std::string& p, const std::string& to = {}) { return faults_.Decide(op, p, to); }
    bool HasChildren(const std::string& p) const {
        const auto next = tree_.upper_bound(p);
        return next != tree_.end() && StartsWith(next->first, p + "/");
    }
    bool CanMove(const std::string& from, const std::string& to) const {
        return RefIsValidName(FinalName(to)) && !unwritable_ && tree_.count(from) &&
               !StartsWith(to, from + "/");
    }
    void Relocate(const std::string& from, const std::string& to) {
        Tree moved;
        for (auto it = tree_.begin(); it != tree_.end();) {
            if (it->first == from || StartsWith(it->first, from + "/")) {
                moved[to + it->first.substr(from.size())] = it->second;
                it = tree_.erase(it);
            } else {
                ++it;
            }
        }
        tree_.merge(moved);
    }

    Tree tree_;
    FaultDecider faults_;
    bool unwritable_;
};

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
    explicit ReferenceBatch(const ModelCase& c)
        : c_(c), s_(c.settings), fs_(StartTree(c), c.faults, c.unwritable), host_(c, out_),
          counter_{s_.StartNumber, s_.NumberLength} {}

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
    bool NamesChange() const {
        return s_.Sequence || s_.Prefix || s_.Suffix || s_.Replace || s_.UpperLower || s_.Extension;
    }
    std::uint32_t AttributeValue() const {
        return (s_.AttrSystem ? 4u : 0u) + (s_.AttrHidden ? 2u : 0u) + (s_.AttrReadOnly ? 1u : 0u) +
               (s_.AttrArchive ? 32u : 0u);
    }
    int Percent(std::size_t i) const {
        return static_cast<int>((i + 1) * 100 / c_.list.size());
    }
    void Finished(const std::string& listed, const std::string& newName, TFileOutcome o) {
        out_.finished.push_back({listed, newName, o});
    }

    bool Execute() {
        if (!NamesChange()) {
            InPlace();
            return true;
        }
        for (int counter = 0; counter < 10000 && temp_.empty(); ++counter) {
            char name[16];
            std::snprintf(name, sizeof name, "tmp%04d", counter);
            if (!fs_.FolderExists(name) && fs_.MakeFolder(name)) temp_ = name;
        }
        if (temp_.empty()) return false;
        Through();
        return true;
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

    void Through() {
        for (const auto& name : c_.list)
            inTemp_.push_back(RefIsValidName(name) && fs_.FileExists(name) && fs_.Move(name, Work(name)));
        try {
            for (std::size_t i = 0; i < c_.list.size(); ++i) RenameOne(i);
        } catch (const HostStop&) {
            for (std::size_t i = 0; i < c_.list.size(); ++i)
                if (inTemp_[i]) GoHome(i);
            RemoveTemp();
            throw;
        }
        RemoveTemp();
    }

    void RenameOne(std::size_t i) {
        host_.Progress(Percent(i));
        const std::string& name = c_.list[i];
        if (!inTemp_[i]) return Finished(name, {}, TFileOutcome::Skipped);
        const std::string newName = RefStoredName(RefCompose(name, s_, counter_));
        if (!RefIsValidName(newName)) return Finished(name, newName, Home(i, TFileOutcome::Failed));
        bool taken = false;
        if (fs_.FileExists(newName)) {
            if (!MayOverwrite(name, newName)) return Finished(name, newName, Home(i, TFileOutcome::Refused));
            taken = true;
        }
        const bool moved = taken ? fs_.Replace(Work(name), newName) : fs_.Move(Work(name), newName);
        if (!moved) return Finished(name, newName, Home(i, TFileOutcome::Failed));
        inTemp_[i] = false;
        Stage(newName);
        Finished(name, newName, TFileOutcome::Renamed);
    }

    bool MayOverwrite(const std::string& name, const std::string& newName) {
        if (remembered_) return *remembered_;
        switch (host_.Ask(name, newName)) {
        case TOverwriteAnswer::oaYes:
            return true;
        case TOverwriteAnswer::oaYesToAll:
            remembered_ = true;
            return true;
        case TOverwriteAnswer::oaNoToAll:
            remembered_ = false;
            return false;
        case TOverwriteAnswer::oaNo:
            break;
        }
        return false;
    }

    TFileOutcome Home(std::size_t i, TFileOutcome ifHome) {
        return GoHome(i) ? ifHome : TFileOutcome::LeftInTemp;
    }
    bool GoHome(std::size_t i) {
        if (!fs_.Move(Work(c_.list[i]), c_.list[i])) return false;
        inTemp_[i] = false;
        return true;
    }
    void RemoveTemp() {
        if (!fs_.RemoveFolder(temp_)) out_.filesLeft.push_back(temp_);
    }

    // The time first, read-only lifted for it; the attributes last.
    void Stage(const std::string& p) {
        if (s_.Timestamp) {
            const auto attributes = fs_.ReadAttributes(p);
            const bool readOnly = attributes && (*attributes & faReadOnly);
            if (readOnly) fs_.WriteAttributes(p, 0);
            if (const auto current = fs_.ReadModifiedTime(p))
                if (const auto wanted = NewTime(*current, s_)) fs_.WriteModifiedTime(p, *wanted);
            if (readOnly) fs_.WriteAttributes(p, *attributes);
        }
        if (s_.Attribute) fs_.WriteAttributes(p, AttributeValue());
    }

    std::string Work(const std::string& name) const { return temp_ + "/" + name; }

    const ModelCase& c_;
    const TRenameSettings& s_;
    Outcome out_;
    MemoryFolder fs_;
    ScriptedAnswers host_;
    RefCounter counter_;
    std::string temp_;
    std::vector<bool> inTemp_;
    std::optional<bool> remembered_;  // overwrite all, or refuse all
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

Outcome PredictBatch(const ModelCase& c) { return ReferenceBatch(c).Run(); }

} // namespace yotsubane::test
