// SPDX-License-Identifier: MIT
#pragma once
// Runs a window test on a desktop of 1024 x 768 instead of the offscreen
// platform's own screen: the first-start size is judged there.

#include <QApplication>
#include <QTest>
#include <string>

#include "support/TempDir.h"

namespace yotsubane::test {

template <class Test> int RunOnSmallDesktop(int argc, char** argv) {
    const TempDir config;
    const std::string screens = config / "screens.json";
    WriteFile(screens, R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1024, "height": 768}]})");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(screens));
    QApplication app(argc, argv);
    Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

} // namespace yotsubane::test
