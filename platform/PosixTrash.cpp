// SPDX-License-Identifier: MIT
#include "Trash.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "JournalFile.h"
#include "PosixFileSystem.h"

namespace yotsubane {
namespace {

constexpr std::string_view kInfoExtension = ".trashinfo";
// A name in files/ leaves room for its info file's name.
constexpr std::size_t kMaxTrashName = NAME_MAX - kInfoExtension.size();
// Numbered names tried before a unique one: each earlier copy of a name costs
// one probe, so a name trashed thousands of times must not be numbered on.
constexpr long kNumberedNames = 100;

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<struct stat> LinkStatus(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool Absent(const std::string& path) { return !LinkStatus(path) && errno == ENOENT; }

// The device that entries made in `folder` land on, through any links.
std::optional<dev_t> FolderDevice(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return st.st_dev;
}

bool IsFolder(const std::string& path) { return FolderDevice(path).has_value(); }

// A folder of a trash: no link that could lead the files elsewhere, and the
// user's own.
bool IsOwnFolder(const std::string& path) {
    const auto st = LinkStatus(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == getuid();
}

// The nearest folder at or above `path` that exists.
std::string ExistingAncestor(std::string path) {
    while (path != "/" && path != "." && !IsFolder(path)) path = ParentOf(path);
    return path;
}

// The file's absolute path with its folder's links resolved, the name kept.
std::optional<std::string> AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(ParentOf(path).c_str(), resolved)) return std::nullopt;
    return Join(resolved, NameOf(path));
}

// The top of the volume that holds `folder`: its highest folder on `device`.
std::string TopOfVolume(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string parent = ParentOf(folder);
        const auto st = LinkStatus(parent);
        if (!st || st->st_dev != device) break;
        folder = parent;
    }
    return folder;
}

std::string UrlEncoded(const std::string& path) {
    std::string out;
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string InfoRecord(const std::string& recordedPath) {
    return "[Trash Info]\nPath=" + UrlEncoded(recordedPath) + "\nDeletionDate=" + DeletionDate() + "\n";
}

// Folders made for one reservation, removed again unless it is kept, so that
// a trash that cannot take the file leaves nothing behind. rmdir() spares a
// folder that someone else has put something in meanwhile.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) rmdir(it->c_str());
    }

    // Makes the folder unless something is there already.
    bool Make(const std::string& path) {
        if (mkdir(path.c_str(), 0700) == 0) {
            made_.push_back(path);
            return true;
        }
        return errno == EEXIST;
    }
    void Take(MadeFolders& other) {
        made_.insert(made_.end(), other.made_.begin(), other.made_.end());
        other.made_.clear();
    }
    void Keep() { made_.clear(); }

private:
    std::vector<std::string> made_;
};

// `folder` and every missing folder above it; links on the way are followed,
// as the user may keep their data folder elsewhere.
bool MakeFolderTree(MadeFolders& made, const std::string& folder) {
    if (IsFolder(folder)) return true;
    if (folder == "/" || folder == ".") return false;
    return MakeFolderTree(made, ParentOf(folder)) && made.Make(folder) && IsFolder(folder);
}

bool MakeOwnFolder(MadeFolders& made, const std::string& path) {
    return made.Make(path) && IsOwnFolder(path);
}

// The trash folder with its files/ and info/, or nothing made at all.
bool EnsureTrash(MadeFolders& made, const std::string& trash) {
    MadeFolders attempt;
    if (!MakeOwnFolder(attempt, trash) || !MakeOwnFolder(attempt, trash + "/files") ||
        !MakeOwnFolder(attempt, trash + "/info"))
        return false;
    made.Take(attempt);
    return true;
}

// A shared .Trash that the administrator made: a real folder, sticky so that
// no one takes another's folder in it away, and root's (or the user's own).
// Anyone else who owns it could move the user's trashed files away.
bool IsSharedTrash(const std::string& path) {
    const auto st = LinkStatus(path);
    return st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX) &&
           (st->st_uid == 0 || st->st_uid == getuid());
}

