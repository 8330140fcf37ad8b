// SPDX-License-Identifier: MIT
// The window started in each language: its menus, panel, dialogs and status
// bar read in that language, and in English, at the first-start size on a
// desktop of 1024 x 768, no text of the option panel or of the overwrite
// question is cut.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "RecordingMessenger.h"
#include "SmallDesktop.h"
#include "StartWindow.h"
#include "app/About.h"
#include "app/AskOverwrite.h"
#include "app/ErrorReport.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "app/Startup.h"
#include "app/UndoControl.h"
#include "app/WindowRenameHost.h"
#include "components/ShellEx.h"
#include "engine/History.h"
#include "engine/RenameSettings.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

using test::TempDir;

namespace {

// Looks for a button first and then for a label of that name. If there is neither, the text
// returned names the missing child, so a comparison fails with a readable message and not on a
// null pointer.
QString ChildText(const QWidget& parent, const char* name) {
    const auto* button = parent.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (button) return button->text();
    const auto* label = parent.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// The access keys of the texts that repeat one before them.
QStringList RepeatedKeys(const QStringList& texts) {
    // The first text with a key is kept as the owner and only later ones are returned: of &File,
    // &Edit and &Find, the result is &Find.
    QStringList seen, repeated;
    for (const QString& text : texts) {
        // Empty for a text without an access key, such as that of a menu separator; those are
        // skipped, or they would all count as repeats of each other.
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty()) continue;
        if (seen.contains(key)) repeated << text;
        seen << key;
    }
    return repeated;
}

// Every check, text and number the window's controls hold, by name.
QStringList OptionStates(const QWidget& w) {
    QStringList states;
    for (const QAbstractButton* button : w.findChildren<QAbstractButton*>())
        if (button->isCheckable())
            states << button->objectName() + QLatin1Char('=') + QString::number(button->isChecked());
    for (const QLineEdit* edit : w.findChildren<QLineEdit*>())
        states << edit->objectName() + QLatin1Char('=') + edit->text();
    return states;
}

// Keeps the & marks, which both the comparison of texts and the search for repeated keys need.
QStringList MenuTitles(const TfrmMain& w) {
    QStringList titles;
    for (const QAction* action : w.menuBar()->actions()) titles << action->text();
    return titles;
}

} // namespace

class LanguageWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    RecordingMessenger* messenger_ = nullptr;

    // The window as the program starts it with YOTSUBANE_LANG set.
    std::unique_ptr<TfrmMain> Start(const QByteArray& language, const TempDir& dir,
                                    std::unique_ptr<QTranslator>& texts) {
        qputenv("YOTSUBANE_LANG", language);
        texts = InstallTranslation(ProgramLanguage());
        errors_.clear();
        TStartup startup;
        startup.args = {dir.Path()};
        auto messenger = std::make_unique<RecordingMessenger>(errors_);
        messenger_ = messenger.get();
        startup.messenger = std::move(messenger);
        return StartWindow(*fs_, std::move(startup));
    }
    static bool Show(TfrmMain& w) {
        w.show();
        return QTest::qWaitForWindowExposed(&w) && QTest::qWaitFor([&] { return !w.Preview().Busy(); });
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, so a language set by one test does
    // not reach the next, even when that test failed halfway.
    void cleanup() { qputenv("YOTSUBANE_LANG", "ja"); }

    void theWindowSpeaksTheChosenLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Japanese")
            << QByteArray("ja")
            << QStringList{"ファイル(&F)|編集(&E)|ソート(&S)|プリセット(&P)|表示(&V)|ヘルプ(&H)",
                           "連番(&S)",
                           "置換(&R)",
                           "正規表現(&X)",
                           "タイムスタンプ変更(&M)",
                           "文字種変換(&K)",
                           "全てはい",
                           "全ていいえ",
                           "上書き確認",
                           "バージョン情報",
                           "3 個のファイル",
                           "1 個のファイル"};
        QTest::newRow("English") << QByteArray("en")
                                 << QStringList{"&File|&Edit|&Sort|&Presets|&View|&Help",
                                                "&Sequence",
                                                "&Replace",
                                                "Re&gex",
                                                "Ti&mestamp",
                                                "Con&versions",
                                                "Yes to all",
                                                "No to all",
                                                "Confirm overwrite",
                                                "About",
                                                "3 files",
                                                "1 file"};
    }
    void theWindowSpeaksTheChosenLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, texts);
        TempDir dir;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(dir / name, "x");
        std::unique_ptr<QTranslator> translation;
        auto w = Start(language, dir, translation);
        QVERIFY(errors_.isEmpty());
        const TfrmAskOverwrite ask(w.get());
        const TShellEx shell;
        const TAboutBox about(shell, w.get());
        const QStringList shown{MenuTitles(*w).join(QLatin1Char('|')),
                                ChildText(w->Options(), "chkSeq"),
                                ChildText(w->Options(), "chkReplace"),
                                ChildText(w->Options(), "chkRegex"),
                                ChildText(w->Options(), "chkTimestamp"),
                                ChildText(w->Options(), "btnConversions"),
                                ChildText(ask, "Button3"),
                                ChildText(ask, "Button4"),
                                ask.windowTitle(),
                                about.windowTitle(),
                                w->StatusText(0),
                                TfrmMain::tr("%n 個のファイル", nullptr, 1)};
        QCOMPARE(shown, texts);
    }

    // The error list after a batch: its headings and the count of the lines
    // it leaves out, in the window's language.
    void theErrorListSpeaksTheChosenLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Japanese") << QByteArray("ja")
                                  << QStringList{"次のファイルはリネームできませんでした。", "ほか 1 件",
                                                 "次のファイルは時刻・属性を変更できませんでした。"};
        QTest::newRow("English") << QByteArray("en")
                                 << QStringList{
                                        "These files could not be renamed.", "and 1 more",
                                        "The time or attributes of these files could not be changed."};
    }
    void theErrorListSpeaksTheChosenLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, texts);
        TempDir dir;
        std::unique_ptr<QTranslator> translation;
        auto w = Start(language, dir, translation);
        QStringList failed;
        for (int i = 0; i < 21; ++i) failed << QStringLiteral("f%1 → g%1").arg(i);
        const QStringList lines =
            FailedFilesReport(failed, {QStringLiteral("h: x")}).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 25);
        QCOMPARE((QStringList{lines[0], lines[21], lines[23]}), texts);
        QCOMPARE(lines[20], QStringLiteral("f19 → g19"));
    }

    // The questions the batch asks come from the core, in the window's
    // language too: the digits question whole, the overwrite question
    // without a Japanese letter in English.
    void theQuestionsSpeakTheChosenLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("digits");
        QTest::newRow("Japanese") << QByteArray("ja")
                                  << QStringLiteral(
                                         "連番の桁数が小さすぎます。最低でも 2桁は必要です。\n\n 2 "
                                         "桁に変更して続行しますか？");
        QTest::newRow("English") << QByteArray("en")
                                 << QStringLiteral(
                                        "The sequence number has too few digits. It needs at least 2 "
                                        "digits.\n\n Change it to 2 digits and go on?");
    }
    void theQuestionsSpeakTheChosenLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QString, digits);
        std::unique_ptr<QTranslator> translation;
        TempDir many;
        for (int i = 10; i < 22; ++i) test::WriteFile(many / ("f" + std::to_string(i) + ".x"), "");
        auto w = Start(language, many, translation);
        TRenameSettings numbering = ClearedRenameSettings();
        numbering.Sequence = true;
        numbering.NumberLength = 1;
        w->Options().Apply(numbering);
        w->mnuExecuteClick(); // answered No
        QCOMPARE(messenger_->questions, QStringList{digits});

        TempDir taken;
        for (const char* name : {"a", "a.x"}) test::WriteFile(taken / name, "x");
        w = Start(language, taken, translation);
        auto* filter = w->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
        filter->setText(QStringLiteral("?"));
        filter->setModified(true);
        w->btnApplyFilterClick();
        TRenameSettings extension = ClearedRenameSettings();
        extension.Extension = true;
        extension.Extention_Value = "x";
        w->Options().Apply(extension);
        w->mnuExecuteClick(); // answered No
        QCOMPARE(messenger_->questions.size(), 1);
        const QString question = messenger_->questions.front();
        QVERIFY2(question.contains(QStringLiteral("a.x")), qPrintable(question));
        const bool japanese =
            std::any_of(question.begin(), question.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        QVERIFY2(japanese == (language == "ja"), qPrintable(question));
    }

    // The undo and redo items count one file as one, and the files-left
    // message names the menu item, in the window's language.
    void theCountsAndTheWaysOnSpeakTheChosenLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("filesLeftEnd");
        QTest::newRow("Japanese") << QByteArray("ja")
                                  << QStringList{"元に戻す(&Z): 連番 1 件", "やり直し(&Y): 連番 2 件"}
                                  << QStringLiteral("先に閉じてください。");
        QTest::newRow("English") << QByteArray("en")
                                 << QStringList{"&Undo: 連番 1 file", "Red&o: 連番 2 files"}
                                 << QStringLiteral("Close any program that uses them first.");
    }
    void theCountsAndTheWaysOnSpeakTheChosenLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QStringList, items);
        QFETCH(QString, filesLeftEnd);
        TempDir dir;
        std::unique_ptr<QTranslator> translation;
        auto w = Start(language, dir, translation);
        THistory history;
        history.entries.resize(2);
        history.entries[0].id = 1;
        history.entries[0].files = 1;
        history.entries[1].id = 2;
        history.entries[1].files = 2;
        history.entries[1].undone = true;
        for (auto& entry : history.entries) entry.summary = "連番";
        const TUndoItems shown = TUndoControl::ItemsFor(history);
        QCOMPARE((QStringList{shown.undo, shown.redo}), items);
        TWindowRenameHost host([](const QString&) {}, *messenger_);
        host.ReportFilesLeft("/f/tmp0000");
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.front().contains(QStringLiteral("/f/tmp0000")), qPrintable(errors_.front()));
        QVERIFY2(errors_.front().endsWith(filesLeftEnd), qPrintable(errors_.front()));
    }

    // Every access key of a menu title opens its menu and changes nothing
    // else, in each language, also where an option carries the same letter.
    void everyMenuKeyOpensItsMenuOnly_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Japanese") << QByteArray("ja");
        QTest::newRow("English") << QByteArray("en");
    }
    void everyMenuKeyOpensItsMenuOnly() {
        QFETCH(QByteArray, language);
        TempDir dir;
        test::WriteFile(dir / "a.txt", "x");
        std::unique_ptr<QTranslator> translation;
        auto w = Start(language, dir, translation);
        QVERIFY(Show(*w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QStringList before = OptionStates(*w);
        int keys = 0;
        for (const QAction* title : w->menuBar()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(title->text());
            if (key.isEmpty() || !title->menu()) continue;
            ++keys;
            w->findChild<QWidget*>(QStringLiteral("edtFilter"))->setFocus();
            QTest::keyClick(w->windowHandle(), Qt::Key(key[0].key()), key[0].keyboardModifiers());
            QWidget* popup = QApplication::activePopupWidget();
            QCOMPARE(popup ? popup->objectName() : QString(), title->menu()->objectName());
            popup->close();
            QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            QCOMPARE(OptionStates(*w), before);
        }
        QCOMPARE(keys, 6);
    }

    // In English no two items of a menu, nor two controls of the option
    // panel, share an access key.
    void theEnglishAccessKeysAreEachOnce() {
        TempDir dir;
        std::unique_ptr<QTranslator> translation;
        auto w = Start("en", dir, translation);
        // Without a translation the texts would stay Japanese and the check would say nothing
        // about English, so a missing one fails here.
        QVERIFY(translation);
        QStringList repeated = RepeatedKeys(MenuTitles(*w));
        // Each menu is checked by itself, since a key may return in another menu. The search goes
        // through all levels, so submenus are included.
        for (const QMenu* menu : w->findChildren<QMenu*>()) {
            QStringList items;
            for (const QAction* action : menu->actions()) items << action->text();
            repeated << RepeatedKeys(items);
        }
        QStringList panel;
        for (const QAbstractButton* button : w->Options().findChildren<QAbstractButton*>())
            panel << button->text();
        // Labels go into the same list as the buttons, because a label's access key competes with
        // theirs in the panel.
        for (const QLabel* label : w->Options().findChildren<QLabel*>()) panel << label->text();
        repeated << RepeatedKeys(panel);
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1String(", "))));
    }

    // Every check box, radio button and label of the option panel as wide
    // as its English text needs, and the panel whole in its box.
    void theEnglishOptionPanelShowsWhole() {
        TempDir dir;
        test::WriteFile(dir / "a.txt", "x");
        std::unique_ptr<QTranslator> translation;
        auto w = Start("en", dir, translation);
        QVERIFY(translation);
        QVERIFY(Show(*w));
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
        const auto& box = *w->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
        QVERIFY(!box.verticalScrollBar()->isVisible());
        QVERIFY(!box.horizontalScrollBar()->isVisible());
        const QWidget* viewport = box.viewport();
        int texts = 0;
        // Collects every text that is too wide, so that one failing run names them all.
        QStringList cut;
        for (const QWidget* control : w->Options().findChildren<QWidget*>()) {
            // Put into the viewport's coordinates, because controls may be nested and their own
            // positions relative to different parents.
            const QRect place(control->mapTo(viewport, QPoint(0, 0)), control->size());
            QVERIFY2(viewport->rect().contains(place), qPrintable(control->objectName()));
            const auto* button = qobject_cast<const QAbstractButton*>(control);
            const auto* label = qobject_cast<const QLabel*>(control);
            // Controls without text, such as input fields, only have their place checked.
            if ((!button || button->text().isEmpty()) && (!label || label->text().isEmpty())) continue;
            ++texts;
            const QString what =
                control->objectName() + QLatin1Char(' ') + (button ? button->text() : label->text());
            if (control->sizeHint().width() > control->width()) cut << what;
        }
        // Guards against an empty pass: if the search found few or no texts, nothing could be
        // reported as cut.
        QVERIFY(texts > 30);
        // The overwrite question's buttons keep the written width of 75.
        const TfrmAskOverwrite ask(w.get());
        // Adds 8 pixels for the button's edges, so at a width of 75 a caption may measure 67 at
        // most.
        for (const QPushButton* button : ask.findChildren<QPushButton*>())
            if (button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width())
                cut << button->text();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    }
};

} // namespace yotsubane

// Takes the place of QTEST_MAIN, because the size checks hold for the small desktop and its font,
// not for whatever screen the test runs on.
int main(int argc, char** argv) {
    return yotsubane::test::RunOnSmallDesktop<yotsubane::LanguageWindowTest>(argc, argv);
}

#include "LanguageWindowTest.moc"
