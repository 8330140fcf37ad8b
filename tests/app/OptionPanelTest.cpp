// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <random>

#include "RecordingMessenger.h"
#include "StartWindow.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "app/Preview.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"
#include "platform/TextConvert.h"
#include "support/TempDir.h"

namespace yotsubane {

class OptionPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    // One folder for the whole run. The round trip through the settings file uses a file name of
    // its own there, apart from the one that Start passes.
    test::TempDir dir_;

    // A window on its first start: no settings file yet.
    std::unique_ptr<TfrmMain> Start(std::vector<std::string> args = {}) {
        // The messages of an earlier window must not count against this one: some tests compare
        // the whole list or its size.
        errors_.clear();
        TStartup startup;
        startup.args = std::move(args);
        startup.settingsPath = dir_ / "first.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        return StartWindow(*fs_, std::move(startup));
    }
    // Stops the run with the control's name when it is missing or not of type T, where a null
    // pointer would crash without saying which. The default QWidget suits checks of state and
    // geometry that do not care about the class.
    template <typename T = QWidget> static T* Get(TfrmMain& w, const char* name) {
        T* control = w.findChild<T*>(QString::fromLatin1(name));
        if (!control) qFatal("no control %s", name);
        return control;
    }
    static QCheckBox* Box(TfrmMain& w, const char* name) { return Get<QCheckBox>(w, name); }
    // The index follows the order of the group's children: 0 is the fixed date, 1 the relative
    // shift, 2 the date taken. Adding a radio button ahead of these would shift the meaning in all
    // callers.
    static QAbstractButton* TimestampButton(TfrmMain& w, int index) {
        return Get<QGroupBox>(w, "grpTimestamp")->findChildren<QRadioButton*>().at(index);
    }
    // Focus checks need the window to be active, not just visible; QApplication::focusWidget() is
    // null while no window of the program is active.
    static void Show(TfrmMain& w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Gives the focused widget's own name, else its parent's, and an empty string when nothing has
    // the focus.
    static QString Focused() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && !focus->objectName().isEmpty()) return focus->objectName();
        // A radio button of a group stands for its group.
        return focus && focus->parentWidget() ? focus->parentWidget()->objectName() : QString();
    }

    // Replaces the field's text by typing, as a person would.
    static void Type(QSpinBox* spin, const QString& text) {
        // The field must be enabled, or it cannot take the focus. The text is left uncommitted:
        // the focus stays in the field, so a test can look at the state in the middle of typing.
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    }
    // chkAttribute serves as the place to go because it is enabled whatever the other options say.
    static void Leave(TfrmMain& w) { Box(w, "chkAttribute")->setFocus(Qt::TabFocusReason); }
    // A notch of the wheel towards the user, over the middle of `spin`.
    static void WheelDown(QSpinBox* spin) {
        const QPoint centre = spin->rect().center();
        // The middle of a spin box normally belongs to the line edit inside it, and that is where
        // a real wheel event would arrive. The position is then mapped to that widget's
        // coordinates.
        QWidget* under = spin->childAt(centre) ? spin->childAt(centre) : spin;
        const QPointF at = under->mapFrom(spin, QPointF(centre));
        // An angle of 120 is one notch, in eighths of a degree; the negative sign turns it towards
        // the user, which lowers a spin box by one step.
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Qt passes a wheel event on to the parents only when it came from the
        // window system; sendEvent would clear that mark, so it is delivered
        // as QTest delivers mouse events.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QCoreApplication::instance()->notify(under, &wheel);
    }

    // Each control's enabled state as the rules derive it from the marks.
    static void ExpectRules(TfrmMain& w, const QString& context) {
        // Reads the marks from the boxes themselves, so the expectation holds for whatever state
        // the clicks have led to.
        const auto on = [&](const char* name) { return Box(w, name)->isChecked(); };
        const bool s = on("chkSeq"), k = on("chkKeepOrgFileName"), e = on("chkExtension");
        // New base names are in use when numbering is on and the original name is not kept. With
        // numbering off, the original name stays whatever chkKeepOrgFileName says.
        const bool base = s && !k;
        const bool t = on("chkTimestamp");
        const bool absolute = TimestampButton(w, 0)->isChecked();
        // The date taken is shifted as a relative time is.
        const bool relative = TimestampButton(w, 1)->isChecked() || TimestampButton(w, 2)->isChecked();
        // With a new base name and a new extension together, nothing of the old name remains to
        // replace or convert. Example: s on, k off, e on makes base true and replaceable false, so
        // edtBaseFileName is enabled while chkReplace and its fields are not.
        const bool replaceable = !(base && e);
        // A dependent control needs both its group's condition and its own mark: edtBeforeStr is
        // off when chkReplace is unmarked, and also when it is marked but the group is not
        // replaceable.
        const std::pair<const char*, bool> rules[] = {
            {"chkSeq", true},
            {"chkSuffix", true},
            {"chkExtension", true},
            {"chkTimestamp", true},
            {"chkAttribute", true},
            {"chkKeepOrgFileName", s},
            {"edtDigit", s},
            {"edtStartNo", s},
            {"chkAutoUpDigit", s},
            {"edtStep", s},
            {"rdoNumberAfter", s},
            {"rdoNumberBefore", s},
            {"edtBaseFileName", base},
            {"chkPrefix", !base},
            {"edtPrefix", !base && on("chkPrefix")},
            {"edtSuffix", on("chkSuffix")},
            {"chkReplace", replaceable},
            {"chkUpperLower", replaceable},
            {"edtBeforeStr", replaceable && on("chkReplace")},
            {"edtAfterStr", replaceable && on("chkReplace")},
            {"chkRegex", replaceable && on("chkReplace")},
            {"chkReplaceFirst", replaceable && on("chkReplace")},
            {"grpUpperLower", replaceable && on("chkUpperLower")},
            {"edtExtention", e},
            {"grpTimestamp", t},
            {"edtTimestamp", t && absolute},
            {"edtTimestampHour", t && relative},
            {"edtTimestampMin", t && relative},
            {"chkAttrSystem", on("chkAttribute")},
            {"chkAttrHidden", on("chkAttribute")},
            {"chkAttrReadOnly", on("chkAttribute")},
            {"chkAttrArchive", on("chkAttribute")},
        };
        // isEnabled() also takes disabled parents into account, so it does not matter whether the
        // panel switches a control or its container.
        for (const auto& [name, enabled] : rules)
            QVERIFY2(Get(w, name)->isEnabled() == enabled,
                     qPrintable(context + QStringLiteral(": ") + QString::fromLatin1(name)));
    }

