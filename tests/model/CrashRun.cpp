// SPDX-License-Identifier: MIT
#include "CrashRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane::test {

TakenBack RunAndTakeBack(const CrashPlace& place, const std::vector<std::string>& list,
                         const TRenameSettings& settings, TRenameHost& host, FaultyFileSystem& fs) {
    TakenBack back;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {false, 0, "no pipe", false, {}};
    const pid_t child = fork();
    if (child == 0) {
        // The child tells how many calls it made; _exit leaves the parent's
        // temporary folders and output alone.
        close(pipeEnds[0]);
        const auto trash = MakeNativeTrash(place.trashFolder);
        try {
            (void)RunBatch({.folder = place.folder,
                            .fs = fs,
                            .place = {place.stateFolder, trash.get()},
                            .host = &host,
                            .names = &list,
                            .settings = &settings});
        } catch (...) {
            _exit(3);
        }
        const std::size_t calls = fs.Calls().size();
        _exit(write(pipeEnds[1], &calls, sizeof calls) == sizeof calls ? 0 : 4);
    }
    close(pipeEnds[1]);
    const bool told = child > 0 && read(pipeEnds[0], &back.calls, sizeof back.calls) == sizeof back.calls;
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {false, 0, "no child", false, {}};
    back.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!back.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0 && told))
        back.trouble = "the child ended with status " + std::to_string(status);

    const auto native = MakeNativeFileSystem();
    const auto trash = MakeNativeTrash(place.trashFolder);
    const TJournalPlace journal{place.stateFolder, trash.get()};
    back.interrupted = LoadFolderJournal(place.folder, journal, *native).Interrupted();
    const TFolderRequest request{.folder = place.folder, .fs = *native, .place = journal};
    back.result = back.killed ? RecoverBatch(request) : UndoBatch(request);
    return back;
}

} // namespace yotsubane::test
