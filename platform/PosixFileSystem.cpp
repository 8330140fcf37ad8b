// SPDX-License-Identifier: MIT
#include "PosixFileSystem.h"

#include "PosixVolume.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

namespace yotsubane {
namespace {

TFailure FailureOf(int error);

// A move one of several threads makes, with the calls the volume was seen to
// take: 0, or the error.
int MoveAlone(const PosixFileSystem::At& a, const PosixFileSystem::At& b, bool byLink) {
#ifdef RENAME_NOREPLACE
    if (!byLink) return renameat2(a.fd, a.name, b.fd, b.name, RENAME_NOREPLACE) == 0 ? 0 : errno;
#endif
    if (linkat(a.fd, a.name, b.fd, b.name, 0) != 0) return errno;
    if (unlinkat(a.fd, a.name, 0) == 0) return 0;
    const int error = errno;
    unlinkat(b.fd, b.name, 0);
    return error;
}

// Carries out the file system interface with POSIX calls. Most methods pass their path through
// Where, which turns an entry directly inside a pinned folder into that folder's descriptor and a
// bare name, so the work stays in the same folder even if its path is renamed or replaced.
// PinFolder adds to the shared list of pins and the returned object takes its pin out again
// through Unpin, so the file system must outlive its pins. Entries are mostly examined without
// following links, and MoveEntry, ExchangeEntries and ReplaceEntry differ in how they treat an
// existing target.
std::string_view FinalName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What any entry name must be; how long is the volume's to say (exFAT and
// NTFS count 255 UTF-16 units, up to 765 bytes of UTF-8).
bool IsEntryName(std::string_view name) {
    constexpr std::size_t kLongestAnyVolumeTakes = 1024;
    return !name.empty() && name != "." && name != ".." && name.size() <= kLongestAnyVolumeTakes &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Derives the attributes from the mode and the name: read-only means that the owner lacks write
// permission, hidden means a leading dot. A ".x" with mode 0444 gives faReadOnly and faHidden;
// faNormal appears only when nothing else applies.
std::uint32_t AttributesOf(const struct stat& st, std::string_view name) {
    std::uint32_t attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (!name.empty() && name.front() == '.') attr |= faHidden;
    return attr == 0 ? faNormal : attr;
}

// An inode number is unique only within one device, so both make up the identity.
TFileId IdOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileTime ModifiedOf(const struct stat& st) {
    return {static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int32_t>(st.st_mtim.tv_nsec)};
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Calls `onEntry(fd, entry, name)` for every entry but "." and "..", `fd`
// being the folder's; false when the folder cannot be opened.
template <typename OnEntry> bool ForEachEntry(const std::string& folder, OnEntry onEntry) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return false;
    const int fd = dirfd(dir.get());
    // readdir tells an error from the end only by errno.
    for (;;) {
        errno = 0;
        const dirent* e = readdir(dir.get());
        if (!e) return errno == 0;
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") onEntry(fd, *e, name);
    }
}

// Holds one pin for as long as it lives. Copying is barred because two copies would close the same
// descriptor twice.
class PosixPin : public TFolderPin {
public:
    PosixPin(PosixFileSystem& fs, int fd) : fs_(fs), fd_(fd) {}
    ~PosixPin() override { fs_.Unpin(fd_); }
    PosixPin(const PosixPin&) = delete;
    PosixPin& operator=(const PosixPin&) = delete;

private:
    PosixFileSystem& fs_;
    int fd_;
};

} // namespace

std::unique_ptr<TFolderPin> PosixFileSystem::PinFolder(const std::string& folder, bool ownNew) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (ownNew ? O_NOFOLLOW : 0));
    if (fd < 0) return nullptr;
    struct stat st {};
    // A folder that only its owner can enter; on a volume that shows no
    // modes (FAT, exFAT, NTFS, SMB) the one just made, by its identity.
    const bool own = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                     ((st.st_mode & 077) == 0 || IsFolderJustMade(folder, st));
    if (ownNew && !own) {
        close(fd);
        return nullptr;
    }
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    pins_.push_back({std::move(path), fd, {}});
    return std::make_unique<PosixPin>(*this, fd);
}

void PosixFileSystem::Unpin(int fd) {
    // Taken off the list before closing, so that Where does not hand out a descriptor number that
    // the system may already have given to another file.
    std::erase_if(pins_, [fd](const Pinned& p) { return p.fd == fd; });
    close(fd);
}

