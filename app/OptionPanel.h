// SPDX-License-Identifier: MIT
#pragma once
// The rename options on the right of the main window, with the rules by which
// each option switches its dependent controls on and off.

#include <QWidget>

#include "engine/RenameSettings.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace yotsubane {

class IMessenger;
class TConversionButton;
class TDateNameButton;
class TTagNameButton;

class TOptionPanel : public QWidget {
    Q_OBJECT
public:
    TOptionPanel(IMessenger& messenger, QWidget* parent);

    // The record the execute command and the settings file take.
    TRenameSettings Gather() const;
    // Puts values into the controls, keeping spin fields and radio groups in
    // their limits; the refresh routines then run through the boxes' changes.
    void Apply(const TRenameSettings& settings);
    // The sequence-digits question's answer lands here.
    void SetNumberLength(int digits);
    // In a list with files of sub-folders, the numbers begin again in each
    // folder; kept as the window's setting NumberPerFolder.
    bool NumberPerFolder() const;
    void SetNumberPerFolder(bool perFolder);
    // フォルダごとに数え直す, for the window's 表示 menu to show.
    QAction* NumberPerFolderChoice() const { return mnuNumberPerFolder; }
    // 重なる名前に番号を付ける, for the window's menu to show.
    QAction* NumberConflictsChoice() const { return mnuNumberConflicts; }

    // Refresh routines.
    void chkSeqClick();
    void chkKeepOrgFileNameClick();
    void chkBaseFileNameClick();
    void chkPrefixClick();
    void chkSuffixClick();
    void chkReplaceClick();
    void chkUpperLowerClick();
    void chkExtensionClick();
    void chkTimestampClick();
    void grpTimestampClick();
    void chkAttributeClick();

Q_SIGNALS:
    // Any control's value changed, by the user or by the program.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ReportChanges();
    void BuildSequence();
    void BuildSequenceStep(QFrame* pnlSeq);
    void BuildNameOptions();
    void BuildCase();
    void BuildConversions();
    void BuildDateName();
    void BuildTagName();
    void BuildExtension();
    void BuildTimestamp();
    void BuildAttributes();
    void BuildConflictChoice();
    QCheckBox* Check(const char* name, const QString& text, QRect place, QWidget* parent);
    QLineEdit* Edit(const char* name, QRect place, QWidget* parent);
    QSpinBox* Spin(const char* name, QRect place, int low, int high, int value, QWidget* parent);
    QFrame* Group(const char* name, QRect place);
    void Label(const char* name, const QString& text, QPoint at, QWidget* parent);
    QGroupBox* TimestampModes(QRect place);
    QGroupBox* Radios(const char* name, QRect place, const QStringList& texts, QButtonGroup*& group);
    void Focus(QWidget* control) const;
    bool BaseNameMode() const;
    // Leaving the date field with a required place empty.
    bool RejectTimestampExit();

    IMessenger& messenger_;
    QString timestampOnEnter_;

    TConversionButton* btnConversions = nullptr;
    TDateNameButton* btnDateName = nullptr;
    TTagNameButton* btnTagName = nullptr;
    QCheckBox* chkSeq = nullptr;
    QCheckBox* chkKeepOrgFileName = nullptr;
    QLineEdit* edtBaseFileName = nullptr;
    QSpinBox* edtDigit = nullptr;
    QSpinBox* edtStartNo = nullptr;
    QCheckBox* chkAutoUpDigit = nullptr;
    QSpinBox* edtStep = nullptr;
    QButtonGroup* numberPlaceButtons_ = nullptr; // 0: after the name, 1: before it
    QCheckBox* chkPrefix = nullptr;
    QLineEdit* edtPrefix = nullptr;
    QCheckBox* chkSuffix = nullptr;
    QLineEdit* edtSuffix = nullptr;
    QCheckBox* chkReplace = nullptr;
    QLineEdit* edtBeforeStr = nullptr;
    QLineEdit* edtAfterStr = nullptr;
    QCheckBox* chkRegex = nullptr;
    QCheckBox* chkReplaceFirst = nullptr;
    QCheckBox* chkUpperLower = nullptr;
    QGroupBox* grpUpperLower = nullptr;
    QButtonGroup* upperLowerButtons_ = nullptr;
    QCheckBox* chkExtension = nullptr;
    QLineEdit* edtExtention = nullptr;
    QCheckBox* chkTimestamp = nullptr;
    QGroupBox* grpTimestamp = nullptr;
    QButtonGroup* timestampButtons_ = nullptr;
    QLineEdit* edtTimestamp = nullptr;
    QSpinBox* edtTimestampHour = nullptr;
    QSpinBox* edtTimestampMin = nullptr;
    QCheckBox* chkAttribute = nullptr;
    QCheckBox* chkAttrSystem = nullptr;
    QCheckBox* chkAttrHidden = nullptr;
    QCheckBox* chkAttrReadOnly = nullptr;
    QCheckBox* chkAttrArchive = nullptr;
    QAction* mnuNumberPerFolder = nullptr;
    QAction* mnuNumberConflicts = nullptr;
    std::string conflictFormat_ = TRenameSettings{}.ConflictFormat; // a setting with no control
};

// The date field's input mask: four year places of which the first may stay
// blank, month and day required, the time's places optional.
inline const QString kTimestampMask = QStringLiteral("0999/99/99 00:00:00; ");

} // namespace yotsubane
