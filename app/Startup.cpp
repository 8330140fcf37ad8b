// SPDX-License-Identifier: MIT
#include "Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace yotsubane {

// Loads translators and divides the command line. Qt keeps only a pointer to an installed
// translator, so the caller must hold the returned owner for as long as the texts are needed.
std::unique_ptr<QTranslator> InstallQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

std::unique_ptr<QTranslator> InstallTranslation(TLanguage language) {
    UseLanguage(language);
    if (language == TLanguage::Japanese) return InstallQtTranslation();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/yotsubane/i18n/yotsubane_en.qm")) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

TProgramArguments SplitArguments(int argc, char** argv, IFileSystem& fs) {
    TProgramArguments split;
    split.forQt.assign(argv, argv + argc);
    if (argc > 1 && fs.FolderExists(argv[1])) {
        split.folder = argv[1];
        // For "prog -reverse -x" and a folder called -reverse, forQt keeps prog and -x. Only the
        // pointer is removed, argv itself stays as it was.
        split.forQt.erase(split.forQt.begin() + 1);
    }
    split.forQt.push_back(nullptr);
    return split;
}

} // namespace yotsubane
