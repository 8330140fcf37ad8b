#include "Undo.h"

#include <set>

#include "ExecuteRename.h"
#include "ReplaceThroughTrash.h"
#include "ReverseSteps.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {
namespace {

using reverse::RestoreStamp;
using reverse::StillPlaced;
using reverse::WasMoved;
using reverse::WasTouched;

// The undo as a batch of its own: its list is the files' present names, so
// that its journal undoes it in turn.
class UndoRun {
public:
    UndoRun(const TFolderJournal& last, IFileSystem& fs, ITrash* trash)
        : j_(*last.journal), path_(last.path), fs_(fs), trash_(trash), writer_(last.path, fs) {}

    TReverseResult Run() {
        Choose();
        if (moves_.empty() && touches_.empty()) return std::move(result_);
        if (!moves_.empty()) {
            const auto temp = MakeTempFolder(j_.folder, fs_);
            if (!temp) return TReverseResult{false, 0, {}, {}};
            temp_ = *temp;
        }
        std::vector<std::string> names;
        for (const auto i : moves_) names.push_back(j_.entries[i].newName);
        for (const auto i : touches_) names.push_back(j_.entries[i].newName);
        if (!path_.empty()) writer_.BatchStarted(j_.folder, temp_, names);
        MoveOut();
        MoveHome();
        Touch();
        if (!temp_.empty() && !fs_.RemoveFolder(temp_)) result_.tempLeft = temp_;
        writer_.BatchEnded();
        return std::move(result_);
    }

private:
    std::string InFolder(const std::string& name) const { return fs_.JoinPath(j_.folder, name); }
    std::string InTemp(const std::string& name) const { return fs_.JoinPath(temp_, name); }
    void LeaveAlone(const TJournalEntry& e) { result_.leftAlone.push_back(e.newName); }

    // A file that moved is left alone when it is gone from its new name or
    // its old name is taken by a file that this undo does not move away (a
    // file that came back from the trash there goes back to it).
    void Choose() {
        std::set<std::string> vacated;
        for (const auto& e : j_.entries)
            if (WasMoved(e) && StillPlaced(j_, e, fs_)) vacated.insert(e.newName);
        for (std::size_t i = 0; i < j_.entries.size(); ++i) {
            const TJournalEntry& e = j_.entries[i];
            if (!WasMoved(e) && !WasTouched(e)) continue;
            if (!StillPlaced(j_, e, fs_)) {
                LeaveAlone(e);
            } else if (WasTouched(e)) {
                touches_.push_back(i);
            } else if (!e.restored && fs_.FileExists(InFolder(e.oldName)) &&
                       vacated.count(e.oldName) == 0) {
                LeaveAlone(e);
            } else {
                moves_.push_back(i);
            }
        }
    }

    // Last file first, so that a file the batch overwrote comes back before
    // the file of the batch that held that name before it is moved away.
    void MoveOut() {
        moved_.assign(moves_.size(), false);
        for (std::size_t k = moves_.size(); k-- > 0;) {
            const TJournalEntry& e = j_.entries[moves_[k]];
            if (!fs_.MoveEntry(InFolder(e.newName), InTemp(e.oldName))) {
                LeaveAlone(e);
                continue;
            }
            moved_[k] = true;
            writer_.MovedIn(k);
            if (!e.trashed.empty() && trash_ && trash_->Restore(e.trashed, InFolder(e.newName)))
                writer_.Restored(k);
        }
    }

    void MoveHome() {
        for (std::size_t k = 0; k < moves_.size(); ++k) {
            if (!moved_[k]) continue;
            const TJournalEntry& e = j_.entries[moves_[k]];
            const std::string home = InFolder(e.oldName);
            if (PutHome(k, e, home)) {
                RestoreStamp(home, e, fs_);
                writer_.FileDone(k, e.oldName, TFileOutcome::Renamed);
                ++result_.restored;
            } else if (fs_.MoveEntry(InTemp(e.oldName), InFolder(e.newName))) {
                writer_.FileDone(k, e.newName, TFileOutcome::Failed);
                LeaveAlone(e);
            } else {
                writer_.FileDone(k, e.newName, TFileOutcome::LeftInTemp);
                LeaveAlone(e);
            }
        }
    }

