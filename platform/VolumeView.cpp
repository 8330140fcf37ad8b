// SPDX-License-Identifier: MIT
#include "VolumeView.h"

#include "WindowsNames.h"

namespace yotsubane {

void TVolumeView::Open(const std::string& folder) {
    if (opened_ && folder == folder_) return;
    facts_ = Inner().VolumeOf(folder);
    folder_ = folder;
    opened_ = true;
}

TVolumeFacts TVolumeView::VolumeOf(const std::string& folder) {
    if (opened_ && folder == folder_) return facts_;
    return Inner().VolumeOf(folder);
}

// Windows drops final dots and blanks and cannot store a device name; the
// volume does the same for it, whoever writes to it.
std::string TVolumeView::StoredName(std::string name) const {
    name = Inner().StoredName(std::move(name));
    return facts_.names == TNameRules::Windows ? WindowsStoredName(std::move(name)) : name;
}

// A file already there under a name Windows cannot open ("a:b" made on NTFS
// from Linux) is still one to rename, to a name it can. Windows counts 255
// UTF-16 units, not bytes: 100 kana are 300 bytes.
bool TVolumeView::IsValidName(std::string_view name) const {
    return Inner().IsValidName(name) || (facts_.names == TNameRules::Windows && IsValidWindowsName(name));
}

bool TVolumeView::CanHoldName(std::string_view name) const {
    return facts_.names == TNameRules::Windows ? IsValidWindowsName(name) : Inner().CanHoldName(name);
}

} // namespace yotsubane
