// SPDX-License-Identifier: MIT
#include "PosixVolume.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace yotsubane {
namespace {

// statfs' f_type of the file systems met here.
constexpr long kMsdos = 0x4D44;
constexpr long kExfat = 0x2011BAB0;
constexpr long kNtfs3 = 0x7366746E;
constexpr long kNtfsOld = 0x5346544E;
constexpr long kCifs = 0xFF534D42;
constexpr long kSmb2 = 0xFE534D42;
constexpr long kFuse = 0x65735546;
// File systems whose every rename is a round trip to a server.
constexpr long kNetwork[] = {
    0x6969,     // nfs
    0x517B,     // smb (the old client)
    0x01021997, // 9p
    0x00C36400, // ceph
    0x5346414F, // afs
    0x0BD00BD0, // lustre
};
// Local and network file systems whose files keep their numbers.
constexpr long kStable[] = {
    0xEF53,     // ext2, ext3, ext4
    0x58465342, // xfs
    0x9123683E, // btrfs
    0x01021994, // tmpfs
    0x858458F6, // ramfs
    0xF2F52010, // f2fs
    0x2FC12FC1, // zfs
    0xCA451A4E, // bcachefs
    0x6969,     // nfs
    0x794C7630, // overlayfs on one of the above
};

constexpr std::int64_t kNanosecond = 1;
constexpr std::int64_t kFatStep = 2'000'000'000;
constexpr std::int64_t kExfatStep = 10'000'000;
constexpr std::int64_t kNtfsStep = 100;
constexpr std::int64_t kSftpStep = 1'000'000'000;

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool HasOption(std::string_view options, std::string_view option) {
    std::size_t at = 0;
    while (at <= options.size()) {
        const std::size_t end = std::min(options.find(',', at), options.size());
        if (options.substr(at, end - at) == option) return true;
        at = end + 1;
    }
    return false;
}

TVolumeFacts Windows(std::string kind, bool stableIds, bool foldsCase, std::int64_t step) {
    TVolumeFacts f;
    f.kind = std::move(kind);
    f.stableIds = stableIds;
    f.foldsCase = foldsCase;
    f.keepsModes = false;
    f.names = TNameRules::Windows;
    f.timeStepNs = step;
    return f;
}

// What a FUSE driver serves from a device or an image: the udev database
// knows it for a block device (readable by every user), else its boot sector
// tells, where it can be read.
std::string FormatOfSource(const std::string& source) {
    struct stat st {};
    if (source.empty() || source.front() != '/' || stat(source.c_str(), &st) != 0) return {};
    if (S_ISBLK(st.st_mode)) {
        std::ifstream udev("/run/udev/data/b" + std::to_string(major(st.st_rdev)) + ":" +
                           std::to_string(minor(st.st_rdev)));
        std::string line;
        while (std::getline(udev, line))
            if (line.rfind("E:ID_FS_TYPE=", 0) == 0) return line.substr(13);
    }
    if (!S_ISBLK(st.st_mode) && !S_ISREG(st.st_mode)) return {};
    std::ifstream device(source, std::ios::binary);
    char sector[512] = {};
    if (!device.read(sector, sizeof sector)) return {};
    const std::string_view boot(sector, sizeof sector);
    if (boot.substr(3, 8) == "EXFAT   ") return "exfat";
    if (boot.substr(3, 8) == "NTFS    ") return "ntfs";
    if (boot.substr(82, 5) == "FAT32" || boot.substr(54, 3) == "FAT") return "vfat";
    return {};
}

// Through FUSE the type names the driver ("fuse.sshfs"); a driver of a
// device or an image shows as "fuse" or "fuseblk" and its format is looked
// for. No FUSE driver is trusted to keep numbers through a rename.
TVolumeFacts FuseFacts(const TMountType& mount) {
    const std::string& t = mount.type;
    const bool served = t == "fuseblk" || t == "fuse";
    const std::string format = served ? FormatOfSource(mount.source) : t;
    if (Has(format, "exfat")) return Windows(t, false, true, kExfatStep);
    if (Has(format, "ntfs")) return Windows(t, false, false, kNtfsStep);
    if (Has(format, "fat")) {
        TVolumeFacts fat = Windows(t, false, true, kFatStep);
        // fusefat gives a renamed file the present time.
        fat.renameKeepsTime = !Has(t, "fusefat");
        return fat;
    }
    // The block devices people mount through FUSE hold Windows' formats.
    if (t == "fuseblk") return Windows(t, false, false, kNtfsStep);
    TVolumeFacts f;
    f.kind = t.empty() ? "fuse" : t;
    f.stableIds = false;
    // A driver of no disk format serves a share or a store elsewhere
    // (sshfs, rclone, s3fs): every call goes to it and on to its server.
    f.remote = true;
    f.timeStepNs = Has(t, "sshfs") ? kSftpStep : kNanosecond;
    return f;
}

std::string SwappedCase(std::string_view name) {
    std::string swapped(name);
    for (char& c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return swapped;
}

bool HasLetter(std::string_view name) {
    for (const char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The first name of the folder with a letter in it.
std::optional<std::string> FirstLettered(const std::string& folder) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    while (const dirent* e = readdir(dir.get()))
        if (HasLetter(e->d_name)) return std::string(e->d_name);
    return std::nullopt;
}

bool Lists(const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return false;
    while (const dirent* e = readdir(dir.get()))
        if (name == e->d_name) return true;
    return false;
}

// Whether `name` of `folder`, in the other case, reaches an entry that the
// folder does not list: then the volume folds case. Empty when the folder
// has no such name to ask with.
std::optional<bool> FoldsIn(const std::string& folder, const std::string& name) {
    const std::string swapped = SwappedCase(name);
    struct stat st {};
    if (lstat((folder + "/" + swapped).c_str(), &st) != 0) return false;
    // Found: one entry in two spellings, unless the folder holds both.
    return !Lists(folder, swapped);
}

// Asked with a name already there, never by making one: an entry of the
// folder, else the folder's own name in its parent on the same volume.
std::optional<bool> ProbeFolding(const std::string& folder, dev_t device) {
    if (const auto name = FirstLettered(folder)) return FoldsIn(folder, *name);
    const auto slash = folder.find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
    const std::string own = folder.substr(slash + 1);
    struct stat st {};
    if (!HasLetter(own) || stat(parent.c_str(), &st) != 0 || st.st_dev != device) return std::nullopt;
    return FoldsIn(parent, own);
}

std::string ReadMountInfo() {
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A field of the mount table with its octal escapes (\040 for a blank) undone.
std::string Unescaped(std::string_view field) {
    std::string out;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] == '\\' && k + 3 < field.size()) {
            const std::string_view digits = field.substr(k + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                out.push_back(
                    static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                k += 3;
                continue;
            }
        }
        out.push_back(field[k]);
    }
    return out;
}

} // namespace

TMountType MountOfDevice(std::string_view mountinfo, unsigned major, unsigned minor) {
    const std::string device = std::to_string(major) + ":" + std::to_string(minor);
    std::istringstream lines{std::string(mountinfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, dev;
        fields >> id >> parent >> dev;
        if (dev != device) continue;
        const auto dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream tail(line.substr(dash + 3));
        TMountType mount;
        tail >> mount.type >> mount.source >> mount.options;
        mount.source = Unescaped(mount.source);
        return mount;
    }
    return {};
}

TVolumeFacts FactsOfType(long magic, const TMountType& mount) {
    switch (magic) {
    case kMsdos: return Windows(mount.type.empty() ? "vfat" : mount.type, false, true, kFatStep);
    case kExfat: return Windows("exfat", false, true, kExfatStep);
    case kNtfs3:
    case kNtfsOld: return Windows("ntfs", true, HasOption(mount.options, "nocase"), kNtfsStep);
    case kCifs:
    case kSmb2: {
        TVolumeFacts smb = Windows(mount.type.empty() ? "cifs" : mount.type, false, true, kNtfsStep);
        smb.remote = true;
        return smb;
    }
    case kFuse: return FuseFacts(mount);
    default: break;
    }
    TVolumeFacts f;
    f.kind = mount.type;
    f.stableIds = false;
    for (const long stable : kStable)
        if (magic == stable) f.stableIds = true;
    for (const long network : kNetwork)
        if (magic == network) f.remote = true;
    return f;
}

bool IsRemoteVolume(const std::string& folder) {
    struct statfs fs {};
    struct stat st {};
    if (statfs(folder.c_str(), &fs) != 0 || stat(folder.c_str(), &st) != 0) return false;
    const long magic = static_cast<long>(fs.f_type);
    // Only FUSE needs the mount table: its type alone says nothing of the driver.
    const TMountType mount =
        magic == kFuse ? MountOfDevice(ReadMountInfo(), major(st.st_dev), minor(st.st_dev)) : TMountType{};
    return FactsOfType(magic, mount).remote;
}

TVolumeFacts LearnPosixVolume(const std::string& folder) {
    struct statfs fs {};
    struct stat st {};
    if (statfs(folder.c_str(), &fs) != 0 || stat(folder.c_str(), &st) != 0) return {};
    const TMountType mount = MountOfDevice(ReadMountInfo(), major(st.st_dev), minor(st.st_dev));
    TVolumeFacts facts = FactsOfType(static_cast<long>(fs.f_type), mount);
    // The probe rules over the type: ntfs-3g and Samba may go either way,
    // and so may an ext4 folder with case folding on.
    if (const auto folds = ProbeFolding(folder, st.st_dev)) facts.foldsCase = *folds;
    return facts;
}

} // namespace yotsubane
