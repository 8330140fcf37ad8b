// SPDX-License-Identifier: MIT
#pragma once
// Title and sentence case without ICU's break iterator for names in the
// scripts most names are written in: ICU's word rules for letters, digits
// and the signs between them, on a table of what ICU says of each
// character, learnt once.

#include <string>

namespace yotsubane {

// `text` (valid UTF-8) cased in place as TIcuTitleCase does; false,
// `text` untouched, where a character needs ICU itself (a case mapping of
// more than one character or with context, a word rule left out here).
bool TitleCasedQuickly(std::string& text, bool sentence, bool smallWords);

} // namespace yotsubane