// $topdir/.Trash/$uid where the administrator made a shared .Trash, else
// $topdir/.Trash-$uid.
std::optional<std::string> VolumeTrash(MadeFolders& made, const std::string& top) {
    const std::string uid = std::to_string(getuid());
    const std::string shared = Join(top, ".Trash");
    if (IsSharedTrash(shared)) {
        const std::string own = shared + "/" + uid;
        if (EnsureTrash(made, own)) return own;
    }
    const std::string own = Join(top, ".Trash-" + uid);
    if (EnsureTrash(made, own)) return own;
    return std::nullopt;
}

// The name cut so that the suffix still fits, and not inside a UTF-8 sequence.
std::string Fitted(const std::string& name, const std::string& suffix) {
    if (name.size() + suffix.size() <= kMaxTrashName) return name + suffix;
    std::size_t cut = kMaxTrashName - suffix.size();
    for (int back = 0; back < 3 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++back) --cut;
    return name.substr(0, cut) + suffix;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Claim { kMade, kTaken, kFailed };

// The info file, made exclusively, holds its name in files/ against every
// other process that follows the same rule.
Claim ClaimInfo(const std::string& info, const std::string& record) {
    const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST ? Claim::kTaken : Claim::kFailed;
    const bool written = WriteAll(fd, record);
    if (close(fd) == 0 && written) return Claim::kMade;
    unlink(info.c_str()); // a full disk leaves no half record
    return Claim::kFailed;
}

// The info file of an entry in a trash's files/ folder; empty for a path that
// lies in no trash, since a journal read back is not trusted blindly.
std::optional<std::string> InfoPathOf(const std::string& trashedPath) {
    const std::string name = NameOf(trashedPath);
    const std::string files = ParentOf(trashedPath);
    if (name.empty() || name == "." || name == ".." || NameOf(files) != "files") return std::nullopt;
    const std::string info = Join(ParentOf(files), "info");
    if (!IsOwnFolder(files) || !IsOwnFolder(info)) return std::nullopt;
    return info + "/" + name + std::string(kInfoExtension);
}

struct TTrashPlace {
    std::string folder;
    std::string recordedPath; // as the info file has it
};

class FreedesktopTrash : public ITrash {
public:
    explicit FreedesktopTrash(std::string homeTrash) : home_(std::move(homeTrash)) {}

    std::optional<TTrashSlot> Reserve(const std::string& path) override {
        const auto absolute = AbsolutePath(path);
        if (!absolute || !LinkStatus(path) || !fs_.IsValidName(NameOf(*absolute))) return std::nullopt;
        const auto device = FolderDevice(ParentOf(*absolute));
        if (!device) return std::nullopt;
        MadeFolders made;
        const auto place = PlaceFor(made, *absolute, *device);
        if (!place) return std::nullopt;
        auto slot = ReserveIn(place->folder, NameOf(*absolute), InfoRecord(place->recordedPath));
        if (slot) made.Keep();
        return slot;
    }

    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        return InfoPathOf(slot.filesPath) == slot.infoPath && LinkStatus(slot.infoPath) &&
               fs_.MoveEntry(path, slot.filesPath);
    }

    // Only while the place is empty: a file that did get there keeps its record.
    void Release(const TTrashSlot& slot) override {
        if (InfoPathOf(slot.filesPath) == slot.infoPath && Absent(slot.filesPath))
            unlink(slot.infoPath.c_str());
    }

    bool Restore(const std::string& trashedPath, const std::string& path) override {
        const auto info = InfoPathOf(trashedPath);
        if (!info || !fs_.MoveEntry(trashedPath, path)) return false;
        unlink(info->c_str());
        return true;
    }

    void Forget(const std::string& trashedPath) override {
        const auto info = InfoPathOf(trashedPath);
        if (info && Absent(trashedPath)) unlink(info->c_str());
    }

    void ForgetUnused(const std::string& path) override {
        const auto absolute = AbsolutePath(path);
        const auto device = absolute ? FolderDevice(ParentOf(*absolute)) : std::nullopt;
        if (!device) return;
        MadeFolders made; // nothing made here stays
        const auto place = PlaceFor(made, *absolute, *device);
        if (!place) return;
        const std::string line = "\nPath=" + UrlEncoded(place->recordedPath) + "\n";
        const std::string info = place->folder + "/info";
        const std::string own = NameOf(*absolute);
        // Unlisted, an unused record stays; it names no file, and the
        // trash shows none for it.
        (void)fs_.ListNameKinds(info, [&](std::string_view name, bool isDirectory) {
            if (isDirectory || !name.ends_with(kInfoExtension)) return;
            const std::string record = info + "/" + std::string(name);
            const std::string stem(name.substr(0, name.size() - kInfoExtension.size()));
            const auto text = ReadOwnFile(record);
            // Cut off before its first byte, a record names nothing: one made
            // for this name is taken for this file's.
            const bool ours = text && (text->find(line) != std::string::npos ||
                                       (text->empty() && stem.rfind(own.substr(0, 16), 0) == 0));
            if (ours && Absent(place->folder + "/files/" + stem)) unlink(record.c_str());
        });
    }

private:
    // The home trash for a file on its device, else the trash of the file's
    // volume: a move across devices would be a copy, which is not done here.
    std::optional<TTrashPlace> PlaceFor(MadeFolders& made, const std::string& absolute, dev_t device) const {
        if (!home_.empty() && FolderDevice(ExistingAncestor(ParentOf(home_))) == device) {
            if (!MakeFolderTree(made, ParentOf(home_)) || !EnsureTrash(made, home_)) return std::nullopt;
            return TTrashPlace{home_, absolute};
        }
        const std::string top = TopOfVolume(ParentOf(absolute), device);
        auto trash = VolumeTrash(made, top);
        if (!trash) return std::nullopt;
        return TTrashPlace{std::move(*trash), absolute.substr(top == "/" ? 1 : top.size() + 1)};
    }

    std::optional<TTrashSlot> ReserveIn(const std::string& trash, const std::string& name,
                                        const std::string& record) {
        for (long attempt = 0;; ++attempt) {
            const std::string candidate = Fitted(name, Suffix(attempt));
            std::string files = trash;
            files.append("/files/").append(candidate);
            std::string info = trash;
            info.append("/info/").append(candidate).append(kInfoExtension);
            TTrashSlot slot{std::move(files), std::move(info)};
            const Claim claim = ClaimInfo(slot.infoPath, record);
            if (claim == Claim::kFailed) return std::nullopt;
            if (claim == Claim::kTaken) continue;
            if (Absent(slot.filesPath)) return slot;
            const bool taken = LinkStatus(slot.filesPath).has_value();
            unlink(slot.infoPath.c_str());
            if (!taken) return std::nullopt; // files/ cannot be read
            // else a file lies there without its info file
        }
    }

    // "", then ".2" on, then a suffix no earlier try had, so that the search
    // ends while the trash can take new entries.
    std::string Suffix(long attempt) {
        if (attempt == 0) return {};
        if (attempt < kNumberedNames) return "." + std::to_string(attempt + 1);
        return "." + std::to_string(std::time(nullptr)) + "-" + std::to_string(getpid()) + "-" +
               std::to_string(++unique_);
    }

    std::string home_;
    PosixFileSystem fs_;
    unsigned long unique_ = 0;
};

std::string DefaultHomeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/Trash";
}

} // namespace

std::unique_ptr<ITrash> MakeNativeTrash(std::string homeTrash) {
    return std::make_unique<FreedesktopTrash>(homeTrash.empty() ? DefaultHomeTrash() : std::move(homeTrash));
}

} // namespace yotsubane
