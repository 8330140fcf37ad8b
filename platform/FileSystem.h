// SPDX-License-Identifier: MIT
#pragma once
// The file-system operations that the engine and the listing need, behind one
// interface so that tests can inject faults and Windows can have its own layer.
// Paths and names are UTF-8 byte strings. Names avoid the Win32 macro names
// (MoveFile, DeleteFile, ...) so that <windows.h> cannot rewrite them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FileTime.h"

namespace yotsubane {

// Attribute bits, with the values of the Windows file attributes.
inline constexpr std::uint32_t faReadOnly = 0x01;
inline constexpr std::uint32_t faHidden = 0x02;
inline constexpr std::uint32_t faSysFile = 0x04;
inline constexpr std::uint32_t faDirectory = 0x10;
inline constexpr std::uint32_t faArchive = 0x20;
inline constexpr std::uint32_t faNormal = 0x80;

// Which file an entry is, whatever its name: device and inode on POSIX, the
// volume and file index on Windows. Zero when unknown.
struct TFileId {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool Known() const { return device != 0 || file != 0; }
    friend bool operator==(const TFileId&, const TFileId&) = default;
};

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    std::int64_t size = 0;
    FileTime modified;
    std::uint32_t attributes = 0;
    // The permission bits on POSIX (st_mode & 07777), the attributes elsewhere.
    std::uint32_t mode = 0;
    TFileId id;
};

// How a volume checks names.
enum class TNameRules : std::uint8_t {
    Posix,   // any bytes but "/" and NUL, up to 255 bytes
    Windows, // FAT, exFAT, NTFS also when reached from Linux: no \ / : * ? " < > | or
             // control characters, no device names, up to 255 UTF-16 units
};

// Why an operation failed, in the terms a user is told.
enum class TFailure : std::uint8_t {
    None,
    Exists,      // the name is taken
    NotFound,    // the file or folder is not there (a pulled stick, too)
    NameTooLong, // longer than the volume allows
    BadName,     // a character or a name the volume cannot hold
    DiskFull,
    ReadOnly,    // the volume or the file is read-only
    Denied,      // no permission
    Busy,        // in use by another program
    Unsupported, // the volume cannot do this
    Io,          // the device failed
    Other,
    TakenInBatch, // another file of the same batch has taken the name
    // Changed since an undo brought it back, and kept: a redo would have
    // sent it to the trash again.
    EditedSinceUndo,
};

// What the volume of a folder gives, learned once per folder of a batch.
struct TVolumeFacts {
    std::string kind;       // the file system's name as the system reports it
    bool stableIds = true;  // a file keeps its identity through a rename
    bool remote = false;    // a rename is a round trip to a server (NFS, SMB, sshfs ...)
    bool foldsCase = false; // names that differ in ASCII case only are one name
    bool keepsModes = true; // permission bits can be set and stay
    TNameRules names = TNameRules::Posix;
    std::int64_t timeStepNs = 1; // the step of the times it keeps (FAT: 2 s)
    bool renameKeepsTime = true; // false where a rename sets the modification time (fusefat)
};

// Held while a folder is worked on by a handle; see IFileSystem::PinFolder.
class TFolderPin {
public:
    virtual ~TFolderPin() = default;
};

// How an exchange of two names ended.
enum class TExchange : std::uint8_t {
    Exchanged,
    Unsupported, // this file system cannot swap names in one step; nothing changed
    Failed,      // nothing changed
};

// One of several moves made at once, and how it ended.
struct TMoveRequest {
    std::string from;
    std::string to;
};
struct TMoveResult {
    bool moved = false;
    TFailure why = TFailure::None; // when not moved
};

