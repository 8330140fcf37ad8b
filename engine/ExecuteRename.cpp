#include "ExecuteRename.h"

#include <cstdio>
#include <optional>

#include "ComposeNewName.h"
#include "TimeAndAttributes.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

std::string TempFolderName(int counter) {
    char name[16];
    std::snprintf(name, sizeof name, "tmp%04d", counter);
    return name;
}

std::optional<std::string> MakeTempFolder(const std::string& folder, IFileSystem& fs) {
    for (int counter = 0; counter < kTempFolderCount; ++counter) {
        std::string path = fs.JoinPath(folder, TempFolderName(counter));
        if (fs.FolderExists(path)) continue;
        if (fs.MakeFolder(path)) return path;
    }
    return std::nullopt;
}

namespace {

enum class Remembered { None, OverwriteAll, RefuseAll };

// Without an observer the batch reports to this one, which does nothing.
class NoObserver : public TBatchObserver {
public:
    void BatchStarted(const std::string&, const std::string&,
                      const std::vector<std::string>&) override {}
    void MovedIn(std::size_t) override {}
    void Replaced(std::size_t, const std::string&) override {}
    void FileDone(std::size_t, const std::string&, TFileOutcome) override {}
    void BatchEnded() override {}
};

class Batch {
public:
    Batch(const std::string& folder, const std::vector<std::string>& names,
          const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
          const TBatchExtras& extras)
        : folder_(folder), names_(names), settings_(settings), host_(host), fs_(fs),
          observer_(extras.observer ? *extras.observer : noObserver_), trash_(extras.trash),
          counter_(StartCounter(settings)), attributeValue_(AttributeValue(settings)) {}

    // Names do not change: times and attributes in place, in list order.
    void RunInPlace() {
        observer_.BatchStarted(folder_, {}, names_);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            ShowProgress(i);
            const std::string path = fs_.JoinPath(folder_, names_[i]);
            if (!IsPlainName(names_[i]) || !fs_.FileExists(path)) {
                Finish(i, {}, TFileOutcome::Skipped);
                continue;
            }
            UpdateTimeAndAttributes(path, settings_, attributeValue_, fs_);
            Finish(i, names_[i], TFileOutcome::UpdatedInPlace);
        }
        observer_.BatchEnded();
    }

    // Every file into the temporary folder, then each back under its new name.
    void RunThrough(const std::string& tempFolder) {
        temp_ = tempFolder;
        inTemp_.assign(names_.size(), false);
        observer_.BatchStarted(folder_, temp_, names_);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            // Only files take part: a listed folder stays where it is.
            inTemp_[i] = IsPlainName(names_[i]) && fs_.FileExists(OldPath(i)) &&
                         fs_.MoveEntry(OldPath(i), WorkPath(i));
            if (inTemp_[i]) observer_.MovedIn(i);
        }
        try {
            for (std::size_t i = 0; i < names_.size(); ++i) RenameOne(i);
        } catch (...) {
            ReturnUnfinished();
            FinishTemp();
            observer_.BatchEnded();  // every file is accounted for
            throw;
        }
        FinishTemp();
        observer_.BatchEnded();
    }