private Q_SLOTS:
    void theFirstStart() {
        auto w = Start();
        ExpectRules(*w, QStringLiteral("first start"));
        QVERIFY(Box(*w, "chkSeq")->isChecked());
        QVERIFY(Box(*w, "chkKeepOrgFileName")->isChecked());
        QVERIFY(TimestampButton(*w, 0)->isChecked());
        // The fixed-date mode is chosen but the timestamp option itself is off, so its field is
        // still disabled.
        QVERIFY(!Get(*w, "edtTimestamp")->isEnabled());
        const TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.NumberLength, 6);
        QCOMPARE(s.StartNumber, 0);
        QCOMPARE(s.UpperLowerIndex, 0);
        QCOMPARE(s.TimestampHour, -9);
        // Date, blank and time fill 10 + 1 + 8 = 19 characters, the full length of the masked
        // field.
        QCOMPARE(s.Datetime.size(), std::size_t{19});
    }

    // Random clicks, the same every run: the rules hold after each.
    void theRulesHoldAfterAnyClicks() {
        auto w = Start();
        const char* boxes[] = {"chkSeq",       "chkKeepOrgFileName", "chkPrefix",
                               "chkSuffix",    "chkReplace",         "chkUpperLower",
                               "chkExtension", "chkTimestamp",       "chkAttribute"};
        // The sequence of std::mt19937 for a given seed is fixed by the C++ standard, so a failure
        // at a certain click can be repeated.
        std::mt19937 random(20261220);
        for (int click = 0; click < 400; ++click) {
            // 0 to 8 choose one of the nine boxes and 9 to 11 one of the three radio buttons. A
            // box that is disabled at that moment is passed over, and the rules are checked all
            // the same.
            const auto pick = random() % 12;
            if (pick < 9) {
                QCheckBox* box = Box(*w, boxes[pick]);
                if (box->isEnabled()) box->click();
            } else if (TimestampButton(*w, 0)->isEnabled()) {
                // The first radio button's state stands for all three, since they are enabled
                // together through their group; pick 11 gives index 2, the date taken.
                TimestampButton(*w, static_cast<int>(pick - 9))->click();
            }
            ExpectRules(*w, QStringLiteral("click %1").arg(click));
        }
    }

    // The date name row: its menu's choices and the format asked in a
    // dialog are the settings, shown in short beside the button, on a row of
    // its own between 文字種変換 and the extension.
    void theDateNameRowChoosesFromItsMenu() {
        auto w = Start();
        auto* button = Get<QToolButton>(*w, "btnDateName");
        auto* summary = Get<QLabel>(*w, "lblDateName");
        QCOMPARE(summary->text(), QStringLiteral("しない"));
        QVERIFY(!w->Options().Gather().DateName);
        const auto item = [&](const QString& text) {
            for (QAction* a : button->menu()->actions())
                if (a->text().startsWith(text)) return a;
            qFatal("no menu item");
        };
        struct Case {
            QString item;
            bool on;
            int source;
            QString summary;
        };
        const Case cases[] = {
            {QStringLiteral("撮影日時"), true, kDateFromTaken, QStringLiteral("撮影日時 yyyymmdd_hhnnss")},
            {QStringLiteral("更新日時"), true, kDateFromModified, QStringLiteral("更新日時 yyyymmdd_hhnnss")},
            {QStringLiteral("しない"), false, kDateFromModified, QString()},
        };
        QSignalSpy changed(&w->Options(), &TOptionPanel::Changed);
        for (const Case& c : cases) {
            item(c.item)->trigger();
            const TRenameSettings s = w->Options().Gather();
            QCOMPARE(s.DateName, c.on);
            QCOMPARE(s.DateName_Source, c.source);
            // The summary in short, cut to its room; the tip whole.
            QCOMPARE(summary->toolTip(), c.summary);
            QCOMPARE(summary->text(),
                     c.on ? summary->fontMetrics().elidedText(c.summary.left(2) + c.summary.mid(4),
                                                              Qt::ElideRight, summary->width())
                          : QStringLiteral("しない"));
        }
        QCOMPARE(changed.count(), 3);
        // The dialog shows the format and the fields; cancelled, nothing changes.
        for (const bool accept : {false, true}) {
            QString shown, help;
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shown = dialog->textValue();
                help = dialog->labelText();
                dialog->setTextValue(QStringLiteral("yyyy-mm-dd \"撮影\""));
                accept ? dialog->accept() : dialog->reject();
            });
            item(QStringLiteral("書式"))->trigger();
            QCOMPARE(shown, QStringLiteral("yyyymmdd_hhnnss"));
            QVERIFY(help.contains(QStringLiteral("zzz")) && help.contains(QStringLiteral("nn")));
            QCOMPARE(changed.count(), accept ? 4 : 3);
        }
        QCOMPARE(w->Options().Gather().DateName_Format, std::string("yyyy-mm-dd \"撮影\""));
        item(QStringLiteral("撮影日時"))->trigger();
        QCOMPARE(summary->toolTip(), QStringLiteral("撮影日時 yyyy-mm-dd \"撮影\""));
        const QRect row = button->geometry().united(summary->geometry());
        QVERIFY(row.top() > Get(*w, "btnConversions")->geometry().bottom());
        QVERIFY(row.bottom() < Box(*w, "chkExtension")->geometry().top());
        QVERIFY(summary->geometry().right() < w->Options().width());
    }

    // The new settings go to the settings file and come back from it.
    void theDateSettingsComeBackFromTheFile() {
        struct Case {
            bool dateName;
            int source;
            const char* format;
            bool fromTaken;
        };
        // The third case has the date name off while its source and format still have to come
        // back: settings of an unused option are stored too.
        const Case cases[] = {{true, kDateFromTaken, "yy_mm_dd", true},
                              {true, kDateFromModified, "\"IMG\"yyyymmdd", false},
                              {false, kDateFromModified, "hhnnss", true}};
        for (const Case& c : cases) {
            // The same file serves all the cases, so a later one starts with the values of the one
            // before and must replace them.
            const std::string ini = dir_ / "dates.ini";
            {
                // This first window is closed and destroyed at the end of the block, before the
                // second one reads the file.
                TStartup startup;
                startup.settingsPath = ini;
                startup.messenger = std::make_unique<RecordingMessenger>(errors_);
                auto w = StartWindow(*fs_, std::move(startup));
                TRenameSettings s = w->Options().Gather();
                s.DateName = c.dateName;
                s.DateName_Source = c.source;
                s.DateName_Format = c.format;
                s.Timestamp = true;
                s.TimestampFromTaken = c.fromTaken;
                // The date taken is held as the relative type, 1, plus the TimestampFromTaken
                // flag. The two have to be set together, as the panel's third radio button reports
                // them.
                s.TimestampType = c.fromTaken ? 1 : 0;
                w->Options().Apply(s);
                // Closing the window is what stores the settings; the test does not save them in
                // another way.
                w->close();
            }
            TStartup startup;
            startup.settingsPath = ini;
            startup.messenger = std::make_unique<RecordingMessenger>(errors_);
            auto w = StartWindow(*fs_, std::move(startup));
            const TRenameSettings back = w->Options().Gather();
            QCOMPARE(back.DateName, c.dateName);
            QCOMPARE(back.DateName_Source, c.source);
            QCOMPARE(back.DateName_Format, std::string(c.format));
            QCOMPARE(back.TimestampFromTaken, c.fromTaken);
            // Beyond the gathered value, the third radio button itself must show the mode that was
            // read.
            QCOMPARE(TimestampButton(*w, 2)->isChecked(), c.fromTaken);
        }
    }

    // The third mode of the timestamp: the date field off, the shift on,
    // and the three modes whole in the group, above the date field.
    void theTimestampTakesTheDateTaken() {
        auto w = Start();
        Show(*w);
        Box(*w, "chkTimestamp")->click();
        TimestampButton(*w, 2)->click();
        QVERIFY(!Get(*w, "edtTimestamp")->isEnabled());
        QVERIFY(Get(*w, "edtTimestampHour")->isEnabled() && Get(*w, "edtTimestampMin")->isEnabled());
        TRenameSettings s = w->Options().Gather();
        QVERIFY(s.TimestampFromTaken);
        // The type alone cannot tell a plain shift from a date taken, as both give 1; the flag
        // asked just above does. Going back to the fixed date has to clear the flag as well.
        QCOMPARE(s.TimestampType, 1);
        TimestampButton(*w, 0)->click();
        s = w->Options().Gather();
        QVERIFY(!s.TimestampFromTaken);
        QCOMPARE(s.TimestampType, 0);
        QVERIFY(Get(*w, "edtTimestamp")->isEnabled());
        auto* group = Get<QGroupBox>(*w, "grpTimestamp");
        QVERIFY(group->geometry().right() < w->Options().width());
        for (QRadioButton* radio : group->findChildren<QRadioButton*>()) {
            // A radio button narrower than its size hint would have its text cut off. The next
            // check keeps it inside the group, in the group's own coordinates.
            QVERIFY2(radio->width() >= radio->sizeHint().width(), qPrintable(radio->text()));
            QVERIFY(group->rect().contains(radio->geometry()));
        }
        QVERIFY(group->geometry().bottom() < Get(*w, "pnlTimestamp")->geometry().top());
        QVERIFY(Get(*w, "edtTimestampHour")->geometry().bottom() < Box(*w, "chkAttribute")->geometry().top());
    }

    // The conversions row: its menu's choices are the settings, shown in
    // short beside the button, enabled where the case conversion is, and
    // on a row of its own between the case group and the extension.
    void theConversionsRowChoosesFromItsMenu() {
        auto w = Start();
        auto* button = Get<QToolButton>(*w, "btnConversions");
        auto* summary = Get<QLabel>(*w, "lblConversions");
        QCOMPARE(summary->text(), QStringLiteral("しない"));
        QSignalSpy changed(&w->Options(), &TOptionPanel::Changed);
        const QList<QAction*> items = button->menu()->actions();
        const auto item = [&](const QString& text) {
            for (QAction* a : items)
                if (a->text().startsWith(text)) return a;
            return static_cast<QAction*>(nullptr);
        };
        item(QStringLiteral("NFD"))->trigger();
        item(QStringLiteral("半角に"))->trigger();
        item(QStringLiteral("ひらがなに"))->trigger();
        item(QStringLiteral("大文字/小文字変換を英字以外にも"))->trigger();
        QCOMPARE(changed.count(), 4);
        QCOMPARE(summary->text(), QStringLiteral("NFD 半角 ひら Ü"));
        // The tip names each menu as a caption does, with a full-width colon.
        QCOMPARE(summary->toolTip().section(QLatin1Char('\n'), 0, 1),
                 QStringLiteral("正規化：NFD（分解した形に）\n幅：半角に"));
        TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.Normalization, 2);
        QCOMPARE(s.WidthConversion, 2);
        QCOMPARE(s.KanaConversion, 1);
        QVERIFY(s.UnicodeCase);
        s.Normalization = 1;
        s.WidthConversion = 9; // out of range: the nearest choice
        s.KanaConversion = 0;
        s.UnicodeCase = false;
        w->Options().Apply(s);
        QCOMPARE(summary->text(), QStringLiteral("NFC 半角"));
        const TRenameSettings back = w->Options().Gather();
        QCOMPARE(back.WidthConversion, 2);
        QCOMPARE(back.KanaConversion, 0);
        // Base names with a new extension leave no part to convert.
        s.Sequence = true;
        s.AppendSeq = false;
        s.Extension = true;
        w->Options().Apply(s);
        w->Options().chkSeqClick();
        w->Options().chkExtensionClick();
        QVERIFY(!button->isEnabled() && !summary->isEnabled());
        const QRect row = button->geometry().united(summary->geometry());
        QVERIFY(row.top() > Get(*w, "grpUpperLower")->geometry().bottom());
        QVERIFY(row.bottom() < Get(*w, "chkExtension")->geometry().top());
        QVERIFY(row.right() <= w->Options().width());
    }

    // The text rules of the menu: the width's kinds, the transliteration, the
    // words' case in the case conversion's place (each turns the other off),
    // the small words and the extension; and the conflicts' choice in 編集.
    void theTextRulesComeFromTheMenus() {
        auto w = Start();
        QMenu* menu = Get<QToolButton>(*w, "btnConversions")->menu();
        auto* summary = Get<QLabel>(*w, "lblConversions");
        const auto item = [&](const QString& text) {
            for (QAction* a : menu->actions())
                if (a->text().startsWith(text)) return a;
            return static_cast<QAction*>(nullptr);
        };
        QVERIFY(item(QStringLiteral("全角に")) && item(QStringLiteral("全てを ASCII に")));
        item(QStringLiteral("全角に"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("actWidthKind1"))->trigger(); // 英数字 off
        menu->findChild<QAction*>(QStringLiteral("actWidthKind2"))->trigger(); // 記号 off
        item(QStringLiteral("全てを ASCII に"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("actConvertExtension"))->trigger();
        menu->findChild<QAction*>(QStringLiteral("actTitleSmallWords"))->trigger();
        TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.WidthConversion, 1);
        QCOMPARE(s.WidthKinds, kWidthKana | kWidthSpace);
        QCOMPARE(s.Transliteration, 1);
        QVERIFY(s.ConvertExtension && s.TitleSmallWords);
        QCOMPARE(summary->text(), QStringLiteral("全角 ASCII .ext"));
        QVERIFY(summary->toolTip().contains(QStringLiteral("（カタカナ, スペース）")) ||
                summary->toolTip().contains(QStringLiteral("(カタカナ, スペース)")));

        Box(*w, "chkUpperLower")->setChecked(true);
        item(QStringLiteral("単語ごとに先頭を大文字"))->trigger();
        QVERIFY(!Box(*w, "chkUpperLower")->isChecked());
        s = w->Options().Gather();
        QVERIFY(s.UpperLower);
        QCOMPARE(s.UpperLowerIndex, kCaseTitle);
        Box(*w, "chkUpperLower")->setChecked(true);
        QCOMPARE(w->Options().Gather().UpperLowerIndex, 0); // back to the group's 大文字
        s.UpperLowerIndex = kCaseSentence;
        w->Options().Apply(s);
        QVERIFY(!Box(*w, "chkUpperLower")->isChecked());
        QVERIFY(summary->toolTip().contains(QStringLiteral("文頭だけ大文字")));
        QCOMPARE(w->Options().Gather().UpperLowerIndex, kCaseSentence);

        QMenu* edit = w->findChild<QMenu*>(QStringLiteral("mnuEdit"));
        QAction* numbered = w->findChild<QAction*>(QStringLiteral("mnuNumberConflicts"));
        QVERIFY(edit && numbered && edit->actions().contains(numbered));
        QVERIFY(!w->Options().Gather().NumberConflicts);
        numbered->trigger();
        QVERIFY(w->Options().Gather().NumberConflicts);
        s.NumberConflicts = false;
        s.ConflictFormat = "_%1";
        w->Options().Apply(s);
        QVERIFY(!numbered->isChecked());
        QCOMPARE(w->Options().Gather().ConflictFormat, std::string("_%1"));
    }

    // The conversion menu's headings (正規化, 幅, かな) stand over their
    // choices in every style, drawn as text: the Windows style draws a
    // menu's sections as bare lines, which left two "しない" unexplained.
    void theConversionHeadingsShowInEveryStyle_data() {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void theConversionHeadingsShowInEveryStyle() {
        QFETCH(QString, style);
        const std::unique_ptr<QStyle> drawn(QStyleFactory::create(style));
        QVERIFY(drawn);
        auto w = Start();
        QMenu* menu = Get<QToolButton>(*w, "btnConversions")->menu();
        menu->setStyle(drawn.get());
        menu->popup({0, 0});
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab().toImage();
        const QList<QAction*> items = menu->actions();
        const auto at = [&](const QString& text) {
            for (qsizetype k = 0; k < items.size(); ++k)
                if (items[k]->text() == text) return k;
            return qsizetype{-1};
        };
        const int itemHeight =
            menu->actionGeometry(items[at(QStringLiteral("NFC（合成した形に）"))]).height();
        for (const char* title : {"正規化", "幅", "かな"}) {
            const qsizetype k = at(QString::fromUtf8(title));
            QVERIFY2(k >= 0, title);
            QAction* heading = items[k];
            QVERIFY(!heading->isSeparator() && !heading->isEnabled());
            QVERIFY(k == 0 || items[k - 1]->isSeparator());
            QVERIFY(items[k + 1]->isCheckable() && items[k + 1]->isChecked());
            const QRect place = menu->actionGeometry(heading);
            QCOMPARE(place.height(), itemHeight);
            QSet<QRgb> colours;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x) colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() > 2, title); // more than a line on its ground
        }
        menu->close();
        menu->setStyle(nullptr);
    }

    // 正規表現 sits on the replace group's title row beside 置換, 最初だけ
    // in the row added inside the group, and nothing else of the panel
    // reaches into the grown group.
    void theReplaceGroupHoldsItsAddedRow() {
        auto w = Start();
        QWidget* group = Get(*w, "pnlReplace");
        QWidget* panel = group->parentWidget();
        const QRect inGroup(QPoint(0, 0), group->size());
        QWidget* regex = Get(*w, "chkRegex");
        QWidget* title = Get(*w, "chkReplace");
        // The box belongs to the panel, not to the group it appears on. It therefore shares a
        // coordinate system with the title box, which the comparisons below rely on.
        QCOMPARE(regex->parentWidget(), panel);
        QCOMPARE(regex->y(), title->y());
        QVERIFY(regex->x() >= title->geometry().right());
        QVERIFY(regex->geometry().right() <= group->geometry().right());
        // At least the hinted width, so that the label is not cut off in the space left beside the
        // title.
        QVERIFY(regex->width() >= regex->sizeHint().width());
        // A list, so that another box added to the row gets the same checks by being named here.
        QWidget* row[] = {Get(*w, "chkReplaceFirst")};
        for (QWidget* box : row) {
            QVERIFY(box->width() >= box->sizeHint().width());
            QCOMPARE(box->parentWidget(), group);
            QVERIFY2(inGroup.contains(box->geometry()), qPrintable(box->objectName()));
            // Direct children share the group's coordinates, so their rectangles can be compared
            // as they are; widgets nested deeper could not.
            for (QWidget* other : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(other == box || !other->geometry().intersects(box->geometry()),
                         qPrintable(box->objectName() + QStringLiteral(" / ") + other->objectName()));
        }
        // The title and 正規表現 are meant to lie over the group's edge and are left out. Another
        // widget of the panel that overlaps the group would mean that the rows below were not
        // moved down far enough.
        for (QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(other == group || other == title || other == regex ||
                         !other->geometry().intersects(group->geometry()),
                     qPrintable(other->objectName()));
        // The scroll area shows the panel down to its minimum height; if that were smaller than
        // the last group's bottom, the attributes could not be reached in a low window.
        QVERIFY(panel->minimumHeight() >= Get(*w, "pnlAttribute")->geometry().bottom());
        TRenameSettings s = w->Options().Gather();
        QVERIFY(!s.Replace_Regex && !s.Replace_First);
        // Both marks are set together here; the first start has shown them off, so the values read
        // back can come from Apply alone.
        s.Replace_Regex = s.Replace_First = true;
        w->Options().Apply(s);
        QVERIFY(Box(*w, "chkRegex")->isChecked() && Box(*w, "chkReplaceFirst")->isChecked());
        const TRenameSettings back = w->Options().Gather();
        QVERIFY(back.Replace_Regex && back.Replace_First);
    }

    void focusFollowsTheOptionSwitchedOn() {
        auto w = Start();
        Show(*w);
        // The first start has numbering and the original name both on, so this click switches the
        // original name off and asks for a base name.
        Box(*w, "chkKeepOrgFileName")->click(); // base-name mode
        QCOMPARE(Focused(), QStringLiteral("edtBaseFileName"));
        QVERIFY(!Get(*w, "chkPrefix")->isEnabled());
        Box(*w, "chkExtension")->click();
        QCOMPARE(Focused(), QStringLiteral("edtExtention"));
        QVERIFY(!Get(*w, "chkReplace")->isEnabled());
        // With the extension off again, the original extension is still there to work on, so
        // replacing comes back.
        Box(*w, "chkExtension")->click();
        QVERIFY(Get(*w, "chkReplace")->isEnabled());

        Box(*w, "chkSeq")->click();
        // The place of the focus depends on the mode: the base name while the original name is
        // off, and the digit count after chkKeepOrgFileName is on again, as checked next.
        Box(*w, "chkSeq")->click(); // on again with the own name off
        QCOMPARE(Focused(), QStringLiteral("edtBaseFileName"));
        Box(*w, "chkKeepOrgFileName")->click();
        Box(*w, "chkSeq")->click();
        Box(*w, "chkSeq")->click();
        QCOMPARE(Focused(), QStringLiteral("edtDigit"));

        // Switches on three further options with fields or choices of their own, so that turning
        // numbering off has several places to send the focus to. The prefix field is the expected
        // one.
        for (const char* name : {"chkPrefix", "chkUpperLower", "chkReplace"}) Box(*w, name)->click();
        Box(*w, "chkSeq")->click();
        QCOMPARE(Focused(), QStringLiteral("edtPrefix"));

        Box(*w, "chkTimestamp")->click();
        QCOMPARE(Focused(), QStringLiteral("edtTimestamp"));
        // Changing the mode moves the focus too, from the date field, which is now disabled, to
        // the hours.
        TimestampButton(*w, 1)->click();
        QCOMPARE(Focused(), QStringLiteral("edtTimestampHour"));
        QVERIFY(!Get(*w, "edtTimestamp")->isEnabled());
    }

    void theDateFieldRefusesToBeLeftHalfFilled() {
        auto w = Start();
        Show(*w);
        Box(*w, "chkTimestamp")->click();
        auto* date = Get<QLineEdit>(*w, "edtTimestamp");
        const QString before = date->displayText();
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        // The cursor must be at the start, since typing into a masked field fills the places from
        // the cursor on. The separators are skipped, so 202401 fills the year and the month.
        date->home(false);
        QTest::keyClicks(date, QStringLiteral("202401"));
        QCOMPARE(date->displayText(), QStringLiteral("2024/01/     :  :  "));
        // Trying to leave is what sets off the check. It must report once and bring the focus
        // back.
        Box(*w, "chkAttribute")->setFocus(Qt::TabFocusReason);
        QCOMPARE(errors_,
                 QStringList{QStringLiteral("入力値が不正です。エスケープキーで変更を取り消せます.")});
        QCOMPARE(Focused(), QStringLiteral("edtTimestamp"));
        // "2024/01/" takes eight characters, so position 8 is the first place of the day, the
        // first one still empty.
        QCOMPARE(date->cursorPosition(), 8);
        // Escape must bring back the date from before the typing, as the message promises.
        QTest::keyClick(date, Qt::Key_Escape);
        QCOMPARE(date->displayText(), before);
        // A filled date may be left; a blank first year place and blank time are fine.
        date->setText(QStringLiteral(" 999/01/02"));
        // setText clears the modified flag, so it is set again to make the field treat the text as
        // a user's edit.
        date->setModified(true);
        Box(*w, "chkAttribute")->setFocus(Qt::TabFocusReason);
        QCOMPARE(errors_.size(), 1);
        // The blanks are kept in their places: the text still has 19 characters, with the year's
        // first place and the whole time left empty.
        QCOMPARE(w->Options().Gather().Datetime, std::string(" 999/01/02   :  :  "));
    }

    void spinFieldsKeepTheirLimits() {
        auto w = Start();
        auto* start = Get<QSpinBox>(*w, "edtStartNo");
        start->setValue(5'000'000);
        // A value set by the program is limited to 999999 at once, without passing through the
        // typing rules.
        QCOMPARE(start->value(), 999999);
        auto* hour = Get<QSpinBox>(*w, "edtTimestampHour");
        hour->setValue(-30);
        Get<QSpinBox>(*w, "edtTimestampMin")->setValue(500);
        const TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.TimestampHour, -30);
        // 500 minutes stay 500 and are not turned into hours; negative hours are kept as well.
        QCOMPARE(s.TimestampMin, 500);
        QCOMPARE(s.StartNumber, 999999);
        // Attribute marks are kept, and carried, while the option is off.
        Box(*w, "chkAttribute")->click();
        Box(*w, "chkAttrHidden")->click();
        Box(*w, "chkAttribute")->click();
        QVERIFY(!Get(*w, "chkAttrHidden")->isEnabled());
        QVERIFY(w->Options().Gather().AttrHidden);
    }

    // Typed numbers beyond the limits count as the nearest limit at once and
    // show it when the field is left; the time shifts have no limits.
    void typedNumbersTakeTheNearestLimit() {
        auto w = Start();
        TRenameSettings s = w->Options().Gather();
        // The hour and minute fields take keys just while a relative time is chosen, so this is
        // switched on before the table is run.
        s.Timestamp = true;
        s.TimestampType = 1;
        w->Options().Apply(s);
        Show(*w);
        using S = TRenameSettings;
        const struct {
            const char* field;
            // A pointer to a member lets one loop check a different setting in each row.
            int S::*value;
            const char* typed;
            const char* shownWhileTyping;
            int taken;
        } cases[] = {
            {"edtDigit", &S::NumberLength, "500", "500", 100},
            {"edtDigit", &S::NumberLength, "0", "0", 1},
            {"edtDigit", &S::NumberLength, "", "", 1},
            {"edtDigit", &S::NumberLength, "42", "42", 42},
            {"edtDigit", &S::NumberLength, "1x0", "10", 10},
            {"edtStartNo", &S::StartNumber, "1234567", "1234567", 999999},
            // A seventh digit may be typed, an eighth not.
            {"edtStartNo", &S::StartNumber, "12345678", "1234567", 999999},
            {"edtStartNo", &S::StartNumber, "0", "0", 0},
            {"edtStartNo", &S::StartNumber, "", "", 0},
            {"edtStartNo", &S::StartNumber, "-5", "5", 5},
            {"edtStartNo", &S::StartNumber, "999999", "999999", 999999},
            {"edtStep", &S::NumberStep, "-5", "-5", -5},
            {"edtStep", &S::NumberStep, "1000000", "1000000", 999999},
            {"edtTimestampHour", &S::TimestampHour, "-30", "-30", -30},
            {"edtTimestampHour", &S::TimestampHour, "-", "-", 0},
            {"edtTimestampMin", &S::TimestampMin, "500", "500", 500},
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromLatin1(c.typed);
            const QString label = QString::fromLatin1(c.field) + QStringLiteral(" ") + typed;
            auto* spin = Get<QSpinBox>(*w, c.field);
            // Starts each row from a value that no row expects, so a result left over from the row
            // before, or from this reset, cannot pass.
            spin->setValue(7);
            Type(spin, typed);
            QVERIFY2(spin->text() == QString::fromLatin1(c.shownWhileTyping), qPrintable(label));
            // Read before the field is left: a rename started in the middle of typing must already
            // use the limited number.
            QVERIFY2(w->Options().Gather().*c.value == c.taken, qPrintable(label));
            Leave(*w);
            // Leaving the field replaces the typed text with the number that was counted, so what
            // is shown and what is used agree again.
            QVERIFY2(spin->text() == QString::number(c.taken), qPrintable(label));
            QVERIFY2(spin->value() == c.taken, qPrintable(label));
        }
    }

    // A start number still being typed: the preview and F5 both count from
    // the nearest limit.
    void thePreviewAndTheBatchTakeTheLimitedNumber() {
        test::TempDir folder;
        test::WriteFile(folder / "a.txt", "");
        auto w = Start({folder.Path()});
        // Starts from cleared settings so that numbering is the one change to the name: a.txt
        // keeps its own name with the number added behind it.
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.AppendSeq = true;
        w->Options().Apply(s);
        Show(*w);
        auto* start = Get<QSpinBox>(*w, "edtStartNo");
        Type(start, QStringLiteral("1234567"));
        // The preview is worked out in the background, so the test waits until it is idle. The
        // events processed next deliver results that are still queued for the list.
        QTRY_VERIFY(!w->Preview().Busy());
        QCoreApplication::processEvents();
        QCOMPARE(w->FileList().model()->index(0, 0).data(TFileListModel::PreviewRole).toString(),
                 QStringLiteral("a999999.txt"));
        // Runs while the start field still holds 1234567 and has the focus. The name on disk must
        // match the preview, and the field must then show the limit that was used.
        w->mnuExecuteClick();
        QCOMPARE(test::ListNames(folder.Path()), (std::set<std::string>{"a999999.txt"}));
        QCOMPARE(start->text(), QStringLiteral("999999"));
        QVERIFY(errors_.isEmpty());
    }

    // The wheel over a spin field without the focus scrolls the panel; only
    // a focused field turns.
    void theWheelTurnsOnlyAFocusedSpinField() {
        auto w = Start();
        TRenameSettings s = ClearedRenameSettings();
        s.Sequence = true;
        s.AppendSeq = true;
        s.Timestamp = true;
        s.TimestampType = 1;
        w->Options().Apply(s);
        // At its minimum height the window cannot show the whole panel, so the scroll bar has a
        // range. The check two lines below makes sure of it, as the test would prove nothing
        // without one.
        w->resize(w->width(), w->minimumHeight());
        Show(*w);
        QScrollBar* scroll = Get<QScrollArea>(*w, "ScrollBox1")->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        for (const char* name :
             {"edtDigit", "edtStartNo", "edtStep", "edtTimestampHour", "edtTimestampMin"}) {
            auto* spin = Get<QSpinBox>(*w, name);
            spin->setValue(5);
            // Read back instead of assumed to be 5, so the comparisons do not depend on the limits
            // of the field in hand.
            const int value = spin->value();
            Box(*w, "chkSeq")->setFocus(Qt::TabFocusReason);
            // Reset after the focus has moved, so that a position above 0 can come from the wheel
            // alone.
            scroll->setValue(0);
            WheelDown(spin);
            QVERIFY2(spin->value() == value, name);
            QVERIFY2(scroll->value() > 0, name);
            // Qt's default focus policy lets a spin box take the focus from the wheel, which would
            // make the next notch change its value; the panel's fields must not.
            QVERIFY2(!spin->hasFocus(), name);

            spin->setFocus(Qt::TabFocusReason);
            scroll->setValue(0);
            WheelDown(spin);
            // With the focus the field uses the notch itself, going from 5 to 4, and nothing is
            // passed on to the scroll area.
            QVERIFY2(spin->value() == value - 1, name);
            QVERIFY2(scroll->value() == 0, name);
        }
    }
};

} // namespace yotsubane

// A separate program from the main window's tests, with its own main() and QApplication.
QTEST_MAIN(yotsubane::OptionPanelTest)
#include "OptionPanelTest.moc"
