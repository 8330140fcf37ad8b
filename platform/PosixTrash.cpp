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

#include "PosixFileSystem.h"

namespace yotsubane {
namespace {

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<dev_t> DeviceOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_dev;
}

// The nearest folder at or above `path` that exists.
std::string ExistingAncestor(std::string path) {
    while (path != "/" && path != "." && !DeviceOf(path)) path = ParentOf(path);
    return path;
}

// The file's absolute path with its folder's links resolved, the name kept.
std::optional<std::string> AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!realpath(ParentOf(path).c_str(), resolved)) return std::nullopt;
    return Join(resolved, NameOf(path));
}

// The top of the volume that holds `folder`.
std::string TopOfVolume(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string parent = ParentOf(folder);
        if (DeviceOf(parent) != device) break;
        folder = parent;
    }
    return folder;
}

std::string UrlEncoded(const std::string& path) {
    std::string out;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                           c == '.' || c == '~';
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
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

bool EnsureFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

bool EnsureTrash(const std::string& trash) {
    return EnsureFolder(trash) && EnsureFolder(trash + "/files") && EnsureFolder(trash + "/info");
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string CandidateName(const std::string& name, int attempt) {
    return attempt == 0 ? name : name + "." + std::to_string(attempt + 1);
}

class FreedesktopTrash : public ITrash {
public:
    explicit FreedesktopTrash(std::string homeTrash) : home_(std::move(homeTrash)) {}

    std::optional<TTrashSlot> Reserve(const std::string& path) override {
        const auto absolute = AbsolutePath(path);
        const auto device = DeviceOf(path);
        if (!absolute || !device) return std::nullopt;
        if (!home_.empty() && DeviceOf(ExistingAncestor(home_)) == device) {
            if (!EnsureTrash(home_)) return std::nullopt;
            return Slot(home_, *absolute, *absolute);
        }
        const std::string top = TopOfVolume(ParentOf(*absolute), *device);
        const auto trash = VolumeTrash(top);
        if (!trash) return std::nullopt;
        const std::string relative = absolute->substr(top == "/" ? 1 : top.size() + 1);
        return Slot(*trash, *absolute, relative);
    }

    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        return fs_.MoveEntry(path, slot.filesPath);
    }

    void Release(const TTrashSlot& slot) override { unlink(slot.infoPath.c_str()); }

    void Forget(const std::string& trashedPath) override {
        const std::string trash = ParentOf(ParentOf(trashedPath));
        unlink((trash + "/info/" + NameOf(trashedPath) + ".trashinfo").c_str());
    }

    bool Restore(const std::string& trashedPath, const std::string& path) override {
        if (!fs_.MoveEntry(trashedPath, path)) return false;
        const std::string trash = ParentOf(ParentOf(trashedPath));
        unlink((trash + "/info/" + NameOf(trashedPath) + ".trashinfo").c_str());
        return true;
    }

private:
    // $topdir/.Trash/$uid where the administrator made a shared .Trash, else
    // $topdir/.Trash-$uid.
    static std::optional<std::string> VolumeTrash(const std::string& top) {
        const std::string uid = std::to_string(getuid());
        const std::string shared = Join(top, ".Trash");
        struct stat st {};
        if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
            const std::string own = shared + "/" + uid;
            if (EnsureTrash(own)) return own;
        }
        const std::string own = Join(top, ".Trash-" + uid);
        if (EnsureTrash(own)) return own;
        return std::nullopt;
    }

    std::optional<TTrashSlot> Slot(const std::string& trash, const std::string& absolute,
                                   const std::string& recordedPath) {
        const std::string name = NameOf(absolute);
        const std::string record = "[Trash Info]\nPath=" + UrlEncoded(recordedPath) +
                                   "\nDeletionDate=" + DeletionDate() + "\n";
        for (int attempt = 0; attempt < 100000; ++attempt) {
            const std::string candidate = CandidateName(name, attempt);
            const std::string info = trash + "/info/" + candidate + ".trashinfo";
            const std::string target = trash + "/files/" + candidate;
            if (DeviceOf(target)) continue;
            const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return std::nullopt;
            }
            const bool written = WriteAll(fd, record) && fsync(fd) == 0;
            close(fd);
            if (written) return TTrashSlot{target, info};
            unlink(info.c_str());
            return std::nullopt;
        }
        return std::nullopt;
    }

    std::string home_;
    PosixFileSystem fs_;
};

std::string DefaultHomeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/Trash";
}

} // namespace

std::optional<std::string> ITrash::MoveToTrash(const std::string& path) {
    const auto slot = Reserve(path);
    if (!slot) return std::nullopt;
    if (Commit(*slot, path)) return slot->filesPath;
    Release(*slot);
    return std::nullopt;
}

std::unique_ptr<ITrash> MakeNativeTrash(std::string homeTrash) {
    return std::make_unique<FreedesktopTrash>(homeTrash.empty() ? DefaultHomeTrash()
                                                                : std::move(homeTrash));
}

} // namespace yotsubane
