// SPDX-License-Identifier: MIT
// New names by hand in the window: the clipboard's lines as the new names of
// the selected files, the names of the list onto the clipboard, and the typed
// names dropped. Typed names go through the same plan as the options' names.

#include <QClipboard>
#include <QGuiApplication>

#include "ErrorReport.h"
#include "Main.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "listing/widgets/NameText.h"

namespace yotsubane {
namespace {

// One name a line, as a spreadsheet's column or an editor copies it: a line
// end may be CRLF, and the last line's end starts no line of its own.
QStringList LinesOf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

} // namespace

// The clipboard's lines onto the selected rows in list order, each line for
// one row; with more or fewer lines than rows nothing is applied.
void TfrmMain::mnuPasteNamesClick() {
    if (busy_) return;
    const std::vector<int> rows = FileListBoxEx1->SelectedRows();
    const QStringList lines = LinesOf(QGuiApplication::clipboard()->text());
    if (rows.empty()) return messenger_->Error(tr("新しい名前を付けるファイルを選択してください"));
    if (static_cast<std::size_t>(lines.size()) != rows.size())
        return messenger_->Error(tr("クリップボードの行の数（%1）が選択したファイルの数（%2）と違います。"
                                    "名前は変えていません")
                                     .arg(lines.size())
                                     .arg(rows.size()));
    if (const auto empty = lines.indexOf(QString()); empty >= 0)
        return messenger_->Error(tr("クリップボードの %1 行目が空です。名前は変えていません").arg(empty + 1));
    std::vector<std::pair<int, std::string>> typed;
    typed.reserve(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        typed.emplace_back(rows[k], ToBytes(lines[static_cast<qsizetype>(k)]));
    FileListBoxEx1->Model().SetTyped(std::move(typed));
}

namespace {

// The selected rows, or every row when none is selected.
std::vector<int> RowsToCopy(const TFileListBoxEx& list) {
    std::vector<int> rows = list.SelectedRows();
    if (!rows.empty()) return rows;
    rows.resize(static_cast<std::size_t>(list.Count()));
    for (int row = 0; row < list.Count(); ++row) rows[static_cast<std::size_t>(row)] = row;
    return rows;
}

void CopyLines(const TFileListBoxEx& list, int role) {
    QStringList lines;
    for (const int row : RowsToCopy(list)) lines << list.Model().index(row).data(role).toString();
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

} // namespace

void TfrmMain::mnuCopyOldNamesClick() { CopyLines(*FileListBoxEx1, Qt::DisplayRole); }

// The names the batch would give: typed, else planned, else the file's own.
void TfrmMain::mnuCopyNewNamesClick() { CopyLines(*FileListBoxEx1, Qt::EditRole); }

void TfrmMain::mnuClearTypedClick() {
    if (!busy_) FileListBoxEx1->Model().ClearTyped();
}

} // namespace yotsubane
