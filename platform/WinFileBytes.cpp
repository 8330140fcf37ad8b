// SPDX-License-Identifier: MIT
#include <windows.h>

#include "FileBytes.h"
#include "WinHandle.h"
#include "WinPath.h"

namespace yotsubane {
namespace {

class TWinFileBytes final : public TByteSource {
public:
    TWinFileBytes(UniqueHandle file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t at, void* into, std::size_t n) const override {
        if (at > size_ || n > size_ - at) return false;
        auto* out = static_cast<char*>(into);
        while (n != 0) {
            OVERLAPPED place{};
            place.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
            place.OffsetHigh = static_cast<DWORD>(at >> 32);
            const DWORD wanted = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
            DWORD got = 0;
            if (!ReadFile(file_.get(), out, wanted, &got, &place) || got == 0) return false;
            out += got;
            at += got;
            n -= got;
        }
        return true;
    }

private:
    UniqueHandle file_;
    std::uint64_t size_;
};

} // namespace

std::unique_ptr<TByteSource> OpenFileBytes(const std::string& path) {
    const auto literal = ToLiteralPath(path);
    if (!literal) return nullptr;
    // Others may go on writing, renaming or deleting it meanwhile.
    UniqueHandle file = AdoptHandle(CreateFileW(literal->c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return std::make_unique<TWinFileBytes>(std::move(file), size);
}

} // namespace yotsubane
