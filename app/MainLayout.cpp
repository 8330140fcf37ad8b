// SPDX-License-Identifier: MIT
// The main window's menus, tool bar and panels.

#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Main.h"
#include "OptionPanel.h"
#include "PresetMenu.h"
#include "ToolbarImages.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/DotFiles.h"

namespace yotsubane {
namespace {

// Builds the window's widgets for FormCreate and works out the first window size. BuildMenus runs
// first and stores the actions, BuildToolBar puts some of those same actions on buttons, and
// BuildLayout joins the list side, the option side and the status bar. Handlers of TfrmMain are
// connected as the widgets are made, and widgets needed later are kept in member pointers.
// FirstStartSize comes last, since it measures the finished widgets.
constexpr int kNoImage = -1;

// Makes a frame without a visible border; innerBorder is its own margin in pixels, to which the
// margins of a layout set on it are added.
QFrame* Panel(const char* name, QWidget* parent, int innerBorder = 0) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setContentsMargins(innerBorder, innerBorder, innerBorder, innerBorder);
    return panel;
}

// Swallows the tool tips of the tool bar's buttons, which show no hints.
class NoHints : public QObject {
public:
    using QObject::QObject;
    // True stops the event, so ToolTip ends here and every other event passes. The filter acts
    // only on widgets it is installed on.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// Reports its own resizes, so that the filter edit can follow.
class ResizePanel : public QFrame {
public:
    ResizePanel(QWidget* parent, std::function<void()> onResize)
        : QFrame(parent), onResize_(std::move(onResize)) {}

protected:
    // QFrame handles the event first and the new size is already in force, so the callback can
    // read width(). onResize_ has to be set: calling an empty std::function throws.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        onResize_();
    }

private:
    std::function<void()> onResize_;
};

// 120 pixels hold a whole time in the program's first font; a wider stand-in
// font gets the width that the time text needs, so that it is never cut.
int TimeColumnWidth(const QFontMetrics& metrics) {
    // A text 90 pixels wide needs 113 and gets the minimum of 120; one of 110 gets 133.
    const int needed = metrics.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 23;
    return std::max(120, needed);
}

// A size of ten digits whole, with a small gap before the time; 60 pixels at least.
int SizeColumnWidth(const QFontMetrics& metrics) {
    const int needed = metrics.horizontalAdvance(QStringLiteral("0000000000")) + 8;
    return std::max(60, needed);
}

// The file count of a large folder whole, in the panel's frame and indent.
int CountPanelWidth(const QLabel& panel) {
    const QFontMetrics metrics = panel.fontMetrics();
    const int needed = metrics.horizontalAdvance(TfrmMain::tr("%n 個のファイル", nullptr, 1000000)) +
                       2 * panel.frameWidth() + metrics.horizontalAdvance(QLatin1Char('x'));
    return std::max(100, needed);
}

// The size the window was drawn for, kept where the font needs no more.
constexpr QSize kDrawnSize(733, 590);

} // namespace

// The menu owns the action; the returned pointer serves for shortcuts and for the tool bar. The
// handler is kept as a member pointer and run on this window, with the checked flag of triggered
// dropped.
QAction* TfrmMain::AddItem(QMenu* menu, const char* name, const QString& caption, int image,
                           void (TfrmMain::*handler)()) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // Valid images are 0 to 6, by the size of ImageList1, and operator[] does not check; kNoImage
    // leaves the item without an icon.
    if (image != kNoImage) item->setIcon(ImageList1[static_cast<std::size_t>(image)]);
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

// Unlike AddItem, the item passes itself on, so that one handler serves all keys and both
// directions. The group unchecks the other items when one is checked.
QAction* TfrmMain::AddSortItem(QMenu* menu, const char* name, const QString& caption, QActionGroup* group) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { SortByMenu(item); });
    return item;
}

void TfrmMain::BuildMenus() {
    BuildFileMenu();
    BuildEditMenu();
    BuildSortMenu();
    // The panel is made later; the menu reaches it only when used.
    new TPresetMenu(*menuBar()->addMenu(tr("プリセット(&P)")), *messenger_, DefaultPresetsFolder(),
                    {[this] { return OptionPanel1->Gather(); },
                     [this](const TRenameSettings& s) { OptionPanel1->Apply(s); }},
                    *this);
    BuildViewMenu();
    BuildHelpMenu();
}

