/*
 * Builds the readers window, which owns a TReaderList, searches on opening and shows the results
 * in grid layout 1008 under the list tool bar. Below the tool bar sit a keyword strip and a
 * card-printing button. The keyword search, the advanced search and the card printing all go
 * through list_ and its one Where criteria record. PrintCards turns grid rows into readers with
 * readercards::FromRows and prints their cards.
 */
#include "holdings/readers/TReaderListFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/TDatabase.h"
#include "core/TMessages.h"
#include "grid/TDBGridcx.h"
#include "holdings/common/TListToolBar.h"
#include "holdings/readers/TReaderCards.h"
#include "holdings/readers/TReaderList.h"
#include "holdings/readers/TReaderSearchFrm.h"
#include "holdings/readers/TReaderWhere.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TReaderListFrm::TReaderListFrm(QWidget* owner) : TWinFrm(owner), list_(new TReaderList(this)) {
    setObjectName(QStringLiteral("ReaderListFrm"));
    setWindowTitle(QStringLiteral("读者资料"));
    // The window opens with a search on freshly reset criteria.
    list_->Where()->Reset();
    list_->Search();

    auto* panel = new QWidget(this);
    // The grid is bound to the list's data set, so each later Search shows up in it.
    grid_ = TDBGridcx::CreateInPanel(this, 1008, list_->DataSet(), panel);
    toolBar_ = CreateListToolBar(this, list_, grid_, QStringLiteral("导出到Excel文档"),
                                 QStringLiteral("导出到Html网页文件"));

    // "打印读者证" beside "打印": the cards of the selected readers or of all listed.
    auto* cardMenu = new QMenu(this);
    GuardedConnect(cardMenu->addAction(QStringLiteral("选中的读者")), &QAction::triggered, this,
                   [this](bool) { PrintCards(false); });
    GuardedConnect(cardMenu->addAction(QStringLiteral("列出的全部读者")), &QAction::triggered, this,
                   [this](bool) { PrintCards(true); });
    auto* cardBtn = new QToolButton(toolBar_);
    cardBtn->setObjectName(QStringLiteral("btnPrintCards"));
    cardBtn->setText(QStringLiteral("打印读者证"));
    cardBtn->setPopupMode(QToolButton::InstantPopup);
    cardBtn->setMenu(cardMenu);
    // With no "排序" action, before stays null and the button is added at the end; with several such
    // actions, the last one wins.
    QAction* before = nullptr;
    for (QAction* a : toolBar_->actions())
        if (a->text() == QStringLiteral("排序")) before = a;
    toolBar_->insertWidget(before, cardBtn);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 4);
    auto* keywordLabel = new QLabel(QStringLiteral("关键字"), this);
    keyword_ = new TzxEdit(this);
    keyword_->setObjectName(QStringLiteral("edtKeyword"));
    // The cast is needed because keyword_ is declared as a QLineEdit; TabOnEnter is turned off so
    // that Enter in this box is left to the returnPressed connection below.
    static_cast<TzxEdit*>(keyword_)->TabOnEnter = false;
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addLayout(strip);
    layout->addWidget(panel, 1);
    layout->addWidget(new QStatusBar(this));

    GuardedConnect(searchBtn, &QPushButton::clicked, this, [this](bool) { SearchKeyword(); });
    GuardedConnect(keyword_, &QLineEdit::returnPressed, this, [this] { SearchKeyword(); });
    GuardedConnect(advancedBtn, &QPushButton::clicked, this, [this](bool) { SearchAdvanced(); });
    // A double-click in the grid edits the current reader.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { list_->EditItem(); }); };
    keyword_->clear();
    resize(900, 560);
}

TReaderListFrm::~TReaderListFrm() = default;

void TReaderListFrm::SearchKeyword() {
    // Resetting first keeps criteria from an earlier advanced search from narrowing the keyword
    // search.
    list_->Where()->Reset();
    list_->Where()->Set(QStringLiteral("Keyword"), keyword_->text());
    list_->Search();
}

void TReaderListFrm::PrintCards(bool all) {
    QList<int> rows;
    // For all readers the row list stays empty, and FromRows then takes every row.
    if (!all) {
        for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
            rows << index.row();
        // With nothing selected, the current row is used.
        if (rows.isEmpty() && grid_->currentIndex().isValid()) rows << grid_->currentIndex().row();
        if (rows.isEmpty()) {
            ShowInfo(QStringLiteral("请先选中要打印读者证的读者"));
            return;
        }
        // Selection order is dropped: picking rows 5 then 2 prints row 2 first, then row 5.
        std::sort(rows.begin(), rows.end());
    }
    PrintReaderCards(*gDatabase, readercards::FromRows(list_->DataSet(), rows));
}

void TReaderListFrm::SearchAdvanced() {
    // The list searches again only when the advanced window returns true.
    if (TReaderSearchFrm::Search(list_->Where(), this)) list_->Search();
}

TReaderListFrm* TReaderListFrm::Open() {
    // The window is made without a parent and shown without being modal.
    auto* frm = new TReaderListFrm;
    frm->show();
    return frm;
}
