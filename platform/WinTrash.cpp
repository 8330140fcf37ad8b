// SPDX-License-Identifier: MIT
#include "WinTrash.h"

#include <windows.h>

#include <random>
#include <set>
#include <string_view>

#include "Utf8.h"
#include "WinFileSystem.h"
#include "WinPath.h"
#include "WinRecycleBin.h"
#include "WinText.h"
#include "WinVolumeTrash.h"

namespace yotsubane {
namespace {

// Random names tried before a reservation gives up: a clash is already rare.
constexpr int kNameTries = 100;
// A longer extension is left off the name in the Recycle Bin.
constexpr std::size_t kMaxExtension = 64;

bool StartsNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsAsciiNoCase(text.substr(0, start.size()), start);
}

// The info file "$I…" of an entry "$R…" of a user's Recycle Bin folder; empty
// for a path that lies in none, since a journal read back is not trusted blindly.
std::optional<std::string> InfoPathOf(std::string_view trashedPath) {
    const std::string_view name = FinalNameOf(trashedPath);
    const std::string_view folder = ParentPathOf(trashedPath);
    if (name.size() <= 2 || !StartsNoCase(name, "$R") || !StartsNoCase(FinalNameOf(folder), "S-1-") ||
        !EqualsAsciiNoCase(FinalNameOf(ParentPathOf(folder)), "$Recycle.Bin"))
        return std::nullopt;
    return std::string(folder) + "\\$I" + std::string(name.substr(2));
}

// What the shell takes: the full path without the "\\?\" prefix.
std::optional<std::wstring> ShellPathOf(const std::string& path) {
    auto wide = ToWinPath(path);
    if (!wide) return std::nullopt;
    if (wide->starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + wide->substr(8);
    if (wide->starts_with(L"\\\\?\\")) return wide->substr(4);
    return wide;
}

// Absent, as opposed to there or out of sight.
bool Absent(const std::string& path) {
    const auto wide = ToWinPath(path);
    if (!wide) return false;
    if (GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void DeleteFileAt(const std::string& path) {
    if (const auto wide = ToWinPath(path)) DeleteFileW(wide->c_str());
}

// The part of a name that the Recycle Bin keeps on its "$R…" entry.
std::string ExtensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtension) return {};
    return std::string(name.substr(dot));
}

// The Recycle Bin names its entries "$R" and "$I" with six random letters or
// digits and the extension. A file goes there through the shell, under a name
// the shell picks, and is then given the reserved name, so that the journal,
// which holds the reserved name first, finds it. A volume without a Recycle
// Bin, or one whose Recycle Bin the shell refused, has the program's folder.
class RecycleBinTrash : public ITrash {
public:
    explicit RecycleBinTrash(TRecycleBin bin)
        : bin_(std::move(bin)), volume_(bin_.topOf ? MakeVolumeFolderTrash(bin_.topOf) : nullptr) {}

    std::optional<TTrashSlot> Reserve(const std::string& path) override {
        const auto full = ShellPathOf(path);
        if (!full || Absent(path)) return std::nullopt;
        const auto folder = bin_.folderOf(*full);
        if (!folder || Refused(*full)) return volume_ ? volume_->Reserve(path) : std::nullopt;
        const std::string base = Narrow(*folder) + "\\";
        const std::string extension = ExtensionOf(FinalNameOf(path));
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            const std::string stem = RandomStem() + extension;
            TTrashSlot slot{base + "$R" + stem, base + "$I" + stem};
            if (Absent(slot.filesPath) && Absent(slot.infoPath)) return slot;
        }
        return std::nullopt;
    }

    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        if (volume_ && volume_->Holds(slot.filesPath)) return volume_->Commit(slot, path);
        const auto info = InfoPathOf(slot.filesPath);
        const auto full = ShellPathOf(path);
        if (!info || !EqualsAsciiNoCase(*info, slot.infoPath) || !full || !Absent(slot.filesPath) ||
            !Absent(slot.infoPath))
            return false;
        const auto sent = bin_.send(*full);
        if (!sent) {
            // The shell would not recycle here: the file is still at home.
            if (!Absent(path)) NoteRefused(*full);
            return false;
        }
        const std::string shellPath = Narrow(*sent);
        const auto shellInfo = InfoPathOf(shellPath);
        if (shellInfo && EqualsAsciiNoCase(ParentPathOf(shellPath), ParentPathOf(slot.filesPath)) &&
            fs_.MoveEntry(shellPath, slot.filesPath)) {
            if (fs_.MoveEntry(*shellInfo, slot.infoPath)) return true;
            fs_.MoveEntry(slot.filesPath, shellPath);
        }
        // Not at the recorded place: back home, or else left to the Recycle
        // Bin under the shell's name, where the user still finds it.
        if (fs_.MoveEntry(shellPath, path) && shellInfo) DeleteFileAt(*shellInfo);
        return false;
    }