// Told just before a move is made by a hard link and an unlink (where the
// volume cannot rename without replacing): cut off between the two, it
// leaves the file under both names, which only such a record tells from a
// real second name.
class ILinkWatch {
public:
    virtual ~ILinkWatch() = default;
    // False when the record cannot be kept: the move is then not made.
    [[nodiscard]] virtual bool WillLink(const std::string& from, const std::string& to) = 0;
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // True for any entry but a folder (a symlink is an entry of its own).
    [[nodiscard]] virtual bool FileExists(const std::string& path) = 0;
    [[nodiscard]] virtual bool FolderExists(const std::string& path) = 0;
    // Private to the user; fails when anything of that name exists.
    [[nodiscard]] virtual bool MakeFolder(const std::string& path) = 0;
    // Fails unless the folder is empty.
    [[nodiscard]] virtual bool RemoveFolder(const std::string& path) = 0;
    // Never replaces an existing entry. The target's name is taken as given:
    // callers pass names through StoredName first.
    [[nodiscard]] virtual bool MoveEntry(const std::string& from, const std::string& to) = 0;
    // Replaces an existing file at `to` in one step, so that it is lost only
    // when the move succeeds.
    [[nodiscard]] virtual bool ReplaceEntry(const std::string& from, const std::string& to) = 0;
    [[nodiscard]] virtual bool DeleteEntry(const std::string& path) = 0;
    // Gives each of two existing entries the other's name in one step, so
    // that neither is ever without a name.
    [[nodiscard]] virtual TExchange ExchangeEntries(const std::string& /*a*/, const std::string& /*b*/) {
        return TExchange::Unsupported;
    }

    // How many moves into `folder` are worth having in flight at once: 1
    // where a rename is the kernel's alone (a local disk, where a folder's
    // renames take its lock one after another), `wanted` where each is a
    // round trip to a server or a driver.
    [[nodiscard]] virtual int MovesInFlight(const std::string& /*folder*/, int /*wanted*/) { return 1; }
    // Moves that name no place another of them names, each made as
    // MoveEntry makes it, up to `depth` at a time; a result for each, in
    // order. One at a time here: a layer that records or changes moves
    // gives them its own way unless it says how to go side by side.
    [[nodiscard]] virtual std::vector<TMoveResult> MoveEntries(std::span<const TMoveRequest> moves,
                                                               int /*depth*/) {
        std::vector<TMoveResult> results;
        results.reserve(moves.size());
        for (const TMoveRequest& move : moves) {
            const bool moved = MoveEntry(move.from, move.to);
            results.push_back({moved, moved ? TFailure::None : LastFailure()});
        }
        return results;
    }

    // Moves by link are told to `watch` until it is replaced (null: to no
    // one). Only where the platform moves by link.
    virtual void WatchLinks(ILinkWatch* /*watch*/) {}

    // Why the last operation of this object that failed did so; Other when
    // the platform cannot tell.
    virtual TFailure LastFailure() const { return TFailure::Other; }
    // The system's own words for that failure (strerror, FormatMessage), for
    // a reason LastFailure has no name for; empty when it has none.
    virtual std::string LastFailureText() const { return {}; }

    [[nodiscard]] virtual std::optional<std::uint32_t> ReadAttributes(const std::string& path) = 0;
    // Replaces every settable bit by `attributes`; bits the platform cannot
    // keep are ignored.
    [[nodiscard]] virtual bool WriteAttributes(const std::string& path, std::uint32_t attributes) = 0;
    [[nodiscard]] virtual std::optional<FileTime> ReadModifiedTime(const std::string& path) = 0;
    // Sets the last-write time only.
    [[nodiscard]] virtual bool WriteModifiedTime(const std::string& path, FileTime time) = 0;

    // Calls `onEntry` for every entry of the folder but "." and "..", in the
    // order the file system gives. False when the folder cannot be read; the
    // folder is closed also when `onEntry` throws.
    [[nodiscard]] virtual bool ListFolder(const std::string& folder,
                                          const std::function<void(DirEntry&&)>& onEntry) = 0;
    // The same with names and kinds only, where the platform can give them
    // without reading each entry (one pass instead of a check per file).
    [[nodiscard]] virtual bool
    ListNameKinds(const std::string& folder,
                  const std::function<void(std::string_view, bool isDirectory)>& onEntry) {
        return ListFolder(folder, [&](DirEntry&& e) { onEntry(e.name, e.isDirectory); });
    }

