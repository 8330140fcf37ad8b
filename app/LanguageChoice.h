// SPDX-License-Identifier: MIT
#pragma once
// Which language the program speaks, chosen once at start-up. Free of Qt, so
// that the command line can make the same choice.

#include <functional>
#include <optional>
#include <string>

#include "platform/Messages.h"

namespace yotsubane {

using TLanguage = Language;

// An environment variable's value; nothing when it is unset or empty.
using TEnvironment = std::function<std::optional<std::string>(const char* name)>;

// YOTSUBANE_LANG=ja|en wins. Then the system's user interface language where
// there is one (Windows), else the core's choice by the environment
// (platform/Messages.h): the first set of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES, LANG, Japanese when it starts with "ja", English
// otherwise, also for "C", "POSIX" and none.
TLanguage ChooseLanguage(const TEnvironment& env, std::optional<TLanguage> systemLanguage);

// The choice for this process: its environment, and on Windows the user's
// interface language.
TLanguage ProgramLanguage();

} // namespace yotsubane