private:
    bool IsPlainName(const std::string& name) const { return fs_.IsValidName(name); }
    std::string OldPath(std::size_t i) const { return fs_.JoinPath(folder_, names_[i]); }
    std::string WorkPath(std::size_t i) const { return fs_.JoinPath(temp_, names_[i]); }

    void ShowProgress(std::size_t i) {
        const auto percent = static_cast<long long>(i + 1) * 100 / static_cast<long long>(names_.size());
        host_.ShowProgress(static_cast<int>(percent));
    }

    void RenameOne(std::size_t i) {
        ShowProgress(i);
        // Only a file that went in is in our private folder.
        if (!inTemp_[i]) return Finish(i, {}, TFileOutcome::Skipped);
        const std::string newName = fs_.StoredName(ComposeNewName(names_[i], settings_, counter_));
        if (!fs_.IsValidName(newName)) return Finish(i, newName, ReturnHome(i, TFileOutcome::Failed));
        const std::string newPath = fs_.JoinPath(folder_, newName);
        bool replace = false;
        if (fs_.FileExists(newPath)) {
            if (!MayOverwrite(names_[i], newName))
                return Finish(i, newName, ReturnHome(i, TFileOutcome::Refused));
            replace = true;
        }
        const bool moved = replace ? Replace(i, newPath) : fs_.MoveEntry(WorkPath(i), newPath);
        if (!moved) return Finish(i, newName, ReturnHome(i, TFileOutcome::Failed));
        inTemp_[i] = false;
        UpdateTimeAndAttributes(newPath, settings_, attributeValue_, fs_);
        Finish(i, newName, TFileOutcome::Renamed);
    }

    bool MayOverwrite(const std::string& oldName, const std::string& newName) {
        if (remembered_ == Remembered::OverwriteAll) return true;
        if (remembered_ == Remembered::RefuseAll) return false;
        switch (host_.ConfirmOverwrite(oldName, newName)) {
        case TOverwriteAnswer::oaYes:
            return true;
        case TOverwriteAnswer::oaYesToAll:
            remembered_ = Remembered::OverwriteAll;
            return true;
        case TOverwriteAnswer::oaNoToAll:
            remembered_ = Remembered::RefuseAll;
            return false;
        case TOverwriteAnswer::oaNo:
            break;
        }
        return false;
    }

    // The existing file goes to the trash where there is one, and comes back
    // when the move fails; elsewhere it is replaced in one step.
    bool Replace(std::size_t i, const std::string& newPath) {
        const auto trashed = trash_ ? trash_->MoveToTrash(newPath) : std::nullopt;
        if (!trashed) {
            if (!fs_.ReplaceEntry(WorkPath(i), newPath)) return false;
            observer_.Replaced(i, {});
            return true;
        }
        if (fs_.MoveEntry(WorkPath(i), newPath)) {
            observer_.Replaced(i, *trashed);
            return true;
        }
        trash_->Restore(*trashed, newPath);
        return false;
    }

    // Moves the file back to its old name; `outcome` when that works.
    TFileOutcome ReturnHome(std::size_t i, TFileOutcome outcome) {
        if (!fs_.MoveEntry(WorkPath(i), OldPath(i))) return TFileOutcome::LeftInTemp;
        inTemp_[i] = false;
        return outcome;
    }

    void Finish(std::size_t i, const std::string& newName, TFileOutcome outcome) {
        observer_.FileDone(i, newName, outcome);
        host_.FileFinished(names_[i], newName, outcome);
    }

    // After an unexpected error: every file not yet handled goes home.
    void ReturnUnfinished() {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (inTemp_[i]) ReturnHome(i, TFileOutcome::Failed);
    }

    void FinishTemp() {
        if (!fs_.RemoveFolder(temp_)) host_.ReportFilesLeft(temp_);
    }

    const std::string& folder_;
    const std::vector<std::string>& names_;
    const TRenameSettings& settings_;
    TRenameHost& host_;
    IFileSystem& fs_;
    NoObserver noObserver_;
    TBatchObserver& observer_;
    ITrash* trash_;
    TSequenceCounter counter_;
    const unsigned attributeValue_;
    Remembered remembered_ = Remembered::None;
    std::string temp_;
    std::vector<bool> inTemp_;
};

} // namespace

bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs) {
    return ExecuteRename(folder, names, settings, host, fs, TBatchExtras{});
}

bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                   const TBatchExtras& extras) {
    Batch batch(folder, names, settings, host, fs, extras);
    if (!NamesChange(settings)) {
        batch.RunInPlace();
        return true;
    }
    const auto temp = MakeTempFolder(folder, fs);
    if (!temp) return false;
    batch.RunThrough(*temp);
    return true;
}

} // namespace yotsubane
