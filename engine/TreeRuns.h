// SPDX-License-Identifier: MIT
#pragma once
// A batch over a folder and the folders under it: one plan, each file
// renamed within its own folder, one journal and one history entry for the
// whole run at the opened folder's journal place. The undo, redo and
// recovery of such a run go through FolderRuns, which knows its journal.

#include <string>
#include <vector>

#include "BatchObserver.h"
#include "FileDates.h"
#include "FolderRequest.h"
#include "RenameSettings.h"
#include "platform/FileSystem.h"

namespace yotsubane {

struct TTreeFolder {
    // To the opened folder, empty for the folder itself; the full path of a
    // folder that is not under it (one of several folders given).
    std::string relative;
    std::string shown; // how its files are told: the folder before each name, or none
    std::string path;
    TFileId id; // which folder it was when it was read; the batch finds it so or leaves it
    std::vector<std::string> names; // its listed files (and folders), in list order
    // One for each of `names`, or empty: true for a folder of it, renamed as
    // a whole name, after everything inside it.
    std::vector<bool> whole = {};
    int depth = 0;                       // levels below the folder given
    std::vector<TFileId> ids;            // of each of `names` as just read, or empty
    std::vector<std::string> others;     // its other files, which new names can meet
    std::vector<std::string> subfolders; // its folders, which new names can meet too
    bool listed = false;                 // `others` and `names` are all its files, as just read
    TFileDates dates = {};               // one for each name, or empty
    int firstNumber = 0;                 // the sequence number of its first file
};

// The numbers run over the whole list, folder after folder, or begin again
// in each folder (`perFolder`).
void NumberFolders(std::vector<TTreeFolder>& folders, const TRenameSettings& settings, bool perFolder);
// The settings one folder's files are renamed with.
TRenameSettings FolderSettings(const TRenameSettings& settings, const TTreeFolder& folder);
// How many files the numbers must reach: the whole list, or the largest folder.
int NumberedFiles(const std::vector<TTreeFolder>& folders, bool perFolder);

struct TTreeRequest {
    std::string folder; // the opened folder: the journal and the history are its
    IFileSystem& fs;
    TJournalPlace place;
    TRenameHost* host = nullptr;
    const std::vector<TTreeFolder>* folders = nullptr;
    const TRenameSettings* settings = nullptr;
};

// Folders listed as items are renamed after everything inside them: the
// folders run deepest first (in list order where as deep), and such a
// folder's part comes after every part of the folders under it.
//
// Every folder's lock is taken (the opened folder's first, the others in the
// order of their lock files' names) and each folder's own journal must be
// finished; then each folder in turn is renamed as a batch of its own would
// be, its records in the tree's journal. A folder that is no longer the one
// read (renamed, removed or replaced since) is left alone, its files
// reported as not found.
TBatchStatus RunTreeBatch(const TTreeRequest& request);

} // namespace yotsubane
