// The interrupted batch taken back. The temporary folder's contents tell
// which files are still in it, and a name given in the list that now holds
// the file tells that it moved, so a journal whose last records were lost
// still brings every one of them home.

#include "ReverseSteps.h"
#include "Undo.h"
#include "platform/JournalFile.h"
#include "platform/Trash.h"

namespace yotsubane {
namespace {

using reverse::RestoreStamp;
using reverse::StillPlaced;
using reverse::WasMoved;
using reverse::WasTouched;

class RecoveryRun {
public:
    RecoveryRun(const TJournal& j, IFileSystem& fs, ITrash* trash) : j_(j), fs_(fs), trash_(trash) {}

    TReverseResult Run() {
        ReadLateRenames();
        TakeBackRenames();
        UndoTouches();
        if (!j_.tempFolder.empty()) BringHome();
        ReportLost();
        const std::string& temp = j_.tempFolder;
        if (!temp.empty() && fs_.FolderExists(temp) && !fs_.RemoveFolder(temp)) result_.tempLeft = temp;
        return std::move(result_);
    }

private:
    std::string InFolder(const std::string& name) const { return fs_.JoinPath(j_.folder, name); }
    std::string InTemp(const std::string& name) const { return fs_.JoinPath(j_.tempFolder, name); }

    // A file gone from its old name and found under the name the list gave
    // it, a name that was no file's and that no other file was to get, was
    // renamed: its record had not reached the journal yet.
    void ReadLateRenames() {
        for (auto& e : j_.entries) {
            if (e.outcome || e.planned.empty() || e.movedIn) continue;
            if (fs_.FileExists(InFolder(e.oldName)) || !fs_.FileExists(InFolder(e.planned))) continue;
            if (!j_.tempFolder.empty() && fs_.FileExists(InTemp(e.oldName))) continue;
            e.outcome = TFileOutcome::Renamed;
            e.newName = e.planned;
        }
    }

    // Renamed files back into the temporary folder, last first, each
    // overwritten file back from the trash behind it. A file renamed
    // directly goes straight home: no earlier file took its old name, and
    // the later ones that did have left it by then.
    void TakeBackRenames() {
        for (std::size_t i = j_.entries.size(); i-- > 0;) {
            const TJournalEntry& e = j_.entries[i];
            if (!WasMoved(e)) continue;
            const bool direct = !e.movedIn || j_.tempFolder.empty();
            if (!direct && fs_.FileExists(InTemp(e.oldName))) continue;
            const std::string back = direct ? InFolder(e.oldName) : InTemp(e.oldName);
            if (!StillPlaced(j_, e, fs_) || !fs_.MoveEntry(InFolder(e.newName), back)) {
                result_.leftAlone.push_back(e.newName);
                continue;
            }
            if (!e.trashed.empty() && trash_) trash_->Restore(e.trashed, InFolder(e.newName));
            if (direct) {
                RestoreStamp(back, e, fs_);
                ++result_.restored;
            }
        }
    }

    void UndoTouches() {
        for (const auto& e : j_.entries)
            if (WasTouched(e) && StillPlaced(j_, e, fs_)) RestoreStamp(InFolder(e.newName), e, fs_);
    }

    void BringHome() {
        for (const auto& e : j_.entries) {
            const std::string from = InTemp(e.oldName);
            if (!fs_.FileExists(from)) continue;
            const std::string home = InFolder(e.oldName);
            if (fs_.MoveEntry(from, home)) {
                RestoreStamp(home, e, fs_);
                ++result_.restored;
            } else {
                result_.leftAlone.push_back(e.oldName);
            }
        }
    }

    // A file that the list had, that is neither home nor in the temporary
    // folder, and whose rename was not recorded: its record was lost.
    void ReportLost() {
        for (const auto& e : j_.entries) {
            if (e.outcome || !(e.known || e.movedIn)) continue;
            const bool home = fs_.FileExists(InFolder(e.oldName));
            const bool inTemp = !j_.tempFolder.empty() && fs_.FileExists(InTemp(e.oldName));
            if (!home && !inTemp) result_.leftAlone.push_back(e.oldName);
        }
    }

    TJournal j_;
    IFileSystem& fs_;
    ITrash* trash_;
    TReverseResult result_;
};

} // namespace

TReverseResult RecoverBatch(const TFolderJournal& last, IFileSystem& fs, ITrash* trash) {
    if (!last.Interrupted()) return {};
    TReverseResult result = RecoveryRun(*last.journal, fs, trash).Run();
    RemoveFile(last.path);
    return result;
}

} // namespace yotsubane