    // While the pin lives, entries directly in `folder` are reached through a
    // handle to the folder as it is now, so that a link put in its place later
    // redirects nothing. With `ownNew`, the folder must be a real folder of
    // the user's that no one else can enter (one just made for a batch).
    // Empty when it is not such a folder or cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<TFolderPin> PinFolder(const std::string& /*folder*/,
                                                                bool /*ownNew*/) {
        return std::make_unique<TFolderPin>();
    }
    // The entry itself, never what a link points to; empty when it is not there.
    [[nodiscard]] virtual std::optional<TFileId> FileIdOf(const std::string& /*path*/) {
        return std::nullopt;
    }
    // Names, kinds and identities in one pass where the platform gives them
    // with the listing; entries whose identity is unknown have a zero id.
    [[nodiscard]] virtual bool
    ListIds(const std::string& folder,
            const std::function<void(std::string_view, bool isDirectory, TFileId)>& onEntry) {
        return ListFolder(folder, [&](DirEntry&& e) { onEntry(e.name, e.isDirectory, e.id); });
    }
    // When the entry was made, where the platform keeps that: a file made
    // after a journal began is not one of its files, whatever its number.
    // (Windows needs none: an NTFS file reference carries a sequence number
    // that changes when the number is given again.)
    [[nodiscard]] virtual std::optional<FileTime> BirthTime(const std::string& /*path*/) {
        return std::nullopt;
    }
    // Every permission bit, so that it can be given back exactly: the mode on
    // POSIX, the attributes elsewhere.
    [[nodiscard]] virtual std::optional<std::uint32_t> ReadMode(const std::string& path) {
        return ReadAttributes(path);
    }
    [[nodiscard]] virtual bool WriteMode(const std::string& path, std::uint32_t mode) {
        return WriteAttributes(path, mode);
    }

    // The name under which a new entry called `name` would be stored
    // (Windows drops final dots; this layer does the same everywhere); empty
    // when no new entry can have it (a device name on Windows).
    virtual std::string StoredName(std::string name) const = 0;
    // False for names that cannot be one entry of a folder: empty, ".", "..",
    // holding a separator or NUL, or too long.
    virtual bool IsValidName(std::string_view name) const = 0;
    // Whether a new entry may be given `name` (passed through StoredName):
    // stricter than IsValidName where the volume keeps names of another
    // system's rules, while its files of other names stay files to rename.
    virtual bool CanHoldName(std::string_view name) const { return IsValidName(name); }
    // The folder path joined with a name; the separator is always added.
    virtual std::string JoinPath(std::string_view folder, std::string_view name) const = 0;
    virtual char Separator() const = 0;
    // Whether names that differ only in case are one name here: ASCII case,
    // and on Windows case as the volume folds it.
    virtual bool FoldsCase() const { return false; }
    // What the volume holding `folder` gives. The default is a volume like
    // this platform's own disks.
    virtual TVolumeFacts VolumeOf(const std::string& /*folder*/) {
        TVolumeFacts facts;
        facts.foldsCase = FoldsCase();
        if (facts.foldsCase) facts.names = TNameRules::Windows;
        return facts;
    }
    // One key for every spelling of one folder (case, prefixes, a final
    // separator) where the platform can tell; the path as given by default.
    virtual std::string FolderKey(const std::string& folder) const { return folder; }
};

// Moves by link told to a watch while this lives.
class TLinkWatchScope {
public:
    TLinkWatchScope(IFileSystem& fs, ILinkWatch& watch) : fs_(fs) { fs_.WatchLinks(&watch); }
    ~TLinkWatchScope() { fs_.WatchLinks(nullptr); }
    TLinkWatchScope(const TLinkWatchScope&) = delete;
    TLinkWatchScope& operator=(const TLinkWatchScope&) = delete;

private:
    IFileSystem& fs_;
};

// The file system of the platform the program runs on.
std::unique_ptr<IFileSystem> MakeNativeFileSystem();

} // namespace yotsubane
