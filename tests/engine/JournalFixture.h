// SPDX-License-Identifier: MIT
#pragma once
// A folder whose batches keep a journal in a state folder of their own, and a
// trash in the test's own home.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/FolderRuns.h"
#include "engine/RunMessages.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "support/RecordingHost.h"
#include "support/RenumberingFileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {

class JournalTest : public ::testing::Test {
protected:
    // `renumbered`: the folder's files get new numbers when they are renamed,
    // and journals find them by their names.
    explicit JournalTest(bool renumbered = false)
        : fs(renumbered ? static_cast<IFileSystem&>(renumbering) : *native) {}
    // Every run on `volume`, a view that a test keeps over the real folder.
    explicit JournalTest(IFileSystem& volume) : fs(volume) {}

    void MakeFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name + "#");
    }
    // Name to content, for every file of the folder.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& name : ListNames(dir.Path())) files[name] = ReadFile(dir / name);
        return files;
    }
    // The content each file was made with, under its name.
    static std::map<std::string, std::string> Made(const std::vector<std::string>& names) {
        std::map<std::string, std::string> files;
        for (const auto& name : names) files[name] = name + "#";
        return files;
    }

    bool Run(const std::vector<std::string>& names, const TRenameSettings& settings) {
        return Batch(names, settings, host, fs, Place()) == TBatchStatus::Done;
    }
    TBatchStatus Batch(const std::vector<std::string>& names, const TRenameSettings& settings,
                       TRenameHost& answers, IFileSystem& through, const TJournalPlace& place) {
        return RunBatch({.folder = dir.Path(),
                         .fs = through,
                         .place = place,
                         .host = &answers,
                         .names = &names,
                         .settings = &settings});
    }
    TFolderRequest Request(IFileSystem& through, bool planOnly = false) {
        return {.folder = dir.Path(), .fs = through, .place = Place(), .planOnly = planOnly};
    }
    TJournalPlace Place() {
        TJournalPlace place{state.Path(), trash.get()};
        place.historyLimit = historyLimit;
        return place;
    }
    // For the next case of a table: empty folders, a host that heard nothing.
    void StartOver() {
        for (const TempDir* d : {&dir, &state, &home}) {
            RemoveTree(d->Path());
            MakeDir(d->Path());
        }
        host = {};
    }
    TFolderJournal Last() { return LoadFolderJournal(dir.Path(), Place(), fs); }
    TReverseResult Undo() { return UndoBatch(Request(fs)); }
    TReverseResult Redo() { return RedoBatch(Request(fs)); }
    THistory History() { return LoadHistory(dir.Path(), Place(), fs).history; }
    TReverseResult Recover() { return RecoverBatch(Request(fs)); }
    std::string FirstTemp() {
        const TFolderJournal last = Last();
        if (!last.journal || last.journal->tempFolders.empty()) return {};
        return dir / last.journal->tempFolders.front();
    }

    static TRenameSettings Numbering(int digits = 6, int start = 0) {
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.NumberLength = digits;
        s.StartNumber = start;
        return s;
    }
    // The empty base name: "2.txt", "1.txt" listed in this order swap.
    static TRenameSettings BareNumbers() {
        TRenameSettings s = Numbering(1, 1);
        s.AppendSeq = false;
        return s;
    }

    TempDir dir;
    TempDir state;
    TempDir home;
    RecordingHost host;
    int historyLimit = kDefaultHistoryLimit;
    std::unique_ptr<IFileSystem> native = MakeNativeFileSystem();
    RenumberingFileSystem renumbering{*native};
    IFileSystem& fs;
    std::unique_ptr<ITrash> trash = MakeNativeTrash(NativePath(home.Path() + "/Trash"));
};

} // namespace yotsubane::test
