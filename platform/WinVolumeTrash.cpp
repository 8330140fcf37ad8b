// SPDX-License-Identifier: MIT
#include "WinVolumeTrash.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <ctime>
#include <string_view>

#include "JournalFile.h"
#include "Utf8.h"
#include "WinFileSystem.h"
#include "WinPath.h"
#include "WinRecycleBin.h"
#include "WinText.h"

namespace yotsubane {
namespace {

constexpr std::string_view kTopName = ".yotsubane-trash";
constexpr std::string_view kInfoExtension = ".trashinfo";
// Bytes of a name kept in files\: with a numbering and the info file's
// extension it stays within the 255 UTF-16 units of a name.
constexpr std::size_t kMaxKeptName = 200;
// Numbered names tried before a unique one.
constexpr long kNumberedNames = 100;

struct TLocalFree {
    void operator()(void* p) const { LocalFree(p); }
};

std::optional<DWORD> AttributesOf(const std::string& path) {
    const auto wide = ToWinPath(path);
    if (!wide) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return attributes;
}

bool Absent(const std::string& path) {
    const auto wide = ToWinPath(path);
    if (!wide || GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void DeleteFileAt(const std::string& path) {
    if (const auto wide = ToWinPath(path)) DeleteFileW(wide->c_str());
}

// Whether the volume records owners, so that a folder's owner means something.
bool KeepsOwners(const std::wstring& top) {
    DWORD flags = 0;
    return GetVolumeInformationW(top.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_PERSISTENT_ACLS);
}

bool OwnedBy(const std::wstring& path, const std::wstring& sid) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &raw) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, TLocalFree> descriptor(raw);
    PWSTR text = nullptr;
    if (!owner || !ConvertSidToStringSidW(owner, &text)) return false;
    const std::unique_ptr<void, TLocalFree> ownerText(text);
    return sid == text;
}

// A folder of the trash: a real folder, no reparse point that could lead the
// files elsewhere, and the user's where the volume knows owners.
bool IsOwnFolder(const std::string& path, const std::wstring& sid, bool owners) {
    const auto attributes = AttributesOf(path);
    if (!attributes || !(*attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (*attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const auto wide = ToWinPath(path);
    return !owners || (wide && OwnedBy(*wide, sid));
}

// Makes the folder, for the user alone, unless something is there already.
bool MakePrivateFolder(const std::string& path, const std::wstring& sid, bool hidden) {
    const auto wide = ToWinPath(path);
    if (!wide) return false;
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &raw, nullptr))
        return false;
    const std::unique_ptr<void, TLocalFree> descriptor(raw);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), raw, FALSE};
    if (!CreateDirectoryW(wide->c_str(), &security)) return GetLastError() == ERROR_ALREADY_EXISTS;
    if (hidden) SetFileAttributesW(wide->c_str(), FILE_ATTRIBUTE_HIDDEN);
    return true;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string PathLine(const std::string& path) { return "\nPath=" + path + "\n"; }

std::string InfoRecord(const std::string& path) {
    return "[Trash Info]" + PathLine(path) + "DeletionDate=" + DeletionDate() + "\n";
}

// The name cut to kMaxKeptName bytes, not inside a UTF-8 sequence.
std::string Kept(std::string_view name) {
    std::size_t cut = std::min(name.size(), kMaxKeptName);
    while (cut > 0 && !IsCharBoundary(name, cut)) --cut;
    return std::string(name.substr(0, cut));
}

enum class Claim { kMade, kTaken, kFailed };

// The info file, made exclusively, holds its name in files\.
Claim ClaimInfo(const std::string& info, const std::string& record) {
    const auto wide = ToWinPath(info);
    if (!wide) return Claim::kFailed;
    HANDLE file =
        CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? Claim::kTaken : Claim::kFailed;
    DWORD written = 0;
    const bool whole = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) &&
                       written == record.size();
    if (CloseHandle(file) && whole) return Claim::kMade;
    DeleteFileW(wide->c_str()); // a full disk leaves no half record
    return Claim::kFailed;
}

class VolumeFolderTrash : public IVolumeFolderTrash {
public:
    explicit VolumeFolderTrash(TVolumeTopOf topOf) : topOf_(std::move(topOf)), sid_(CurrentUserSid()) {}

    std::optional<std::string> FolderFor(const std::wstring& path) const override {
        const auto top = topOf_(path);
        if (!top || !sid_ || top->empty()) return std::nullopt;
        std::string folder = Narrow(*top);
        if (folder.back() != '\\') folder += '\\';
        return folder + std::string(kTopName) + "\\" + Narrow(*sid_);
    }

    bool Holds(const std::string& trashedPath) const override { return InfoPathOf(trashedPath).has_value(); }

