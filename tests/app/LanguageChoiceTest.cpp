// SPDX-License-Identifier: MIT
// The language chosen from the environment and the system's language.

#include <QTest>
#include <map>

#include "app/LanguageChoice.h"

namespace yotsubane {

using TVariables = std::map<std::string, std::string>;

// Each row gives a set of variables, a system language and the expected choice, which the test
// turns into a lookup function and an optional for ChooseLanguage. Both are passed in, so the real
// environment of the process plays no part. The rows fix the order: a known YOTSUBANE_LANG, then
// the system's language, then LANGUAGE ahead of LC_ALL, and LC_ALL and LC_MESSAGES each ahead of
// LANG.
class LanguageChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstSetVariableDecides_data() {
        QTest::addColumn<QString>("variables");
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("japanese");
        // Stands for no system language; the test turns a negative number into an empty optional.
        constexpr int none = -1;
        constexpr int ja = static_cast<int>(TLanguage::Japanese);
        constexpr int en = static_cast<int>(TLanguage::English);
        QTest::newRow("nothing set") << "" << none << false;
        QTest::newRow("LANG Japanese") << "LANG=ja_JP.UTF-8" << none << true;
        QTest::newRow("LANG C") << "LANG=C" << none << false;
        QTest::newRow("LANG POSIX") << "LANG=POSIX" << none << false;
        QTest::newRow("LC_ALL before LANG") << "LC_ALL=en_GB.UTF-8 LANG=ja_JP.UTF-8" << none << false;
        QTest::newRow("LC_MESSAGES before LANG") << "LC_MESSAGES=ja_JP LANG=C" << none << true;
        QTest::newRow("LANGUAGE first") << "LANGUAGE=ja:en LC_ALL=C" << none << true;
        QTest::newRow("LANGUAGE's first entry") << "LANGUAGE=en_US:ja LANG=ja_JP.UTF-8" << none << false;
        QTest::newRow("an empty one is unset") << "LANGUAGE= LC_ALL= LANG=ja_JP" << none << true;
        QTest::newRow("asked Japanese") << "YOTSUBANE_LANG=ja LANG=C" << none << true;
        QTest::newRow("asked English") << "YOTSUBANE_LANG=en LANGUAGE=ja" << none << false;
        // An unknown value is passed over and does not force English, so LANG decides.
        QTest::newRow("asked something else") << "YOTSUBANE_LANG=fr LANG=ja_JP" << none << true;
        QTest::newRow("the system before the variables") << "LANG=ja_JP" << en << false;
        QTest::newRow("the system Japanese") << "LANG=C" << ja << true;
        QTest::newRow("asked before the system") << "YOTSUBANE_LANG=ja" << en << true;
    }
    void theFirstSetVariableDecides() {
        QFETCH(QString, variables);
        QFETCH(int, system);
        QFETCH(bool, japanese);
        TVariables set;
        for (const QString& pair : variables.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            // A pair such as LANGUAGE= is stored with an empty value.
            set[pair.left(equals).toStdString()] = pair.mid(equals + 1).toStdString();
        }
        const TEnvironment env = [&set](const char* name) -> std::optional<std::string> {
            const auto found = set.find(name);
            // Reports an empty variable just like a missing one.
            if (found == set.end() || found->second.empty()) return std::nullopt;
            return found->second;
        };
        const auto systemLanguage =
            system < 0 ? std::nullopt : std::optional<TLanguage>(static_cast<TLanguage>(system));
        QCOMPARE(ChooseLanguage(env, systemLanguage) == TLanguage::Japanese, japanese);
    }
};

} // namespace yotsubane

// Needs no display, since no widget is created.
QTEST_GUILESS_MAIN(yotsubane::LanguageChoiceTest)
#include "LanguageChoiceTest.moc"