PosixFileSystem::At PosixFileSystem::Where(const std::string& path) const {
    for (const auto& pin : pins_) {
        const std::size_t n = pin.path.size();
        // With "/a/b" pinned, "/a/b/c" becomes the pin's descriptor and "c". "/a/b/c/d" lies
        // deeper and "/a/b/" has no name left, so both keep the whole path. The returned name
        // points into `path`, which must outlive it.
        if (path.size() > n + 1 && path[n] == '/' && path.compare(0, n, pin.path) == 0 &&
            path.find('/', n + 1) == std::string::npos)
            return {pin.fd, path.c_str() + n + 1};
    }
    return {AT_FDCWD, path.c_str()};
}

bool PosixFileSystem::IsFolderJustMade(const std::string& path, const struct stat& st) const {
    return !made_.path.empty() && made_.path == path && made_.device == st.st_dev && made_.inode == st.st_ino;
}

PosixFileSystem::Refused* PosixFileSystem::RefusedAt(int fd) {
    for (auto& pin : pins_)
        if (pin.fd == fd) return &pin.refused;
    return nullptr;
}

bool PosixFileSystem::Failed() const {
    lastError_ = errno;
    return false;
}

bool PosixFileSystem::Failed(int error) const {
    lastError_ = error;
    return false;
}

TFailure PosixFileSystem::LastFailure() const { return FailureOf(lastError_); }

namespace {
TFailure FailureOf(int error) {
    switch (error) {
    case 0: return TFailure::None;
    case EEXIST:
    case ENOTEMPTY: return TFailure::Exists;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ESTALE:
    case ENOTCONN: return TFailure::NotFound;
    case ENAMETOOLONG: return TFailure::NameTooLong;
    case EINVAL:
    case EILSEQ: return TFailure::BadName;
    case ENOSPC:
    case EDQUOT: return TFailure::DiskFull;
    case EROFS: return TFailure::ReadOnly;
    case EACCES:
    case EPERM: return TFailure::Denied;
    case EBUSY:
    case ETXTBSY: return TFailure::Busy;
    case ENOSYS:
    case EOPNOTSUPP: return TFailure::Unsupported;
    case EIO: return TFailure::Io;
    default: return TFailure::Other;
    }
}
} // namespace

std::string PosixFileSystem::LastFailureText() const {
    if (lastError_ == 0) return {};
    return std::generic_category().message(lastError_);
}

TVolumeFacts PosixFileSystem::VolumeOf(const std::string& folder) { return LearnPosixVolume(folder); }

