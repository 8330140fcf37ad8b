// SPDX-License-Identifier: MIT
#include "ColourChoice.h"

#include <string_view>

namespace yotsubane::cli {

bool ColourWanted(ColourWhen when, bool outIsTerminal,
                  const std::function<const char*(const char*)>& environment) {
    if (when != ColourWhen::Auto) return when == ColourWhen::Always;
    const char* noColour = environment("NO_COLOR");
    const char* term = environment("TERM");
    return outIsTerminal && (noColour == nullptr || *noColour == '\0') && term != nullptr &&
           std::string_view(term) != "dumb";
}

bool ColourAfterOption(ColourWhen when, bool automatic) {
    return when == ColourWhen::Auto ? automatic : when == ColourWhen::Always;
}

} // namespace yotsubane::cli
