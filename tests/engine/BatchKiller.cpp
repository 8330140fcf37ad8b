// SPDX-License-Identifier: MIT
// A run that dies: a batch, an undo or a recovery on the given folder, with
// the folder's journal and a trash, killed with SIGKILL at the k-th move of
// a file, as a power cut or a crash would end it.
//
//   batch_killer FOLDER STATE_FOLDER TRASH MODE K NAME...
//
// MODE: "in" (k-th move) or "out" (k-th report of progress) of a batch that
// swaps the names in reverse on a file system that cannot exchange two names,
// so that one file of each pair waits in the temporary folder; "swap" (k-th
// exchange) of the same batch where names can be exchanged; "over" (k-th
// move of a batch whose new names are taken, each answered Yes); "undo"
// (the batch runs whole, then its undo dies); "redo" (the batch and its undo
// run whole, then the redo dies); "recover" (a recovery of the folder's
// cut-off run dies).
//
// MODE may start with "renumbered/": the files get new numbers when renamed,
// and the journal follows them by names; and with "stamped/": the batch also
// gives every file one time and makes it read-only. It may end with "+done" (the k-th
// move is made, then the run dies) or "+linked" (only its link is made, as a
// move by link cut off before the unlink); otherwise it dies before the move.
// With "+trash" or "+trashed" it dies at the k-th file sent to the trash
// instead, before or after it moves; with "+trashlinked" once the file is
// linked there, before the unlink; with "+trashtouched" after it moved and
// got the present time, as fusefat's rename gives it, not yet put back.
// With "+planted" another user (uid 12345) makes the first temporary
// folder, with a file "1.txt" in it, just before the batch does, once the
// journal has named it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/FolderRuns.h"
#include "platform/Trash.h"
#include "support/FaultyFileSystem.h"
#include "support/RenumberingFileSystem.h"

namespace {

using namespace yotsubane;

class KillingHost : public TRenameHost {
public:
    explicit KillingHost(int killAt) : killAt_(killAt) {}
    void ShowProgress(int) override {
        if (++calls_ == killAt_) raise(SIGKILL);
    }
    TOverwriteAnswer ConfirmOverwrite(const std::string&, const std::string&,
                                      const TOverwriteFate&) override {
        return TOverwriteAnswer::oaYes;
    }
    void ReportFilesLeft(const std::string&) override {}

private:
    int killAt_;
    int calls_ = 0;
};

class KillingTrash : public ITrash {
public:
    KillingTrash(ITrash& inner, int killAt, std::string cut)
        : inner_(inner), killAt_(killAt), cut_(std::move(cut)) {}
    std::optional<TTrashSlot> Reserve(const std::string& path) override { return inner_.Reserve(path); }
    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        const bool dies = ++commits_ == killAt_;
        if (dies && cut_ == "trash") raise(SIGKILL);
        if (dies && cut_ == "trashlinked") {
            if (link(path.c_str(), slot.filesPath.c_str()) != 0) std::perror("link");
            raise(SIGKILL);
        }
        const bool committed = inner_.Commit(slot, path);
        if (dies && cut_ == "trashtouched") utimensat(AT_FDCWD, slot.filesPath.c_str(), nullptr, 0);
        if (dies) raise(SIGKILL);
        return committed;
    }
    void Release(const TTrashSlot& slot) override { inner_.Release(slot); }
    bool Restore(const std::string& trashedPath, const std::string& path) override {
        return inner_.Restore(trashedPath, path);
    }
    void Forget(const std::string& trashedPath) override { inner_.Forget(trashedPath); }
    void ForgetUnused(const std::string& path) override { inner_.ForgetUnused(path); }

private:
    ITrash& inner_;
    int killAt_;
    std::string cut_;
    int commits_ = 0;
};

// The names swap in reverse: the last listed file gets "1", and so on.
TRenameSettings Swapping() {
    TRenameSettings settings = ClearedRenameSettings();
    settings.Sequence = true;
    settings.AppendSeq = false;
    settings.NumberLength = 1;
    settings.StartNumber = 1;
    return settings;
}

