#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <random>

#include "RecordingMessenger.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane {

class OptionPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IFileSystem> fs_ = MakeNativeFileSystem();
    QStringList errors_;
    test::TempDir dir_;

    // A window on its first start: no settings file yet.
    std::unique_ptr<TfrmMain> Start() {
        errors_.clear();
        TStartup startup;
        startup.settingsPath = dir_ / "first.ini";
        startup.messenger = std::make_unique<RecordingMessenger>(errors_);
        return std::make_unique<TfrmMain>(*fs_, std::move(startup));
    }
    template <typename T = QWidget> static T* Get(TfrmMain& w, const char* name) {
        T* control = w.findChild<T*>(QString::fromLatin1(name));
        if (!control) qFatal("no control %s", name);
        return control;
    }
    static QCheckBox* Box(TfrmMain& w, const char* name) { return Get<QCheckBox>(w, name); }
    static QAbstractButton* TimestampButton(TfrmMain& w, int index) {
        return Get<QGroupBox>(w, "grpTimestamp")->findChildren<QRadioButton*>().at(index);
    }
    static void Show(TfrmMain& w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    static QString Focused() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && !focus->objectName().isEmpty()) return focus->objectName();
        // A radio button of a group stands for its group.
        return focus && focus->parentWidget() ? focus->parentWidget()->objectName() : QString();
    }

    // Each control's enabled state as the rules derive it from the marks.
    static void ExpectRules(TfrmMain& w, const QString& context) {
        const auto on = [&](const char* name) { return Box(w, name)->isChecked(); };
        const bool s = on("chkSeq"), k = on("chkKeepOrgFileName"), e = on("chkExtension");
        const bool base = s && !k;
        const bool t = on("chkTimestamp");
        const bool absolute = TimestampButton(w, 0)->isChecked();
        const bool relative = TimestampButton(w, 1)->isChecked();
        const bool replaceable = !(base && e);
        const std::pair<const char*, bool> rules[] = {
            {"chkSeq", true}, {"chkSuffix", true}, {"chkExtension", true}, {"chkTimestamp", true},
            {"chkAttribute", true}, {"chkKeepOrgFileName", s}, {"edtDigit", s},
            {"edtStartNo", s}, {"chkAutoUpDigit", s}, {"edtBaseFileName", base},
            {"chkPrefix", !base}, {"edtPrefix", !base && on("chkPrefix")},
            {"edtSuffix", on("chkSuffix")}, {"chkReplace", replaceable},
            {"chkUpperLower", replaceable}, {"edtBeforeStr", replaceable && on("chkReplace")},
            {"edtAfterStr", replaceable && on("chkReplace")},
            {"grpUpperLower", replaceable && on("chkUpperLower")}, {"edtExtention", e},
            {"grpTimestamp", t}, {"edtTimestamp", t && absolute},
            {"edtTimestampHour", t && relative}, {"edtTimestampMin", t && relative},
            {"chkAttrSystem", on("chkAttribute")}, {"chkAttrHidden", on("chkAttribute")},
            {"chkAttrReadOnly", on("chkAttribute")}, {"chkAttrArchive", on("chkAttribute")},
        };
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
        QVERIFY(!Get(*w, "edtTimestamp")->isEnabled());
        const TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.NumberLength, 6);
        QCOMPARE(s.StartNumber, 0);
        QCOMPARE(s.UpperLowerIndex, 0);
        QCOMPARE(s.TimestampHour, -9);
        QCOMPARE(s.Datetime.size(), std::size_t{19});
    }

    // Random clicks, the same every run: the rules hold after each.
    void theRulesHoldAfterAnyClicks() {
        auto w = Start();
        const char* boxes[] = {"chkSeq",     "chkKeepOrgFileName", "chkPrefix",    "chkSuffix",
                               "chkReplace", "chkUpperLower",      "chkExtension", "chkTimestamp",
                               "chkAttribute"};
        std::mt19937 random(20261220);
        for (int click = 0; click < 400; ++click) {
            const auto pick = random() % 11;
            if (pick < 9) {
                QCheckBox* box = Box(*w, boxes[pick]);
                if (box->isEnabled()) box->click();
            } else if (TimestampButton(*w, 0)->isEnabled()) {
                TimestampButton(*w, static_cast<int>(pick - 9))->click();
            }
            ExpectRules(*w, QStringLiteral("click %1").arg(click));
        }
    }

    void focusFollowsTheOptionSwitchedOn() {
        auto w = Start();
        Show(*w);
        Box(*w, "chkKeepOrgFileName")->click();  // base-name mode
        QCOMPARE(Focused(), QStringLiteral("edtBaseFileName"));
        QVERIFY(!Get(*w, "chkPrefix")->isEnabled());
        Box(*w, "chkExtension")->click();
        QCOMPARE(Focused(), QStringLiteral("edtExtention"));
        QVERIFY(!Get(*w, "chkReplace")->isEnabled());
        Box(*w, "chkExtension")->click();
        QVERIFY(Get(*w, "chkReplace")->isEnabled());

        Box(*w, "chkSeq")->click();
        Box(*w, "chkSeq")->click();  // on again with the own name off
        QCOMPARE(Focused(), QStringLiteral("edtBaseFileName"));
        Box(*w, "chkKeepOrgFileName")->click();
        Box(*w, "chkSeq")->click();
        Box(*w, "chkSeq")->click();
        QCOMPARE(Focused(), QStringLiteral("edtDigit"));

        for (const char* name : {"chkPrefix", "chkUpperLower", "chkReplace"}) Box(*w, name)->click();
        Box(*w, "chkSeq")->click();
        QCOMPARE(Focused(), QStringLiteral("edtPrefix"));

        Box(*w, "chkTimestamp")->click();
        QCOMPARE(Focused(), QStringLiteral("edtTimestamp"));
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
        date->home(false);
        QTest::keyClicks(date, QStringLiteral("202401"));
        QCOMPARE(date->displayText(), QStringLiteral("2024/01/     :  :  "));
        Box(*w, "chkAttribute")->setFocus(Qt::TabFocusReason);
        QCOMPARE(errors_, QStringList{QStringLiteral(
                              "入力値が不正です。エスケープキーで変更を取り消せます.")});
        QCOMPARE(Focused(), QStringLiteral("edtTimestamp"));
        QCOMPARE(date->cursorPosition(), 8);
        QTest::keyClick(date, Qt::Key_Escape);
        QCOMPARE(date->displayText(), before);
        // A filled date may be left; a blank first year place and blank time are fine.
        date->setText(QStringLiteral(" 999/01/02"));
        date->setModified(true);
        Box(*w, "chkAttribute")->setFocus(Qt::TabFocusReason);
        QCOMPARE(errors_.size(), 1);
        QCOMPARE(w->Options().Gather().Datetime, std::string(" 999/01/02   :  :  "));
    }

    void spinFieldsKeepTheirLimits() {
        auto w = Start();
        auto* start = Get<QSpinBox>(*w, "edtStartNo");
        start->setValue(5'000'000);
        QCOMPARE(start->value(), 999999);
        auto* hour = Get<QSpinBox>(*w, "edtTimestampHour");
        hour->setValue(-30);
        Get<QSpinBox>(*w, "edtTimestampMin")->setValue(500);
        const TRenameSettings s = w->Options().Gather();
        QCOMPARE(s.TimestampHour, -30);
        QCOMPARE(s.TimestampMin, 500);
        QCOMPARE(s.StartNumber, 999999);
        // Attribute marks are kept, and carried, while the option is off.
        Box(*w, "chkAttribute")->click();
        Box(*w, "chkAttrHidden")->click();
        Box(*w, "chkAttribute")->click();
        QVERIFY(!Get(*w, "chkAttrHidden")->isEnabled());
        QVERIFY(w->Options().Gather().AttrHidden);
    }
};

} // namespace yotsubane

QTEST_MAIN(yotsubane::OptionPanelTest)
#include "OptionPanelTest.moc"