void TfrmMain::BuildFileMenu() {
    QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuOpenFolder =
        AddItem(file, "mnuOpenFolder", tr("フォルダを選択する(&O)..."), 1, &TfrmMain::mnuOpenFolderClick);
    mnuOpenFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuRefresh = AddItem(file, "mnuRefresh", tr("最新の情報に更新(&R)"), 2, &TfrmMain::mnuRefreshClick);
    mnuRefresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    file->addSeparator();
    mnuClose = AddItem(file, "mnuClose", tr("アプリケーションの終了(&X)"), 0, &TfrmMain::mnuCloseClick);
}

void TfrmMain::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(tr("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuUndo = AddItem(edit, "mnuUndo", tr("元に戻す(&Z)"), kNoImage, &TfrmMain::mnuUndoClick);
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuUndo->setEnabled(false);
    mnuRedo = AddItem(edit, "mnuRedo", tr("やり直し(&Y)"), kNoImage, &TfrmMain::mnuRedoClick);
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuRedo->setEnabled(false);
    mnuHistory = AddItem(edit, "mnuHistory", tr("履歴(&H)..."), kNoImage, &TfrmMain::mnuHistoryClick);
    mnuHistory->setEnabled(false);
    edit->addSeparator();
    mnuDelete = AddItem(edit, "mnuDelete", tr("リネーム対象から外す(&R)"), 5, &TfrmMain::mnuDeleteClick);
    mnuDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    AddItem(edit, "mnuSelectAll", tr("すべてのファイルを選択(&A)"), kNoImage, &TfrmMain::mnuSelectAllClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(edit, "L1", tr("選択ファイルの反転(&L)"), kNoImage, &TfrmMain::L1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    edit->addSeparator();
    AddItem(edit, "S1", tr("ファイル名変更(&S)..."), kNoImage, &TfrmMain::S1Click)
        ->setShortcut(QKeySequence(Qt::Key_F2));
    edit->addSeparator();
    BuildNamesItems(edit);
    edit->addSeparator();
    mnuGoUp = AddItem(edit, "mnuGoUp", tr("上に移動(&U)"), 3, &TfrmMain::mnuGoUpClick);
    mnuGoDown = AddItem(edit, "mnuGoDown", tr("下に移動(&D)"), 4, &TfrmMain::mnuGoDownClick);
    edit->addSeparator();
    mnuExecute = AddItem(edit, "mnuExecute", tr("リネーム実行(&E)"), 6, &TfrmMain::mnuExecuteClick);
    mnuExecute->setShortcut(QKeySequence(Qt::Key_F5));
}

// The names by hand: typed in the list's column of new names, pasted, copied.
void TfrmMain::BuildNamesItems(QMenu* edit) {
    AddItem(edit, "mnuPasteNames", tr("新しい名前を貼り付け(&P)"), kNoImage, &TfrmMain::mnuPasteNamesClick);
    QMenu* copy = edit->addMenu(tr("名前をコピー(&C)"));
    copy->setObjectName(QStringLiteral("mnuCopyNames"));
    AddItem(copy, "mnuCopyOldNames", tr("元の名前(&O)"), kNoImage, &TfrmMain::mnuCopyOldNamesClick);
    AddItem(copy, "mnuCopyNewNames", tr("新しい名前(&N)"), kNoImage, &TfrmMain::mnuCopyNewNamesClick);
    AddItem(edit, "mnuClearTyped", tr("手入力を消す(&T)"), kNoImage, &TfrmMain::mnuClearTypedClick);
}

void TfrmMain::BuildSortMenu() {
    QMenu* sort = menuBar()->addMenu(tr("ソート(&S)"));
    sort->setObjectName(QStringLiteral("mnuSort"));
    auto* keys = new QActionGroup(this);
    auto* directions = new QActionGroup(this);
    mnuSortByName = AddSortItem(sort, "mnuSortByName", tr("ファイル名(&F)"), keys);
    mnuSortBySize = AddSortItem(sort, "mnuSortBySize", tr("サイズ(&S)"), keys);
    mnuSortByTimestamp = AddSortItem(sort, "mnuSortByTimestamp", tr("更新日時(&U)"), keys);
    mnuSortByAttribute = AddSortItem(sort, "mnuSortByAttribute", tr("属性(&A)"), keys);
    mnuSortByNatural = AddSortItem(sort, "mnuSortByNatural", tr("自然順(&N)"), keys);
    mnuSortByTaken = AddSortItem(sort, "mnuSortByTaken", tr("撮影日時(&T)"), keys);
    sort->addSeparator();
    mnuSortOfAscending = AddSortItem(sort, "mnuSortOfAscending", tr("昇順(&U)"), directions);
    mnuSortOfDescending = AddSortItem(sort, "mnuSortOfDescending", tr("降順(&D)"), directions);
    mnuSortByName->setChecked(true);
    mnuSortOfAscending->setChecked(true);
}

void TfrmMain::BuildViewMenu() {
    QMenu* view = menuBar()->addMenu(tr("表示(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    mnuShowPreview =
        AddItem(view, "mnuShowPreview", tr("新しい名前を表示(&P)"), kNoImage, &TfrmMain::mnuShowPreviewClick);
    mnuShowPreview->setCheckable(true);
    mnuShowPreview->setChecked(true);
    mnuIncludeSubfolders = AddItem(view, "mnuIncludeSubfolders", tr("サブフォルダーも含める(&U)"), kNoImage,
                                   &TfrmMain::mnuIncludeSubfoldersClick);
    mnuIncludeSubfolders->setCheckable(true);
    mnuIncludeFolders = AddItem(view, "mnuIncludeFolders", tr("フォルダも一覧に入れる(&O)"), kNoImage,
                                &TfrmMain::mnuIncludeFoldersClick);
    mnuIncludeFolders->setCheckable(true);
    // Windows hides by the attribute and lists every name; elsewhere a
    // leading dot marks a program's own file, left out unless asked for.
    if (kPlatformDotRule == TDotRule::Posix) {
        mnuShowDotFiles = AddItem(view, "mnuShowDotFiles", tr("隠しファイルを表示(&H)"), kNoImage,
                                  &TfrmMain::mnuShowDotFilesClick);
        mnuShowDotFiles->setCheckable(true);
    }
}

void TfrmMain::BuildHelpMenu() {
    QMenu* help = menuBar()->addMenu(tr("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("Help1"));
    AddItem(help, "mnuAbout", tr("バージョン情報(&A)..."), kNoImage, &TfrmMain::mnuAboutClick);
}

// Needs the actions from BuildMenus. A button shares its action with the menu item, so icon,
// enabled state and handler agree without further code.
void TfrmMain::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setContentsMargins(2, 1, 1, 1);
    auto* noHints = new NoHints(bar);
    const auto button = [&](const char* name, QAction* action) {
        bar->addAction(action);
        QWidget* widget = bar->widgetForAction(action);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setFixedSize(25, 24);
        widget->installEventFilter(noHints);
    };
    button("ToolButton1", mnuClose);
    bar->addSeparator();
    // The numbers in the names skip one at each separator: 1, then 3 and 4, then 6 and 7.
    button("ToolButton3", mnuOpenFolder);
    button("ToolButton4", mnuRefresh);
    bar->addSeparator();
    button("ToolButton6", mnuGoUp);
    button("ToolButton7", mnuGoDown);
    bar->addSeparator();
    button("ToolButton9", mnuDelete);
    bar->addSeparator();
    button("ToolButton11", mnuExecute);
}

QWidget* TfrmMain::BuildFilterRow() {
    Panel1 = new ResizePanel(zzBaseLeft, [this] { Panel1Resize(); });
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    auto* label = new QLabel(tr("フィルタ："), Panel1);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(2, 6);
    edtFilter = new QLineEdit(QStringLiteral("*.*"), Panel1);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setGeometry(52, 4, 100, 20);
    edtFilter->setToolTip(tr("マスクは \";\" で区切って複数（*.jpg;*.png）。\"re:\" "
                             "で始めると正規表現で、名前のどこかに合えば一覧に入ります"
                             "（re:^IMG_\\d+）"));
    edtFilter->installEventFilter(this);
    label->setBuddy(edtFilter);
    Panel3 = Panel("Panel3", Panel1);
    Panel3->setFixedSize(27, 25);
    btnApplyFilter = new QToolButton(Panel3);
    btnApplyFilter->setObjectName(QStringLiteral("btnApplyFilter"));
    btnApplyFilter->setAutoRaise(true);
    btnApplyFilter->setIcon(ApplyFilterImage());
    btnApplyFilter->setGeometry(4, 5, 19, 18);
    btnApplyFilter->setFocusPolicy(Qt::NoFocus);
    btnApplyFilter->setEnabled(false);
    connect(edtFilter, &QLineEdit::textChanged, this, [this] { edtFilterChange(); });
    connect(btnApplyFilter, &QToolButton::clicked, this, [this] { btnApplyFilterClick(); });
    return Panel1;
}

// The column titles over the list; a click sorts by the column.
QWidget* TfrmMain::BuildHeader(QWidget* parent) {
    HeaderControl1 = new QHeaderView(Qt::Horizontal, parent);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    auto* sections = new QStandardItemModel(0, 5, HeaderControl1);
    sections->setHorizontalHeaderLabels(
        {tr("ファイル名"), tr("サイズ"), tr("更新日付"), tr("属性"), tr("新しい名前")});
    HeaderControl1->setModel(sections);
    HeaderControl1->setSectionsMovable(false);
    HeaderControl1->setSectionsClickable(true);
    HeaderControl1->setHighlightSections(false);
    HeaderControl1->setStretchLastSection(false);
    HeaderControl1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    HeaderControl1->setFixedHeight(17);
    connect(HeaderControl1, &QHeaderView::sectionResized, this,
            [this](int section, int, int width) { HeaderControl1SectionResize(section, width); });
    connect(HeaderControl1, &QHeaderView::sectionClicked, this,
            [this](int section) { HeaderControl1SectionClick(section); });
    return HeaderControl1;
}

// The files; the header, made before, scrolls sideways with them.
QWidget* TfrmMain::BuildFileList(QWidget* parent) {
    FileListBoxEx1 = new TFileListBoxEx(fs_, parent);
    FileListBoxEx1->setObjectName(QStringLiteral("FileListBoxEx1"));
    FileListBoxEx1->SetShowDirectory(false);
    FileListBoxEx1->SetShowHiddenSysFile(true);
    FileListBoxEx1->SetShowDotFiles(false);
    FileListBoxEx1->SetNameWidth(160);
    FileListBoxEx1->SetSizeWidth(SizeColumnWidth(FileListBoxEx1->fontMetrics()));
    FileListBoxEx1->SetTimeWidth(TimeColumnWidth(FileListBoxEx1->fontMetrics()));
    FileListBoxEx1->SetAttrWidth(70);
    FileListBoxEx1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxEx1->SetShowPreview(true);
    // The new names stand right of the other columns: the list scrolls
    // sideways to them, and the header with it.
    FileListBoxEx1->SetHorzScroll(true);
    connect(FileListBoxEx1->horizontalScrollBar(), &QScrollBar::valueChanged, HeaderControl1,
            &QHeaderView::setOffset);
    connect(FileListBoxEx1, &TFileListBoxEx::Changed, this, [this] { FileListBoxEx1Change(); });
    connect(FileListBoxEx1, &TFileListBoxEx::DoubleClicked, this, [this] { FileListBoxEx1DblClick(); });
    connect(FileListBoxEx1, &TFileListBoxEx::DragOverAt, this,
            [this](QPoint at) { FileListBoxEx1DragOver(at.x(), at.y()); });
    connect(FileListBoxEx1, &TFileListBoxEx::DroppedAt, this,
            [this](QPoint at) { FileListBoxEx1DragDrop(at.x(), at.y()); });
    connect(FileListBoxEx1, &TFileListBoxEx::DragEnded, this,
            [this](QPoint at) { FileListBoxEx1EndDrag(at.x(), at.y()); });
    return FileListBoxEx1;
}

QWidget* TfrmMain::BuildLeftSide() {
    zzBaseLeft = Panel("zzBaseLeft", this, 3);
    auto* layout = new QVBoxLayout(zzBaseLeft);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);

    QFrame* panel4 = Panel("Panel4", zzBaseLeft);
    panel4->setFrameShape(QFrame::Box);
    panel4->setFrameShadow(QFrame::Plain);
    panel4->setLineWidth(1);
    auto* inner = new QVBoxLayout(panel4);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);

    inner->addWidget(BuildHeader(panel4));
    inner->addWidget(BuildFileList(panel4), 1);

    layout->addWidget(panel4, 1);
    layout->addWidget(BuildFilterRow());
    return zzBaseLeft;
}

QWidget* TfrmMain::BuildRightSide() {
    QFrame* separator = Panel("zzBaseSeparator", this, 3);
    separator->setFixedWidth(231);
    auto* outer = new QVBoxLayout(separator);
    outer->setContentsMargins(3, 3, 3, 3);
    zzBaseRight = Panel("zzBaseRight", separator);
    auto* inner = new QVBoxLayout(zzBaseRight);
    inner->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(zzBaseRight);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    OptionPanel1 = new TOptionPanel(*messenger_, ScrollBox1);
    ScrollBox1->setWidget(OptionPanel1);
    // Above リネーム実行, whose overwrite question it spares.
    if (auto* edit = menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit")))
        edit->insertAction(mnuExecute, OptionPanel1->NumberConflictsChoice());
    // Below サブフォルダーも含める, the lists it numbers.
    if (auto* view = menuBar()->findChild<QMenu*>(QStringLiteral("mnuView")))
        view->insertAction(mnuIncludeFolders, OptionPanel1->NumberPerFolderChoice());
    inner->addWidget(ScrollBox1);
    outer->addWidget(zzBaseRight);
    return separator;
}

void TfrmMain::BuildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildLeftSide(), 1);
    layout->addWidget(BuildRightSide());
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Bar1"));
    bar->setFixedHeight(21);
    bar->setSizeGripEnabled(true);
    Bar1Panel0 = new QLabel(bar);
    Bar1Panel0->setObjectName(QStringLiteral("Bar1Panel0"));
    Bar1Panel0->setFrameShape(QFrame::Panel);
    Bar1Panel0->setFrameShadow(QFrame::Sunken);
    // Measured after the frame is set, since CountPanelWidth reads its width.
    Bar1Panel0->setFixedWidth(CountPanelWidth(*Bar1Panel0));
    Bar1Panel1 = new QLabel(bar);
    Bar1Panel1->setObjectName(QStringLiteral("Bar1Panel1"));
    Bar1Panel1->setMinimumWidth(50);
    Bar1Panel1->setFrameShape(QFrame::Panel);
    Bar1Panel1->setFrameShadow(QFrame::Sunken);
    bar->addWidget(Bar1Panel0);
    bar->addWidget(Bar1Panel1, 1);
}

// The option panel whole, without a scroll bar, and every column up to the
// new names beside a vertical scroll bar of the list. Given to the two as
// minimums for a moment, they let the layout add the menus, bars and margins
// around them. The window never starts smaller than it was drawn for, nor
// larger than the free area of its screen.
QSize TfrmMain::FirstStartSize() {
    const int bar = FileListBoxEx1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FileListBoxEx1);
    ScrollBox1->setMinimumHeight(OptionPanel1->minimumHeight() + 2 * ScrollBox1->frameWidth());
    FileListBoxEx1->setMinimumWidth(FileListBoxEx1->TotalWidth() + bar);
    // expandedTo takes the larger of each dimension: a hint of 700 x 640 gives 733 x 640.
    const QSize wanted = minimumSizeHint().expandedTo(kDrawnSize);
    // Takes the temporary minimums back; left in place, they would keep the user from making the
    // window smaller.
    ScrollBox1->setMinimumHeight(0);
    FileListBoxEx1->setMinimumWidth(0);
    const QScreen* shownOn = screen();
    if (!shownOn) return wanted;
    winId(); // the platform window knows the frame's margins
    const QSize frame = frameGeometry().size() - size();
    // availableGeometry has to hold the frame too, which the wanted size leaves out. A free area
    // of 1366 x 728 and a frame of 16 x 39 allow 1350 x 689, so 733 x 700 becomes 733 x 689.
    return wanted.boundedTo(shownOn->availableGeometry().size() - frame);
}

} // namespace yotsubane
