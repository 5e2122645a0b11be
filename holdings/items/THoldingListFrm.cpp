/*
 * Builds the list window of books or journals from a TForms description: a catalogue tree pane
 * beside a keyword strip above the grid, all under one tool bar. Commands go through the
 * IHoldingList made by NewList and its IViewList view, and those wired here run under Guarded.
 * Choosing a tree node and a keyword search each reset the shared criteria record before searching
 * again, so neither carries the other's criteria. open builds the window and makes the first
 * search by reloading the tree, either before or after showing it, as the description says.
 */
#include "holdings/items/THoldingListFrm.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "grid/IViewList.h"
#include "grid/TDBGridcx.h"
#include "holdings/items/IHoldingList.h"
#include "holdings/items/THoldingSearchFrm.h"
#include "holdings/items/THoldingWhere.h"
#include "holdings/items/TItemLabels.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

namespace {

// A tool button with a drop-down menu of guarded commands.
QToolButton* menuButton(QToolBar* bar, const QString& caption,
                        const std::vector<std::pair<QString, std::function<void()>>>& entries) {
    // The menu is owned by the bar. InstantPopup opens the menu on any click, since the button has
    // no command of its own.
    auto* menu = new QMenu(bar);
    for (const auto& [text, command] : entries)
        QObject::connect(menu->addAction(text), &QAction::triggered, bar, [command] { Guarded(command); });
    auto* button = new QToolButton(bar);
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

}  // namespace

// list_ is created in the initialiser list with this window as its owner. forms_ is a reference,
// which the static descriptions of Books and Journals outlive.
THoldingListFrm::THoldingListFrm(const holdingforms::TForms& forms, QWidget* owner)
    : TWinFrm(owner), forms_(forms), list_(forms.NewList(this)) {
    setObjectName(forms.Name + QStringLiteral("ListFrm"));
    setWindowTitle(forms.ListTitle);
    SetPosition(poDesigned);
    IViewList* view = list_->View();

    // The tree pane with its own tool bar.
    treePane_ = new QWidget(this);
    treePane_->setObjectName(QStringLiteral("pnlTree"));
    auto* paneLayout = new QVBoxLayout(treePane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    auto* treeBar = new QToolBar(treePane_);
    treeBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(treeBar->addAction(QStringLiteral("分类设置...")), &QAction::triggered, this, [] {
        Guarded([] {
            // Both catalogue hooks are optional, and the command does nothing when its hook is
            // unset.
            if (holdingseditors::ShowCatalogs) holdingseditors::ShowCatalogs();
        });
    });
    QObject::connect(treeBar->addAction(QStringLiteral("刷新")), &QAction::triggered, this, [this] {
        Guarded([this] {
            if (tree_.Refresh) tree_.Refresh();
        });
    });
    paneLayout->addWidget(treeBar);
    // The tree reports a chosen node's code to SelectNode. Without a tree factory, or with no
    // widget returned, an empty widget fills the pane.
    if (holdingseditors::MakeCatalogTree)
        tree_ =
            holdingseditors::MakeCatalogTree(treePane_, [this](const QString& code) { SelectNode(code); });
    if (!tree_.Widget) tree_.Widget = new QWidget(treePane_);
    paneLayout->addWidget(tree_.Widget, 1);

    auto* gridPanel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, forms.ListLayout, list_->Rows(), gridPanel);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click edits the current row, just as 修改 does.
    grid_->OnDblClick = [view](QObject*) { Guarded([view] { view->EditItem(); }); };

    // The main tool bar.
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // add wraps each command in Guarded and returns the action so its text can be changed
    // afterwards.
    auto add = [this](const QString& caption, const std::function<void()>& command) {
        QAction* action = toolBar_->addAction(caption);
        QObject::connect(action, &QAction::triggered, this, [command] { Guarded(command); });
        return action;
    };
    // The toggle shows and hides the tree pane directly and starts checked because the pane starts
    // visible.
    QAction* treeToggle = toolBar_->addAction(QStringLiteral("分类"));
    treeToggle->setCheckable(true);
    treeToggle->setChecked(true);
    QObject::connect(treeToggle, &QAction::toggled, treePane_, &QWidget::setVisible);
    add(QStringLiteral("添加"), [view] { view->AddItem(); });
    add(QStringLiteral("修改"), [view] { view->EditItem(); });
    add(QStringLiteral("删除"), [view] { view->RemoveItem(); });
    if (forms.FindButton) add(QStringLiteral("查找"), [this] { SearchAdvanced(); });
    TDBGridcx* grid = grid_;
    add(QStringLiteral("排序"), [grid] { grid->SortClick(); });
    add(QStringLiteral("刷新"), [view] { view->RefreshItems(); });
    add(QStringLiteral("打印"), [view] { view->PrintItems(); });
    // The tool button keeps the dots: the print window follows.
    add(QStringLiteral("打印标签..."), [this] { PrintLabels(); })->setIconText(QStringLiteral("打印标签..."));
    // The list is reread after an import, so the new titles show at once.
    add(QStringLiteral("导入"), [view] {
        if (view->ImportItems()) view->RefreshItems();
    });
    menuButton(toolBar_, QStringLiteral("导出"),
               {{QStringLiteral("导出到Excel文档"), [grid] { grid->SaveToExcelClick(); }},
                {QStringLiteral("导出到Html网页文件"), [grid] { grid->SaveToHtmlClick(); }}});
    menuButton(toolBar_, QStringLiteral(" 设置 "),
               {{QStringLiteral("列选择"), [grid] { grid->PickColumnsClick(); }},
                {QStringLiteral("保存表格样式"), [grid] { grid->SaveLayoutClick(); }}});
    toolBar_->addSeparator();
    add(QStringLiteral("退出"), [this] { close(); });

    // The keyword strip.
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 4);
    auto* keywordLabel = new QLabel(QStringLiteral("关键字"), this);
    auto* keyword = new TzxEdit(this);
    keyword->setObjectName(QStringLiteral("edtKeyword"));
    keyword->TabOnEnter = false;
    keyword_ = keyword;
    keywordLabel->setBuddy(keyword_);
    auto* searchBtn = new QPushButton(QStringLiteral("搜索一下"), this);
    auto* advancedBtn = new QPushButton(QStringLiteral("高级..."), this);
    // Enter in the keyword box searches through the box alone: neither button is the window's
    // default, which would run the search a second time.
    searchBtn->setAutoDefault(false);
    advancedBtn->setAutoDefault(false);
    strip->addWidget(keywordLabel);
    strip->addWidget(keyword_, 1);
    strip->addWidget(searchBtn);
    strip->addWidget(advancedBtn);
    strip->addStretch(1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addLayout(strip);
    rightLayout->addWidget(gridPanel, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(treePane_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    // The tree starts 200 pixels wide and the grid side 600; only the grid side takes extra width.
    splitter->setSizes({200, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    layout->addWidget(new QStatusBar(this));

    GuardedConnect(searchBtn, &QPushButton::clicked, this, [this](bool) { SearchKeyword(); });
    GuardedConnect(keyword, &QLineEdit::returnPressed, this, [this] { SearchKeyword(); });
    GuardedConnect(advancedBtn, &QPushButton::clicked, this, [this](bool) { SearchAdvanced(); });
    keyword_->clear();
    setGeometry(20, 20, 800, 600);
}

THoldingListFrm::~THoldingListFrm() = default;

// Finds the first main tool bar action whose text matches exactly, for example "打印标签...". The
// entries of the 导出 and 设置 menus and the tree bar's actions are not searched.
QAction* THoldingListFrm::Command(const QString& caption) const {
    for (QAction* a : toolBar_->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// With a tree that can reload, the reload is left to choose the node. Without one, the node code
// "sys-all" is selected directly.
void THoldingListFrm::reloadTree() {
    if (tree_.Reload)
        tree_.Reload();
    else
        SelectNode(QStringLiteral("sys-all"));
}

// Resetting first means the node replaces any keyword or advanced criteria. The selection of the
// previous result is cleared after the new search.
void THoldingListFrm::SelectNode(const QString& code) {
    list_->Criteria()->Reset();
    list_->Criteria()->Set(QStringLiteral("CataCode"), code);
    list_->RunSearch();
    grid_->clearSelection();
}

// Like SelectNode, this starts from reset criteria, so the node chosen before no longer narrows
// the keyword search.
void THoldingListFrm::SearchKeyword() {
    list_->Criteria()->Reset();
    list_->Criteria()->Set(QStringLiteral("Keyword"), keyword_->text());
    list_->RunSearch();
}

// selectedRows follows the selection's order, so the rows are sorted to print labels in grid
// order: rows picked as 5, 2 print as 2, 5.
void THoldingListFrm::PrintLabels() {
    QList<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    PrintItemLabels(list_->Rows(), rows);
}

void THoldingListFrm::SearchAdvanced() {
    // The search dialog gets the criteria record itself. The list is searched again only when the
    // dialog returns true.
    if (THoldingSearchFrm::Search(forms_, list_->Criteria(), this)) list_->RunSearch();
}

// Either way, the one tree reload makes the first search of this opening.
THoldingListFrm* THoldingListFrm::open(const holdingforms::TForms& forms) {
    auto* frm = new THoldingListFrm(forms);
    // Journals list everything before the window shows; books right after.
    if (forms.SearchBeforeShow) frm->reloadTree();
    frm->show();
    if (!forms.SearchBeforeShow) frm->reloadTree();
    return frm;
}

THoldingListFrm* THoldingListFrm::OpenBooks() {
    return open(holdingforms::Books());
}

THoldingListFrm* THoldingListFrm::OpenJournals() {
    return open(holdingforms::Journals());
}
