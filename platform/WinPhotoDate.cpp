// SPDX-License-Identifier: MIT
// The date taken by the Windows property system, from the photo handlers
// Windows has for the formats it decodes (JPEG, TIFF, PNG, HEIF with its
// extension, raw formats with theirs).

#include <windows.h>
#include <propidl.h>
#include <propsys.h>
#include <shobjidl.h>

#include "ImageDate.h"
#include "WinCom.h"
#include "WinFileTime.h"
#include "WinPath.h"

namespace yotsubane {
namespace {

// System.Photo.DateTaken, spelt out so that no GUID library has to define it.
constexpr PROPERTYKEY kDateTaken = {
    {0x14B81DA1, 0x0135, 0x4D31, {0x96, 0xD9, 0x6C, 0xBF, 0xC9, 0x67, 0x1A, 0x99}}, 36867};

class PropVariant {
public:
    PropVariant() { PropVariantInit(&value_); }
    ~PropVariant() { PropVariantClear(&value_); }
    PropVariant(const PropVariant&) = delete;
    PropVariant& operator=(const PropVariant&) = delete;
    PROPVARIANT* Get() { return &value_; }
    const PROPVARIANT& Value() const { return value_; }

private:
    PROPVARIANT value_;
};

// The shell parses display names, not Win32 literal paths: it takes the
// path without the "\\?\" prefix ("\\?\UNC\" back to "\\").
std::wstring ShellName(std::wstring literal) {
    if (literal.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + literal.substr(8);
    if (literal.rfind(L"\\\\?\\", 0) == 0) return literal.substr(4);
    return literal;
}

std::optional<TPhotoDate> ReadInApartment(const std::wstring& name) {
    IPropertyStore* raw = nullptr;
    if (FAILED(SHGetPropertyStoreFromParsingName(name.c_str(), nullptr, GPS_HANDLERPROPERTIESONLY,
                                                 IID_IPropertyStore, reinterpret_cast<void**>(&raw))) ||
        raw == nullptr)
        return std::nullopt;
    const ComPtr<IPropertyStore> store(raw);
    PropVariant value;
    if (FAILED(store->GetValue(kDateTaken, value.Get())) || value.Value().vt != VT_FILETIME)
        return std::nullopt;
    // Windows turned the photo's wall clock into UTC by this machine's zone;
    // back to local fields by the same zone gives the camera's clock again.
    // The offset the file may tell is not among the properties: none here.
    const FileTime utc = FromFiletime(value.Value().filetime);
    const auto local = ToLocal(utc);
    if (!local) return std::nullopt;
    return TPhotoDate{*local, utc.nanoseconds, std::nullopt};
}

} // namespace

std::optional<TPhotoDate> ReadImageDate(const std::string& path) {
    const auto literal = ToLiteralPath(path);
    if (!literal) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(literal->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    const std::wstring name = ShellName(*literal);
    try {
        return InSingleThreadedApartment([&] { return ReadInApartment(name); });
    } catch (...) {
        return std::nullopt; // a thread that could not start, a bad_alloc
    }
}

} // namespace yotsubane