    // A reservation in the Recycle Bin makes nothing: the info file comes
    // with the file.
    void Release(const TTrashSlot& slot) override {
        if (volume_ && volume_->Holds(slot.filesPath)) volume_->Release(slot);
    }

    bool Restore(const std::string& trashedPath, const std::string& path) override {
        if (volume_ && volume_->Holds(trashedPath)) return volume_->Restore(trashedPath, path);
        const auto info = InfoPathOf(trashedPath);
        if (!info || !fs_.MoveEntry(trashedPath, path)) return false;
        DeleteFileAt(*info);
        return true;
    }

    void Forget(const std::string& trashedPath) override {
        if (volume_ && volume_->Holds(trashedPath)) return volume_->Forget(trashedPath);
        const auto info = InfoPathOf(trashedPath);
        if (info && Absent(trashedPath)) DeleteFileAt(*info);
    }

    // A run cut off between the shell's move and the naming leaves the file
    // under the shell's name in the same folder.
    std::optional<std::string> SearchFolder(const std::string& trashedPath) override {
        if (!InfoPathOf(trashedPath)) return std::nullopt;
        return std::string(ParentPathOf(trashedPath));
    }

    void ForgetUnused(const std::string& path) override {
        if (volume_) volume_->ForgetUnused(path);
    }

    bool OffersAnotherPlace(const std::string& path) override {
        const auto full = ShellPathOf(path);
        return volume_ && full && Refused(*full);
    }

    // The program's folder where the Recycle Bin is not to be had, told
    // before the shell is tried: one that cannot recycle at all is asked.
    std::optional<std::string> OwnFolderFor(const std::string& path) override {
        const auto full = ShellPathOf(path);
        if (!volume_ || !full) return std::nullopt;
        const bool bin = bin_.folderOf(*full) && !Refused(*full) && (!bin_.recycles || bin_.recycles());
        return bin ? std::nullopt : volume_->FolderFor(*full);
    }

private:
    // Volumes are told apart by their top folder, as the volume compares names.
    std::optional<std::wstring> VolumeKey(const std::wstring& full) const {
        if (!bin_.topOf) return std::nullopt;
        const auto top = bin_.topOf(full);
        if (!top) return std::nullopt;
        return UpperOrdinal(*top);
    }
    bool Refused(const std::wstring& full) const {
        const auto key = VolumeKey(full);
        return key && refused_.count(*key) != 0;
    }
    void NoteRefused(const std::wstring& full) {
        if (const auto key = VolumeKey(full)) refused_.insert(*key);
    }

    std::string RandomStem() {
        static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
        std::string stem;
        for (int i = 0; i < 6; ++i) stem += kLetters[pick(random_)];
        return stem;
    }

    TRecycleBin bin_;
    std::unique_ptr<IVolumeFolderTrash> volume_; // none without bin_.topOf
    std::set<std::wstring> refused_;             // volumes whose Recycle Bin the shell refused
    WinFileSystem fs_;
    std::mt19937_64 random_{std::random_device{}()};
};

} // namespace

std::unique_ptr<ITrash> MakeRecycleBinTrash(TRecycleBin bin) {
    return std::make_unique<RecycleBinTrash>(std::move(bin));
}

std::unique_ptr<ITrash> MakeNativeTrash(std::string) {
    return MakeRecycleBinTrash({SendToRecycleBin, RecycleFolderOf, VolumeTopOf, ShellRecycles});
}

} // namespace yotsubane