// The same batch, giving every file one time and the read-only attribute.
TRenameSettings Stamped(TRenameSettings settings) {
    settings.Timestamp = true;
    settings.TimestampType = 0;
    settings.Datetime = "2001/02/03 04:05:06";
    settings.Attribute = true;
    settings.AttrReadOnly = true;
    return settings;
}

// Someone else's folder where the batch is about to make its own.
void PlantForeignFolder(const std::string& path) {
    constexpr uid_t kOtherUser = 12345;
    mkdir(path.c_str(), 0755);
    const std::string decoy = path + "/1.txt";
    if (FILE* file = std::fopen(decoy.c_str(), "w")) {
        std::fputs("planted", file);
        std::fclose(file);
    }
    // Without root both stay ours, and the folder is no foreign one.
    if (lchown(decoy.c_str(), kOtherUser, kOtherUser) != 0) return;
    if (lchown(path.c_str(), kOtherUser, kOtherUser) != 0) std::perror("lchown");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) return 2;
    const std::string folder = argv[1];
    std::string mode = argv[4];
    const auto prefixed = [&](const std::string& prefix) {
        const bool there = mode.rfind(prefix, 0) == 0;
        if (there) mode.erase(0, prefix.size());
        return there;
    };
    const bool renumbered = prefixed("renumbered/");
    const bool stamped = prefixed("stamped/");
    std::string cut;
    if (const auto plus = mode.find('+'); plus != std::string::npos) {
        cut = mode.substr(plus + 1);
        mode.erase(plus);
    }
    const int k = std::atoi(argv[5]);
    const std::vector<std::string> names(argv + 6, argv + argc);
    const auto nativeTrash = MakeNativeTrash(argv[3]);
    const bool atTrash = cut.rfind("trash", 0) == 0;
    KillingTrash trash(*nativeTrash, atTrash ? k : 0, cut);
    const TJournalPlace place{argv[2], &trash};
    test::FaultyFileSystem faulty;
    test::RenumberingFileSystem renumbering(faulty);
    IFileSystem& fs = renumbered ? static_cast<IFileSystem&>(renumbering) : faulty;
    const auto real = MakeNativeFileSystem();
    int moves = 0;
    bool armed = mode != "undo" && mode != "redo" && mode != "out";
    const test::FsOp killedAt = mode == "swap" ? test::FsOp::ExchangeEntries : test::FsOp::MoveEntry;
    if (mode == "in" || mode == "out") faulty.RefuseExchanges();
    bool planted = cut != "planted";
    faulty.FailWhen([&](const test::FsCall& call) {
        if (!planted && call.op == test::FsOp::MakeFolder) {
            planted = true;
            PlantForeignFolder(call.path);
        }
        if (!armed || atTrash || call.op != killedAt || ++moves != k) return false;
        if (cut == "done") real->MoveEntry(call.path, call.to);
        if (cut == "linked") {
            // Recorded as the volume's own move by link is.
            if (ILinkWatch* watch = faulty.LinkWatch()) watch->WillLink(call.path, call.to);
            if (link(call.path.c_str(), call.to.c_str()) != 0) std::perror("link");
        }
        raise(SIGKILL);
        return false;
    });
    if (mode == "recover") {
        (void)RecoverBatch({.folder = folder, .fs = fs, .place = place});
        return 0;
    }
    KillingHost host(mode == "out" ? k : 0);
    const TRenameSettings swapping = stamped ? Stamped(Swapping()) : Swapping();
    (void)RunBatch(
        {.folder = folder, .fs = fs, .place = place, .host = &host, .names = &names, .settings = &swapping});
    if (mode == "undo" || mode == "redo") {
        armed = mode == "undo";
        (void)UndoBatch({.folder = folder, .fs = fs, .place = place});
    }
    if (mode == "redo") {
        armed = true;
        (void)RedoBatch({.folder = folder, .fs = fs, .place = place});
    }
    return 0;
}
