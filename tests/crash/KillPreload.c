// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into yotsubane-cli: counts the calls that change a
// folder, its files or the journal, and kills the process at a chosen one, as
// a crash or a power cut would end it at that very moment.
//
//   YOTSUBANE_KILL_OP     rename, renameat, ..., fsync, or "any"
//   YOTSUBANE_KILL_AT     the Nth matching call (from 1)
//   YOTSUBANE_KILL_WHEN   before (default) or after the call
//   YOTSUBANE_KILL_SIGNAL KILL (default), INT, TERM or HUP: another signal
//                         is raised once and the process goes on
//   YOTSUBANE_SLOW_US     sleep this long before every call, so that a signal
//                         sent after a delay lands inside the batch
//   YOTSUBANE_COUNT_FILE  at exit, write "name count" for every call kind
//
// Without them it only passes the calls on. A preloaded library has no other
// place for its settings and counters than file-scope state.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum Op {
    kRename,
    kRenameat,
    kRenameat2,
    kLink,
    kLinkat,
    kUnlink,
    kUnlinkat,
    kWrite,
    kRmdir,
    kMkdir,
    kUtimensat,
    kChmod,
    kFchmodat,
    kFsync,
    kOpCount
};

static const char* const kOpNames[kOpCount] = {"rename",    "renameat", "renameat2", "link",  "linkat",
                                               "unlink",    "unlinkat", "write",     "rmdir", "mkdir",
                                               "utimensat", "chmod",    "fchmodat",  "fsync"};

enum { kMatchNone = -2, kMatchAny = -1 };

static struct {
    int match; // an Op, kMatchAny or kMatchNone
    unsigned long at;
    int after;
    int signal;
    long slowMicroseconds;
    const char* countFile;
    unsigned long matched;
    unsigned long counts[kOpCount];
} state = {kMatchNone, 0, 0, SIGKILL, 0, NULL, 0, {0}};

static int ParseOp(const char* name) {
    if (!name || !*name) return kMatchNone;
    if (strcmp(name, "any") == 0) return kMatchAny;
    for (int op = 0; op < kOpCount; ++op)
        if (strcmp(name, kOpNames[op]) == 0) return op;
    return kMatchNone;
}

static int ParseSignal(const char* name) {
    if (!name || !*name || strcmp(name, "KILL") == 0) return SIGKILL;
    if (strcmp(name, "INT") == 0) return SIGINT;
    if (strcmp(name, "TERM") == 0) return SIGTERM;
    if (strcmp(name, "HUP") == 0) return SIGHUP;
    return SIGKILL;
}

__attribute__((constructor)) static void ReadSettings(void) {
    const char* at = getenv("YOTSUBANE_KILL_AT");
    const char* when = getenv("YOTSUBANE_KILL_WHEN");
    const char* slow = getenv("YOTSUBANE_SLOW_US");
    state.at = at ? strtoul(at, NULL, 10) : 0;
    state.match = state.at > 0 ? ParseOp(getenv("YOTSUBANE_KILL_OP")) : kMatchNone;
    state.after = when && strcmp(when, "after") == 0;
    state.signal = ParseSignal(getenv("YOTSUBANE_KILL_SIGNAL"));
    state.slowMicroseconds = slow ? strtol(slow, NULL, 10) : 0;
    state.countFile = getenv("YOTSUBANE_COUNT_FILE");
}

static void* Real(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) abort(); // the wrapped program could not go on truthfully
    return function;
}

// The real function, looked up once; a call may come before the constructor.
#define REAL(name)                                                                                           \
    static __typeof__(&name) real_;                                                                          \
    if (!real_) real_ = (__typeof__(&name))Real(#name)

static void Pause(void) {
    if (state.slowMicroseconds <= 0) return;
    const struct timespec delay = {state.slowMicroseconds / 1000000,
                                   (state.slowMicroseconds % 1000000) * 1000};
    nanosleep(&delay, NULL);
}

// Counts the call; true when this is the one to stop at.
static int Arrive(enum Op op) {
    __atomic_add_fetch(&state.counts[op], 1, __ATOMIC_RELAXED);
    Pause();
    if (state.match == kMatchNone || (state.match != kMatchAny && state.match != (int)op)) return 0;
    return __atomic_add_fetch(&state.matched, 1, __ATOMIC_RELAXED) == state.at;
}

static void Stop(void) { raise(state.signal); }

#define WRAP(op, call)                                                                                       \
    do {                                                                                                     \
        const int stop = Arrive(op);                                                                         \
        if (stop && !state.after) Stop();                                                                    \
        const __typeof__(call) result = call;                                                                \
        if (stop && state.after) Stop();                                                                     \
        return result;                                                                                       \
    } while (0)

int rename(const char* from, const char* to) {
    REAL(rename);
    WRAP(kRename, real_(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat);
    WRAP(kRenameat, real_(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    REAL(renameat2);
    WRAP(kRenameat2, real_(fromDir, from, toDir, to, flags));
}

int link(const char* from, const char* to) {
    REAL(link);
    WRAP(kLink, real_(from, to));
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL(linkat);
    WRAP(kLinkat, real_(fromDir, from, toDir, to, flags));
}

int unlink(const char* path) {
    REAL(unlink);
    WRAP(kUnlink, real_(path));
}

int unlinkat(int dir, const char* path, int flags) {
    REAL(unlinkat);
    WRAP(kUnlinkat, real_(dir, path, flags));
}

ssize_t write(int fd, const void* data, size_t size) {
    REAL(write);
    WRAP(kWrite, real_(fd, data, size));
}

int rmdir(const char* path) {
    REAL(rmdir);
    WRAP(kRmdir, real_(path));
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    WRAP(kMkdir, real_(path, mode));
}

int utimensat(int dir, const char* path, const struct timespec times[2], int flags) {
    REAL(utimensat);
    WRAP(kUtimensat, real_(dir, path, times, flags));
}

int chmod(const char* path, mode_t mode) {
    REAL(chmod);
    WRAP(kChmod, real_(path, mode));
}

int fchmodat(int dir, const char* path, mode_t mode, int flags) {
    REAL(fchmodat);
    WRAP(kFchmodat, real_(dir, path, mode, flags));
}

int fsync(int fd) {
    REAL(fsync);
    WRAP(kFsync, real_(fd));
}

// Written with the real write(), so that the report is not counted itself.
__attribute__((destructor)) static void WriteCounts(void) {
    if (!state.countFile || !*state.countFile) return;
    char text[1024];
    size_t used = 0;
    for (int op = 0; op < kOpCount && used < sizeof text; ++op)
        used += (size_t)snprintf(text + used, sizeof text - used, "%s %lu\n", kOpNames[op],
                                 __atomic_load_n(&state.counts[op], __ATOMIC_RELAXED));
    if (used > sizeof text) used = sizeof text;
    const int fd = open(state.countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    REAL(write);
    size_t done = 0;
    while (done < used) {
        const ssize_t n = real_(fd, text + done, used - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(fd);
}
