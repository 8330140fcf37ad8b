// SPDX-License-Identifier: MIT
#include "WinRecycleBin.h"

#include <windows.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "WinCom.h"
#include "WinHandle.h"

namespace yotsubane {
namespace {

// Watches the one deletion: refuses it when the shell would not recycle, and
// keeps where the entry went.
class DeletionWatch final : public IFileOperationProgressSink {
public:
    const std::optional<std::wstring>& Place() const { return place_; }

    // A failing return makes the shell drop the deletion. Recycle then sees either a failed
    // PerformOperations or an aborted operation, and reports that nothing was recycled in both
    // cases.
    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        // Without this flag the shell would destroy the entry.
        return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) ? S_OK : E_ABORT;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT result,
                                             IShellItem* created) override {
        // The shell passes the item as it now lies in the Recycle Bin, or null when the entry was
        // deleted outright, so place_ is set only when there is a place to report.
        if (SUCCEEDED(result) && created) place_ = FileSystemPath(*created);
        return S_OK;
    }

    // Hands out the pointer without counting a reference, because AddRef and Release here are
    // stubs that keep no count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IFileOperationProgressSink) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack for longer than the operation that holds it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // A constant above zero tells callers that the object is still alive; nothing is freed here,
    // as the stack frame in Recycle owns the object.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // The interface requires the callbacks from here on. S_OK lets the operation carry on, and
    // none of them touches place_.
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

private:
    // Empty when the item has no file system path. The shell allocates the text, so it is copied
    // and then given back with CoTaskMemFree.
    static std::optional<std::wstring> FileSystemPath(IShellItem& item) {
        PWSTR text = nullptr;
        if (FAILED(item.GetDisplayName(SIGDN_FILESYSPATH, &text)) || !text) return std::nullopt;
        std::wstring path(text);
        CoTaskMemFree(text);
        return path;
    }

    // Stays empty until PostDeleteItem reports a recycled item, so an empty value after the
    // operation means that no place is known.
    std::optional<std::wstring> place_;
};

// Runs one shell operation on one entry and turns every failure into an empty result. COM must
// already be set up on the calling thread, which SendToRecycleBin sees to.
std::optional<std::wstring> Recycle(const std::wstring& path) {
    IFileOperation* rawOperation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&rawOperation))))
        return std::nullopt;
    const ComPtr<IFileOperation> operation(rawOperation);
    IShellItem* rawItem = nullptr;
    if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&rawItem))))
        return std::nullopt;
    const ComPtr<IShellItem> item(rawItem);
    // Declared after the operation and so destroyed before it: once Advise has succeeded, each
    // path must reach Unadvise, or the operation would be left with a pointer to a dead sink.
    DeletionWatch watch;
    DWORD cookie = 0;
    // FOF_NO_UI keeps dialogs away, so nobody is asked before an entry is destroyed; the refusal
    // in PreDeleteItem takes the place of that question. The flags have to be set before
    // PerformOperations.
    if (FAILED(operation->SetOperationFlags(FOF_NO_UI | FOFX_RECYCLEONDELETE | FOF_ALLOWUNDO)) ||
        FAILED(operation->Advise(&watch, &cookie)))
        return std::nullopt;
    // DeleteItem only queues the deletion. PerformOperations carries it out and calls the watch
    // meanwhile, so place_ is settled when it returns.
    const bool performed =
        SUCCEEDED(operation->DeleteItem(item.get(), nullptr)) && SUCCEEDED(operation->PerformOperations());
    // PerformOperations can report success although an item was aborted, so this is asked
    // separately.
    BOOL aborted = FALSE;
    const bool complete = performed && SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && !aborted;
    // Comes before the check of the result, so that a failed operation lets go of the watch too.
    operation->Unadvise(cookie);
    if (!complete) return std::nullopt;
    // May still be empty after a complete operation, when the shell named no new item or the item
    // had no file system path.
    return watch.Place();
}

} // namespace

std::optional<std::wstring> CurrentUserSid() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return std::nullopt;
    const UniqueHandle token(rawToken);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    PWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return std::nullopt;
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// IFileOperation works only in a single-threaded apartment, so the whole operation, with the
// release of its COM objects, runs inside one.
std::optional<std::wstring> SendToRecycleBin(const std::wstring& path) {
    return InSingleThreadedApartment([&] { return Recycle(path); });
}

std::optional<std::wstring> VolumeTopOf(const std::wstring& path) {
    wchar_t volume[MAX_PATH + 1];
    if (!GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1)) return std::nullopt;
    std::wstring folder(volume);
    if (folder.empty()) return std::nullopt;
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

bool ShellRecycles() {
    return InSingleThreadedApartment([] {
        IFileOperation* raw = nullptr;
        if (FAILED(CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&raw))))
            return false;
        const ComPtr<IFileOperation> operation(raw);
        return true;
    });
}

std::optional<std::wstring> RecycleFolderOf(const std::wstring& path) {
    const auto top = VolumeTopOf(path);
    if (!top) return std::nullopt;
    const std::wstring& folder = *top;
    // Only fixed drives keep a Recycle Bin; elsewhere the shell deletes for
    // good, which the watch on the deletion refuses too.
    if (GetDriveTypeW(folder.c_str()) != DRIVE_FIXED) return std::nullopt;
    const auto sid = CurrentUserSid();
    if (!sid) return std::nullopt;
    return folder + L"$Recycle.Bin\\" + *sid;
}

} // namespace yotsubane
