// SPDX-License-Identifier: MIT
#pragma once
// What the program does before its window exists: its texts in the chosen
// language, and the folder argument kept away from Qt's option parser.

#include <QTranslator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LanguageChoice.h"

namespace yotsubane {

class IFileSystem;

// Qt's Japanese catalogue, installed in the running application, so that
// standard buttons read はい, いいえ, キャンセル. Removed again when the
// returned translator is destroyed; null when the catalogue is missing.
std::unique_ptr<QTranslator> InstallQtTranslation();

// The texts of the language: in Japanese, the window's own source texts and
// Qt's Japanese catalogue; in English, the window's English catalogue and
// Qt's own English texts. The core's texts (the batch's messages and the
// questions it asks) follow the same language. Null when there is nothing to
// install or the catalogue is missing.
std::unique_ptr<QTranslator> InstallTranslation(TLanguage language);

// The command line split before QApplication parses it.
struct TProgramArguments {
    // The first argument when it names an existing folder: taken as written,
    // even when it looks like one of Qt's options ("-reverse").
    std::optional<std::string> folder;
    // The other arguments, program name first and null-terminated, for
    // QApplication, which keeps pointers into them.
    std::vector<char*> forQt;

    int QtArgc() const { return static_cast<int>(forQt.size()) - 1; }
};

TProgramArguments SplitArguments(int argc, char** argv, IFileSystem& fs);

} // namespace yotsubane
