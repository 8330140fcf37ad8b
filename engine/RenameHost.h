// SPDX-License-Identifier: MIT
#pragma once
// What a batch tells and asks its caller.

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace yotsubane {

enum class TOverwriteAnswer { oaYes, oaNo, oaYesToAll, oaNoToAll };

// Where the file that has the new name goes when it is overwritten.
struct TOverwriteFate {
    enum class Kind {
        Trash,   // the desktop's trash
        Folder,  // the program's own folder on a volume without one
        Deleted, // nowhere: no trash was asked for
    };
    Kind kind = Kind::Trash;
    std::string folder; // for Folder
};

// What became of one listed file.
enum class TFileOutcome {
    Renamed,        // at its new name (which may equal the old one)
    UpdatedInPlace, // names unchanged; time and attributes stage ran
    Refused,        // the new name was taken and the answer was No
    Failed,         // could not take its new name; back at its old name
    LeftInTemp,     // could neither take its new name nor return
    Skipped,        // not there, not a plain name, or not movable: untouched
    // Kept its name, and another file of the batch took that name over at
    // the overwrite answer: it went where the question said.
    Overwritten,
};

class TRenameHost {
public:
    virtual ~TRenameHost() = default;
    // Before each file, with the share of the files begun so far.
    virtual void ShowProgress(int percent) = 0;
    // Whether the file that already has `newName` may be overwritten, going
    // where `fate` says.
    virtual TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                              const TOverwriteFate& fate) = 0;
    // Whether a redo may replace `name`, changed since the undo brought it
    // back, by the file `by`; the batch's question where none of its own is
    // shown.
    virtual TOverwriteAnswer ConfirmReplaceEdited(const std::string& by, const std::string& name,
                                                  const TOverwriteFate& fate) {
        return ConfirmOverwrite(by, name, fate);
    }
    // Once at the end, when files are left in the temporary folder.
    virtual void ReportFilesLeft(const std::string& tempFolderPath) = 0;
    // After each listed file; `newName` is empty when none was composed.
    virtual void FileFinished(std::string_view /*listedName*/, std::string_view /*newName*/,
                              TFileOutcome /*outcome*/) {}
    // In place of FileFinished for a file that failed, was left in the
    // temporary folder or was skipped, with why: what the file system said
    // of the call that failed, None when no call did (a name the plan found
    // the volume cannot hold is BadName).
    virtual void FileFailed(std::string_view listedName, std::string_view newName, TFileOutcome outcome,
                            TFailure /*why*/) {
        FileFinished(listedName, newName, outcome);
    }
    // Told just before the FileFailed or StampFailed of a failure whose
    // reason is Other: the system's own words for it, to show in its place.
    virtual void SystemSaid(std::string_view /*text*/) {}
    // The file took its name but not the new time or attributes asked for,
    // for the reason `why`.
    virtual void StampFailed(std::string_view /*name*/, TFailure /*why*/) {}
    // The file that has `newName` could not go to the trash, so it was not
    // overwritten; the listed file failed and kept its old name. Told
    // before that file's FileFailed.
    virtual void NotTrashed(std::string_view /*newName*/) {}
    // No temporary folder could be made, for the reason `why`; the batch
    // then ends with nothing touched.
    virtual void TempFolderFailed(TFailure /*why*/) {}
    // The folder cannot be listed, for the reason `why`; the batch then ends
    // with nothing touched.
    virtual void FolderUnreadable(TFailure /*why*/) {}
};

} // namespace yotsubane
