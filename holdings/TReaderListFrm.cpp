/*
 * The readers window: a toolbar, a keyword strip and a grid over the TReaderList data set. Keyword
 * search resets the criteria to the keyword alone, while the advanced dialog works on the list's
 * existing criteria object; both run the list's search again. A double-click edits the current
 * reader.
 */
#include "holdings/TReaderListFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "grid/TDBGridcx.h"
#include "holdings/TListToolBar.h"
#include "holdings/TReaderList.h"
#include "holdings/TReaderSearchFrm.h"
#include "holdings/TReaderWhere.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TReaderListFrm::TReaderListFrm(QWidget* owner) : TWinFrm(owner), list_(new TReaderList(this)) {
    setObjectName(QStringLiteral("ReaderListFrm"));
    setWindowTitle(QStringLiteral("读者资料"));
    list_->Where()->Reset();
    // The first search runs with reset criteria before the grid is bound to the list's data set.
    list_->Search();

    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, 1008, list_->DataSet(), panel);
    toolBar_ = CreateListToolBar(this, list_, grid_, QStringLiteral("导出到Excel文档"),
                                 QStringLiteral("导出到Html网页文件"));

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 4);
    auto* keywordLabel = new QLabel(QStringLiteral("关键字"), this);
    keyword_ = new TzxEdit(this);
    keyword_->setObjectName(QStringLiteral("edtKeyword"));
    static_cast<TzxEdit*>(keyword_)->TabOnEnter = false;
    keywordLabel->setBuddy(keyword_);
    auto* searchBtn = new QPushButton(QStringLiteral("搜索一下"), this);
    auto* advancedBtn = new QPushButton(QStringLiteral("高级..."), this);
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
    // A double-click runs EditItem under Guarded, and EditItem does nothing on a closed or empty
    // set.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { list_->EditItem(); }); };
    keyword_->clear();
    resize(900, 560);
}

TReaderListFrm::~TReaderListFrm() = default;

void TReaderListFrm::SearchKeyword() {
    // Earlier advanced criteria are dropped, so an empty keyword searches with the reset criteria
    // alone.
    list_->Where()->Reset();
    list_->Where()->Set(QStringLiteral("Keyword"), keyword_->text());
    list_->Search();
}

void TReaderListFrm::SearchAdvanced() {
    // The search runs again only when the dialog reports true; the dialog receives the list's own
    // criteria object.
    if (TReaderSearchFrm::Search(list_->Where(), this)) list_->Search();
}

TReaderListFrm* TReaderListFrm::Open() {
    // Each call creates and shows a new window without a parent; an existing window is not reused.
    auto* frm = new TReaderListFrm;
    frm->show();
    return frm;
}