    // A file that came back from the trash to this old name goes there again.
    bool PutHome(std::size_t k, const TJournalEntry& e, const std::string& home) {
        const std::string from = InTemp(e.oldName);
        if (!e.restored || !fs_.FileExists(home)) return fs_.MoveEntry(from, home);
        const auto trashed = ReplaceThroughTrash(from, home, fs_, trash_);
        if (trashed) writer_.Replaced(k, *trashed);
        return trashed.has_value();
    }

    void Touch() {
        for (std::size_t k = 0; k < touches_.size(); ++k) {
            const TJournalEntry& e = j_.entries[touches_[k]];
            RestoreStamp(InFolder(e.newName), e, fs_);
            writer_.FileDone(moves_.size() + k, e.newName, TFileOutcome::UpdatedInPlace);
            ++result_.restored;
        }
    }

    const TJournal& j_;
    const std::string& path_;
    IFileSystem& fs_;
    ITrash* trash_;
    TJournalWriter writer_;
    std::vector<std::size_t> moves_;
    std::vector<std::size_t> touches_;
    std::vector<bool> moved_;
    std::string temp_;
    TReverseResult result_;
};

} // namespace

bool ExecuteJournaledRename(const std::string& folder, const std::vector<std::string>& names,
                            const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                            const TJournalPlace& place,
                            const std::vector<std::string_view>* folderFiles) {
    TBatchExtras extras;
    extras.trash = place.trash;
    extras.folderFiles = folderFiles;
    if (place.stateFolder.empty()) return ExecuteRename(folder, names, settings, host, fs, extras);
    TJournalWriter journal(JournalPathFor(place.stateFolder, folder, fs), fs,
                           settings.Timestamp || settings.Attribute);
    extras.observer = &journal;
    return ExecuteRename(folder, names, settings, host, fs, extras);
}

int TFolderJournal::UndoableFiles() const {
    if (!journal || !journal->ended) return 0;
    int count = 0;
    for (const auto& e : journal->entries)
        if (WasMoved(e) || WasTouched(e)) ++count;
    return count;
}

TFolderJournal LoadFolderJournal(const std::string& folder, const TJournalPlace& place,
                                 const IFileSystem& fs) {
    if (place.stateFolder.empty() || folder.empty()) return {};
    TFolderJournal last;
    last.path = JournalPathFor(place.stateFolder, folder, fs);
    last.journal = ReadJournal(last.path);
    // A journal is for one folder; a clash of hashes must not act on another.
    if (last.journal && last.journal->folder != folder) last.journal.reset();
    return last;
}

TReverseResult UndoLastBatch(const TFolderJournal& last, IFileSystem& fs, ITrash* trash) {
    if (last.UndoableFiles() == 0) return {};
    return UndoRun(last, fs, trash).Run();
}

std::string RecoveryQuestion(const std::string& tempFolder) {
    // A batch that renamed every file directly made no folder to name.
    if (tempFolder.empty()) return "前回のリネームが完了していません。途中までの変更を元に戻しますか？";
    return "前回のリネームが完了していません。一時フォルダ " + tempFolder +
           " のファイルを元の名前に戻しますか？";
}

std::string UndoQuestion(int files) {
    return "直前のリネーム（" + std::to_string(files) + "個のファイル）を元に戻しますか？";
}

std::string LeftAloneMessage(const TReverseResult& result) {
    if (result.leftAlone.empty() && result.tempLeft.empty()) return {};
    std::string text = "次のファイルは元に戻せませんでした。";
    for (const auto& name : result.leftAlone) text += "\n" + name;
    if (!result.tempLeft.empty()) text += "\n\n一時フォルダ " + result.tempLeft + " にファイルが残っています。";
    return text;
}

} // namespace yotsubane