std::optional<struct stat> PosixFileSystem::Status(const std::string& path) const {
    const At at = Where(path);
    struct stat st {};
    if (fstatat(at.fd, at.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

// Where the file system cannot rename without replacing, a hard link gives the
// same guarantee: it fails when the target exists.
bool PosixFileSystem::MoveByLink(const std::string& from, const std::string& to) {
    if (linkWatch_ && !linkWatch_->WillLink(from, to)) return Failed(EIO);
    const At a = Where(from);
    const At b = Where(to);
    if (linkat(a.fd, a.name, b.fd, b.name, 0) != 0) return Failed();
    if (unlinkat(a.fd, a.name, 0) == 0) return true;
    const int error = errno;
    unlinkat(b.fd, b.name, 0);
    return Failed(error);
}

bool PosixFileSystem::FileExists(const std::string& path) {
    const auto st = Status(path);
    // The link itself is examined, so any link counts as a file here, even one to a folder or to
    // nothing.
    return st && !S_ISDIR(st->st_mode);
}

bool PosixFileSystem::FolderExists(const std::string& path) {
    struct stat st {};
    // Unlike Status, stat follows links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::MakeFolder(const std::string& path) {
    const At at = Where(path);
    if (mkdirat(at.fd, at.name, 0700) != 0) return Failed();
    struct stat st {};
    if (fstatat(at.fd, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0) made_ = {path, st.st_dev, st.st_ino};
    return true;
}

bool PosixFileSystem::RemoveFolder(const std::string& path) {
    const At at = Where(path);
    return unlinkat(at.fd, at.name, AT_REMOVEDIR) == 0 || Failed();
}

bool PosixFileSystem::MoveEntry(const std::string& from, const std::string& to) {
    const std::string_view name = FinalName(to);
    if (!IsEntryName(name)) return Failed(name.size() > NAME_MAX ? ENAMETOOLONG : EINVAL);
    // Learnt once for a pinned folder: a share answers each refusal with a
    // round trip of its own.
    Refused unpinned;
    Refused* const pinned = RefusedAt(Where(to).fd);
    Refused& refused = pinned ? *pinned : unpinned;
    if (refused.settled) return MoveLearning(from, to, refused);
    const auto start = std::chrono::steady_clock::now();
    if (!MoveLearning(from, to, refused)) return false;
    refused.firstMove = std::chrono::steady_clock::now() - start;
    refused.settled = true;
    return true;
}

bool PosixFileSystem::MoveLearning(const std::string& from, const std::string& to, Refused& refused) {
    const At a = Where(from);
    const At b = Where(to);
#ifdef RENAME_NOREPLACE
    if (!refused.noReplace) {
        if (renameat2(a.fd, a.name, b.fd, b.name, RENAME_NOREPLACE) == 0) return true;
        // sshfs, NFS and most FUSE drivers: EINVAL; older kernels ENOSYS.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failed();
        refused.noReplace = true;
    }
#endif
    if (!refused.link) {
        if (MoveByLink(from, to)) return true;
        if (lastError_ != EPERM && lastError_ != ENOSYS && lastError_ != EOPNOTSUPP) return false;
        refused.link = true;
    }
    // Neither call is available here (FAT through FUSE): check, then rename.
    // The folder's lock keeps our own runs out, the plan has checked the name
    // against the volume's rules, and only a file another program makes in
    // between could be replaced.
    if (Status(to)) return Failed(EEXIST);
    const auto before = refused.keepsTime ? std::nullopt : Status(from);
    if (renameat(a.fd, a.name, b.fd, b.name) != 0) return Failed();
    if (before) KeepTimes(to, *before, refused);
    return true;
}

// A rename that took a millisecond went further than the kernel: a local
// disk's takes microseconds.
constexpr std::chrono::milliseconds kRoundTrip{1};

int PosixFileSystem::MovesInFlight(const std::string& folder, int wanted) {
    if (wanted <= 1) return 1;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Refused* refused = nullptr;
    for (auto& pin : pins_)
        if (pin.path == path) refused = &pin.refused;
    if (!refused) return IsRemoteVolume(folder) ? wanted : 1;
    if (!refused->remote) refused->remote = IsRemoteVolume(folder);
    return *refused->remote || (refused->settled && refused->firstMove >= kRoundTrip) ? wanted : 1;
}

// The first moves one at a time, until one has shown which calls the
// volume takes; then side by side where those are a rename without
// replacing or a link and an unlink. A check before a rename (FAT through
// FUSE) stays one at a time, and so does a move by link that a journal must
// hear of first.
std::vector<TMoveResult> PosixFileSystem::MoveEntries(std::span<const TMoveRequest> moves, int depth) {
    std::vector<TMoveResult> results;
    results.reserve(moves.size());
    std::size_t done = 0;
    for (; done < moves.size(); ++done) {
        const Refused* const refused = RefusedAt(Where(moves[done].to).fd);
        const bool together =
            depth > 1 && refused && refused->settled && !refused->link && !(refused->noReplace && linkWatch_);
        if (together) break;
        const bool moved = MoveEntry(moves[done].from, moves[done].to);
        results.push_back({moved, moved ? TFailure::None : LastFailure()});
    }
    if (done == moves.size()) return results;
    const bool byLink = RefusedAt(Where(moves[done].to).fd)->noReplace;
    const auto rest = MoveSideBySide(moves.subspan(done), depth, byLink);
    results.insert(results.end(), rest.begin(), rest.end());
    return results;
}

std::vector<TMoveResult> PosixFileSystem::MoveSideBySide(std::span<const TMoveRequest> moves, int depth,
                                                         bool byLink) {
    std::vector<TMoveResult> results(moves.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < moves.size(); k = next++) {
            const std::string_view name = FinalName(moves[k].to);
            const int error = !IsEntryName(name)
                                  ? (name.size() > NAME_MAX ? ENAMETOOLONG : EINVAL)
                                  : MoveAlone(Where(moves[k].from), Where(moves[k].to), byLink);
            results[k] = {error == 0, FailureOf(error)};
        }
    };
    {
        const std::size_t threads = std::min(moves.size(), static_cast<std::size_t>(depth));
        std::vector<std::jthread> pool;
        pool.reserve(threads - 1);
        // A thread the system will not start leaves its share to the others.
        try {
            for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
        } catch (const std::system_error&) {}
        work();
    }
    return results;
}

// fusefat gives a renamed file the present time: the file keeps its own.
// A volume seen to keep it is not asked again.
void PosixFileSystem::KeepTimes(const std::string& path, const struct stat& before, Refused& refused) {
    const auto after = Status(path);
    if (!after) return;
    if (after->st_mtim.tv_sec == before.st_mtim.tv_sec && after->st_mtim.tv_nsec == before.st_mtim.tv_nsec) {
        refused.keepsTime = true;
        return;
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    const At at = Where(path);
    utimensat(at.fd, at.name, times, AT_SYMLINK_NOFOLLOW);
}

TExchange PosixFileSystem::ExchangeEntries(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
    const At x = Where(a);
    const At y = Where(b);
    if (renameat2(x.fd, x.name, y.fd, y.name, RENAME_EXCHANGE) == 0) return TExchange::Exchanged;
    lastError_ = errno;
    // NFS, FAT and many FUSE file systems answer EINVAL.
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? TExchange::Unsupported
                                                                     : TExchange::Failed;
#else
    (void)a;
    (void)b;
    return TExchange::Unsupported;
#endif
}

bool PosixFileSystem::ReplaceEntry(const std::string& from, const std::string& to) {
    if (!IsEntryName(FinalName(to))) return Failed(EINVAL);
    const auto source = Status(from);
    const auto target = Status(to);
    // rename() between two links of one file succeeds and changes nothing.
    const At a = Where(from);
    const At b = Where(to);
    if (source && target && source->st_dev == target->st_dev && source->st_ino == target->st_ino)
        return unlinkat(a.fd, a.name, 0) == 0 || Failed();
    return renameat(a.fd, a.name, b.fd, b.name) == 0 || Failed();
}

bool PosixFileSystem::DeleteEntry(const std::string& path) {
    const At at = Where(path);
    return unlinkat(at.fd, at.name, 0) == 0 || Failed();
}

std::optional<std::uint32_t> PosixFileSystem::ReadAttributes(const std::string& path) {
    const auto st = Status(path);
    if (!st) return std::nullopt;
    return AttributesOf(*st, FinalName(path));
}

bool PosixFileSystem::WriteAttributes(const std::string& path, std::uint32_t attributes) {
    const auto st = Status(path);
    if (!st) return Failed();
    if (S_ISLNK(st->st_mode)) return true; // a link's own mode means nothing
    const mode_t mode = st->st_mode & 07777;
    const mode_t wanted = (attributes & faReadOnly) ? (mode & ~mode_t{0222}) : (mode | mode_t{S_IWUSR});
    return wanted == mode || ChangeMode(path, wanted, 0222);
}

// chmod, then a look: FAT, exFAT and ntfs-3g accept any mode and keep none.
// Only the bits of `checked` are compared, as the system may drop others
// (set-group-ID) on its own.
bool PosixFileSystem::ChangeMode(const std::string& path, mode_t mode, mode_t checked) {
    const At at = Where(path);
    if (fchmodat(at.fd, at.name, mode, 0) != 0) return Failed();
    const auto after = Status(path);
    if (!after) return Failed();
    return (after->st_mode & checked) == (mode & checked) || Failed(EOPNOTSUPP);
}

std::optional<FileTime> PosixFileSystem::ReadModifiedTime(const std::string& path) {
    const auto st = Status(path);
    if (!st) return std::nullopt;
    return ModifiedOf(*st);
}

// The access time is given as it is rather than left out: exfat-fuse and
// fusefat drop a change whose access time is UTIME_OMIT. The time is read
// back, since such volumes may also keep nothing and say nothing; a volume's
// own steps (FAT's 2 seconds) are no failure.
bool PosixFileSystem::WriteModifiedTime(const std::string& path, FileTime time) {
    const auto st = Status(path);
    if (!st) return Failed();
    timespec times[2];
    times[0] = st->st_atim;
    times[1].tv_sec = static_cast<time_t>(time.seconds);
    times[1].tv_nsec = time.nanoseconds;
    const At at = Where(path);
    if (utimensat(at.fd, at.name, times, AT_SYMLINK_NOFOLLOW) != 0) return Failed();
    const auto after = Status(path);
    if (!after) return Failed();
    constexpr std::int64_t kCoarsestStep = 2'000'000'000;
    const FileTime kept = ModifiedOf(*after);
    const std::int64_t apart =
        (kept.seconds - time.seconds) * 1'000'000'000 + (kept.nanoseconds - time.nanoseconds);
    return (apart > -kCoarsestStep && apart < kCoarsestStep) || Failed(EOPNOTSUPP);
}

bool PosixFileSystem::ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) {
    return ForEachEntry(folder,
                        [&](int fd, const dirent& e, std::string_view name) {
                            struct stat st {};
                            if (fstatat(fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                                return; // gone meanwhile
                            onEntry(DirEntry{std::string(name), S_ISDIR(st.st_mode),
                                             static_cast<std::int64_t>(st.st_size), ModifiedOf(st),
                                             AttributesOf(st, name),
                                             static_cast<std::uint32_t>(st.st_mode & 07777), IdOf(st)});
                        }) ||
           Failed();
}

bool PosixFileSystem::ListNameKinds(const std::string& folder,
                                    const std::function<void(std::string_view, bool)>& onEntry) {
    return ForEachEntry(folder,
                        [&](int fd, const dirent& e, std::string_view name) {
                            bool isDirectory = e.d_type == DT_DIR;
                            if (e.d_type == DT_UNKNOWN) {
                                struct stat st {};
                                if (fstatat(fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
                                isDirectory = S_ISDIR(st.st_mode);
                            }
                            onEntry(name, isDirectory);
                        }) ||
           Failed();
}

std::optional<TFileId> PosixFileSystem::FileIdOf(const std::string& path) {
    const auto st = Status(path);
    if (!st) return std::nullopt;
    return IdOf(*st);
}

// The listing's inode numbers, with the folder's device: one stat in all.
bool PosixFileSystem::ListIds(const std::string& folder,
                              const std::function<void(std::string_view, bool, TFileId)>& onEntry) {
    struct stat top {};
    if (stat(folder.c_str(), &top) != 0) return Failed();
    const auto device = static_cast<std::uint64_t>(top.st_dev);
    return ForEachEntry(folder,
                        [&](int fd, const dirent& e, std::string_view name) {
                            bool isDirectory = e.d_type == DT_DIR;
                            TFileId id{device, static_cast<std::uint64_t>(e.d_ino)};
                            if (e.d_type == DT_UNKNOWN || isDirectory) {
                                struct stat st {};
                                if (fstatat(fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
                                isDirectory = S_ISDIR(st.st_mode);
                                id = IdOf(st);
                            }
                            onEntry(name, isDirectory, id);
                        }) ||
           Failed();
}

std::optional<FileTime> PosixFileSystem::BirthTime(const std::string& path) {
#ifdef STATX_BTIME
    struct statx st {};
    const At at = Where(path);
    // statx can succeed without a birth time; only the returned mask tells whether the field was
    // filled.
    if (statx(at.fd, at.name, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 || (st.stx_mask & STATX_BTIME) == 0)
        return std::nullopt;
    return FileTime{static_cast<std::int64_t>(st.stx_btime.tv_sec),
                    static_cast<std::int32_t>(st.stx_btime.tv_nsec)};
#else
    (void)path;
    return std::nullopt;
#endif
}

std::optional<std::uint32_t> PosixFileSystem::ReadMode(const std::string& path) {
    const auto st = Status(path);
    if (!st) return std::nullopt;
    return static_cast<std::uint32_t>(st->st_mode & 07777);
}

bool PosixFileSystem::WriteMode(const std::string& path, std::uint32_t mode) {
    const auto st = Status(path);
    if (!st) return Failed();
    if (S_ISLNK(st->st_mode)) return true;
    const auto wanted = static_cast<mode_t>(mode & 07777);
    return (st->st_mode & 07777) == wanted || ChangeMode(path, wanted, 0777);
}

std::string PosixFileSystem::StoredName(std::string name) const {
    // Drops the dots at the end: "a.txt.." gives "a.txt", and a name made only of dots gives an
    // empty one, which IsValidName refuses.
    const auto last = name.find_last_not_of('.');
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name;
}

bool PosixFileSystem::IsValidName(std::string_view name) const {
    // The limit counts bytes, not characters, so a name in UTF-8 may reach it with far fewer
    // letters.
    if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;
    // One pass for both bytes: names are short, and this is asked several times a file.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

std::string PosixFileSystem::JoinPath(std::string_view folder, std::string_view name) const {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    // The slash is added unconditionally. A folder passed with its own slash, "/a/" and "b", gives
    // "/a//b", which Where does not match to a pin on "/a".
    path.append(folder).append(1, '/').append(name);
    return path;
}

std::unique_ptr<IFileSystem> MakeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

} // namespace yotsubane