    std::optional<TTrashSlot> Reserve(const std::string& path) override {
        const auto full = ShellPath(path);
        if (!full || Absent(path)) return std::nullopt;
        const auto trash = FolderFor(*full);
        const auto top = topOf_(*full);
        if (!trash || !top || !Ensure(*trash, KeepsOwners(*top))) return std::nullopt;
        const std::string name = Kept(FinalNameOf(path));
        const std::string record = InfoRecord(Narrow(*full));
        for (long attempt = 0;; ++attempt) {
            const std::string candidate = name + Suffix(attempt);
            TTrashSlot slot{*trash + "\\files\\" + candidate,
                            *trash + "\\info\\" + candidate + std::string(kInfoExtension)};
            const Claim claim = ClaimInfo(slot.infoPath, record);
            if (claim == Claim::kFailed) return std::nullopt;
            if (claim == Claim::kTaken) continue;
            if (Absent(slot.filesPath)) return slot;
            const bool taken = AttributesOf(slot.filesPath).has_value();
            DeleteFileAt(slot.infoPath);
            if (!taken) return std::nullopt; // files\ cannot be read
        }
    }

    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        return InfoPathOf(slot.filesPath) == slot.infoPath && AttributesOf(slot.infoPath) &&
               fs_.MoveEntry(path, slot.filesPath);
    }

    // Only while the place is empty: a file that did get there keeps its record.
    void Release(const TTrashSlot& slot) override {
        if (InfoPathOf(slot.filesPath) == slot.infoPath && Absent(slot.filesPath))
            DeleteFileAt(slot.infoPath);
    }

    bool Restore(const std::string& trashedPath, const std::string& path) override {
        const auto info = InfoPathOf(trashedPath);
        if (!info || !fs_.MoveEntry(trashedPath, path)) return false;
        DeleteFileAt(*info);
        return true;
    }

    void Forget(const std::string& trashedPath) override {
        const auto info = InfoPathOf(trashedPath);
        if (info && Absent(trashedPath)) DeleteFileAt(*info);
    }

    // Records naming the file at `path` whose file never came.
    void ForgetUnused(const std::string& path) override {
        const auto full = ShellPath(path);
        const auto trash = full ? FolderFor(*full) : std::nullopt;
        if (!trash || !IsOwnFolder(*trash + "\\info", *sid_, false)) return;
        const std::string line = PathLine(Narrow(*full));
        const std::string info = *trash + "\\info";
        const std::string own = Kept(FinalNameOf(path));
        // Unlisted, an unused record stays; it names no file, and the
        // trash shows none for it.
        (void)fs_.ListNameKinds(info, [&](std::string_view name, bool isDirectory) {
            if (isDirectory || !name.ends_with(kInfoExtension)) return;
            const std::string record = info + "\\" + std::string(name);
            const std::string stem(name.substr(0, name.size() - kInfoExtension.size()));
            const auto text = ReadOwnFile(record);
            // Cut off before its first byte, a record names nothing: one made
            // for this name is taken for this file's.
            const bool ours =
                text && (text->find(line) != std::string::npos || (text->empty() && stem.rfind(own, 0) == 0));
            if (ours && Absent(*trash + "\\files\\" + stem)) DeleteFileAt(record);
        });
    }

private:
    static std::optional<std::wstring> ShellPath(const std::string& path) {
        auto wide = ToWinPath(path);
        if (!wide) return std::nullopt;
        if (wide->starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + wide->substr(8);
        if (wide->starts_with(L"\\\\?\\")) return wide->substr(4);
        return wide;
    }

    // The trash's folders, each made or found the user's own.
    bool Ensure(const std::string& trash, bool owners) const {
        const std::string top(ParentPathOf(trash));
        return MakePrivateFolder(top, *sid_, true) && IsOwnFolder(top, *sid_, owners) &&
               MakePrivateFolder(trash, *sid_, false) && IsOwnFolder(trash, *sid_, owners) &&
               MakePrivateFolder(trash + "\\files", *sid_, false) &&
               IsOwnFolder(trash + "\\files", *sid_, owners) &&
               MakePrivateFolder(trash + "\\info", *sid_, false) &&
               IsOwnFolder(trash + "\\info", *sid_, owners);
    }

    // The info file of an entry of files\ in a trash of this kind; empty for
    // any other path, since a journal read back is not trusted blindly.
    std::optional<std::string> InfoPathOf(std::string_view trashedPath) const {
        const std::string_view name = FinalNameOf(trashedPath);
        const std::string_view files = ParentPathOf(trashedPath);
        const std::string_view user = ParentPathOf(files);
        if (!sid_ || name.empty() || name == "." || name == ".." || FinalNameOf(files) != "files" ||
            !EqualsAsciiNoCase(FinalNameOf(user), Narrow(*sid_)) ||
            !EqualsAsciiNoCase(FinalNameOf(ParentPathOf(user)), kTopName))
            return std::nullopt;
        const std::string info = std::string(user) + "\\info";
        if (!IsOwnFolder(std::string(files), *sid_, false) || !IsOwnFolder(info, *sid_, false))
            return std::nullopt;
        return info + "\\" + std::string(name) + std::string(kInfoExtension);
    }

    // "", then ".2" on, then a suffix no earlier try had.
    std::string Suffix(long attempt) {
        if (attempt == 0) return {};
        if (attempt < kNumberedNames) return "." + std::to_string(attempt + 1);
        return "." + std::to_string(std::time(nullptr)) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++unique_);
    }

    TVolumeTopOf topOf_;
    std::optional<std::wstring> sid_;
    WinFileSystem fs_;
    unsigned long unique_ = 0;
};

} // namespace

std::unique_ptr<IVolumeFolderTrash> MakeVolumeFolderTrash(TVolumeTopOf topOf) {
    return std::make_unique<VolumeFolderTrash>(std::move(topOf));
}

} // namespace yotsubane
