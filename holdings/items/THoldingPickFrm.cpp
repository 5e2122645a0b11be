/*
 * Builds a modal picker over a list object the caller supplies. The top row holds the tree tick,
 * the keyword box, choose and cancel; a splitter holds the hidden catalogue pane beside the grid
 * over the list's rows; the add button sits below. Typing only filters the rows already read,
 * while a tree node resets the criteria to that node and runs a new search. Choosing asks the
 * list's view to pick the current row and closes only when that returns true. PickBook and
 * PickJournal build the kind's list object on the stack with the caller's callback and run the
 * dialog over it.
 */
#include "holdings/items/THoldingPickFrm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/TDataSet.h"
#include "grid/IViewList.h"
#include "grid/TDBGridcx.h"
#include "holdings/items/IHoldingList.h"
#include "holdings/items/TBookList.h"
#include "holdings/items/THoldingWhere.h"
#include "holdings/items/TJournalList.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

THoldingPickFrm::THoldingPickFrm(const holdingforms::TForms& forms, IHoldingList* list, QWidget* parent)
    : TaFrm(parent), list_(list) {
    setObjectName(forms.Name + QStringLiteral("PickFrm"));
    setWindowTitle(QStringLiteral("选择"));

    auto* top = new QHBoxLayout;
    treeCheck_ = new QCheckBox(QStringLiteral("中图分类"), this);
    treeCheck_->setObjectName(QStringLiteral("chkTree"));
    auto* keywordLabel = new QLabel(QStringLiteral("搜索一下"), this);
    auto* keyword = new TzxEdit(this);
    keyword->setObjectName(QStringLiteral("edtKeyword"));
    // Turned off because Return in this box is taken by returnPressed below to choose the row.
    keyword->TabOnEnter = false;
    keyword_ = keyword;
    keywordLabel->setBuddy(keyword_);
    choose_ = new QPushButton(forms.ChooseCaption, this);
    choose_->setObjectName(QStringLiteral("OkBtn1"));
    // With auto-default off on every button, none becomes the dialog's default, so Return in the
    // keyword box is not also taken as a click.
    choose_->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    cancel->setAutoDefault(false);
    top->addWidget(treeCheck_);
    top->addSpacing(12);
    top->addWidget(keywordLabel);
    top->addWidget(keyword_, 1);
    top->addWidget(choose_);
    top->addWidget(cancel);

    treePane_ = new QWidget(this);
    treePane_->setObjectName(QStringLiteral("pnlTree"));
    auto* paneLayout = new QVBoxLayout(treePane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // The tree factory may be empty; when it is installed, the tree reports each selected node
    // code to SelectNode.
    if (holdingseditors::MakeCatalogTree)
        tree_ =
            holdingseditors::MakeCatalogTree(treePane_, [this](const QString& code) { SelectNode(code); });
    // A placeholder keeps the pane and the splitter populated when no tree was made.
    if (!tree_.Widget) tree_.Widget = new QWidget(treePane_);
    paneLayout->addWidget(tree_.Widget);
    treePane_->setVisible(false);

    auto* gridPanel = new QWidget(this);
    // The grid shows the list's rows in the kind's pick layout, read-only, and selects whole rows.
    grid_ = TDBGridcx::CreateInPanel(this, forms.PickLayout, list_->Rows(), gridPanel);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click chooses exactly as the button does, with errors handled by Guarded.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { Choose(); }); };
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(treePane_);
    splitter->addWidget(gridPanel);
    splitter->setStretchFactor(1, 1);
    // The tree starts at 180 px and the grid at 520; the stretch factor gives any extra width to
    // the grid.
    splitter->setSizes({180, 520});

    auto* bottom = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("新添"), this);
    add_->setObjectName(QStringLiteral("btnAdd"));
    add_->setAutoDefault(false);
    bottom->addWidget(add_);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(treeCheck_, &QCheckBox::toggled, treePane_, &QWidget::setVisible);
    // Every change of the keyword filters the rows already read; no statement runs.
    GuardedConnect(keyword, &QLineEdit::textChanged, this,
                   [this](const QString& text) { list_->RunQuickFilter(text); });
    GuardedConnect(choose_, &QPushButton::clicked, this, [this](bool) { Choose(); });
    // Return in the keyword box chooses the highlighted row (the only one, once the keyword
    // leaves one).
    GuardedConnect(keyword, &QLineEdit::returnPressed, this, [this] { Choose(); });
    // Cancel rejects without calling the callback, so PickBook and PickJournal return false.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    GuardedConnect(add_, &QPushButton::clicked, this, [this](bool) { list_->View()->AddItem(); });

    // The first search: an installed tree's Reload fills the rows; without a tree, "sys-all" lists
    // everything.
    keyword_->clear();
    if (tree_.Reload)
        tree_.Reload();
    else
        SelectNode(QStringLiteral("sys-all"));
    resize(760, 520);
    keyword_->setFocus();
}

THoldingPickFrm::~THoldingPickFrm() = default;

// The reset drops every other criterion, so only the node's code limits the new search.
void THoldingPickFrm::SelectNode(const QString& code) {
    list_->Criteria()->Reset();
    list_->Criteria()->Set(QStringLiteral("CataCode"), code);
    list_->RunSearch();
}

// When PickItem returns false the dialog stays open and the operator can pick another row.
void THoldingPickFrm::Choose() {
    if (list_->View()->PickItem()) accept();
}

bool THoldingPickFrm::PickBook(const std::function<bool(const RBook&)>& onPick, QWidget* parent) {
    // The list lives on the stack and is declared before the form, so it outlives the form that
    // keeps a raw pointer to it.
    TBookList list;
    list.OnPick = onPick;
    THoldingPickFrm frm(holdingforms::Books(), &list, parent);
    return frm.exec() == QDialog::Accepted;
}

bool THoldingPickFrm::PickJournal(const std::function<bool(const RJournal&)>& onPick, QWidget* parent) {
    TJournalList list;
    list.OnPick = onPick;
    THoldingPickFrm frm(holdingforms::Journals(), &list, parent);
    return frm.exec() == QDialog::Accepted;
}
