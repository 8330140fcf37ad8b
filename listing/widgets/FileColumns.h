// SPDX-License-Identifier: MIT
#pragma once
// Which columns the file list shows, and how wide: what the delegate draws
// and what the model tells assistive technology.

namespace yotsubane {

// What the control's settings say about the columns of an item.
struct TFileColumns {
    int nameWidth = 100;
    int extWidth = 50;
    int sizeWidth = 80;
    int timeWidth = 150;
    int attrWidth = 30;
    bool separateExt = false;
    bool report = true;   // size, time and attributes are shown
    bool preview = false; // the new name follows, in report style only
    int previewWidth = 160;
};

} // namespace yotsubane
