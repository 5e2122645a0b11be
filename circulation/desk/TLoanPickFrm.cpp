/*
 * Shows the open loans of one book or journal, or all open loans when no id is given, and hands
 * the chosen row to a callback. Each constructor creates only one of the two queries and sets only
 * its matching callback. Rows and Choose tell the kinds apart by whether books_ is set. The static
 * helpers run the picker modally and report whether a callback accepted a loan.
 */
#include "circulation/desk/TLoanPickFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"
#include "grid/TDBGridcx.h"
#include "widgets/TGuard.h"

namespace {

// The open loans, of the item when one is given.
void setOpenLoans(TLoanWhere* where, const char* itemColumn, std::optional<int> itemId) {
    where->Reset();
    where->Set(QStringLiteral("IsReturn"), false);
    where->Set(QStringLiteral("IsWriteoff"), false);
    // Reset clears earlier criteria first; without an id only the two open-loan flags limit the
    // search.
    if (itemId) where->Set(QString::fromLatin1(itemColumn), *itemId);
}

}  // namespace

TLoanPickFrm::TLoanPickFrm(std::optional<int> bookId, TBookPick onPick, QWidget* parent)
    : TaFrm(parent), books_(std::make_unique<TBookLoanQuery>()), onBook_(std::move(onPick)) {
    // Criteria are set and the search run before build hands the query's rows to the grid.
    setOpenLoans(books_->Where(), "BookId", bookId);
    books_->Search();
    build(loanquery::TItem::Book, books_->Query());
}

TLoanPickFrm::TLoanPickFrm(std::optional<int> jourId, TJourPick onPick, QWidget* parent)
    : TaFrm(parent), journals_(std::make_unique<TJourLoanQuery>()), onJournal_(std::move(onPick)) {
    setOpenLoans(journals_->Where(), "JourId", jourId);
    journals_->Search();
    build(loanquery::TItem::Journal, journals_->Query());
}

TLoanPickFrm::~TLoanPickFrm() = default;

void TLoanPickFrm::build(loanquery::TItem item, TDataSet* rows) {
    const bool book = item == loanquery::TItem::Book;
    setObjectName(book ? QStringLiteral("LoanPickBookFrm") : QStringLiteral("LoanPickJourFrm"));
    setWindowTitle(QStringLiteral("选择"));
    auto* heading = new QLabel(book ? QStringLiteral("请选择注销图书的相关读者信息")
                                    : QStringLiteral("请选择注销期刊的相关读者信息"),
                               this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, book ? 1015 : 1026, rows, panel);
    heading->setBuddy(grid_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click chooses like OK, wrapped by Guarded as the buttons are by GuardedConnect.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { Choose(); }); };
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("OkBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    GuardedConnect(ok_, &QPushButton::clicked, this, [this](bool) { Choose(); });
    // Cancel rejects directly, so the static helpers return false.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 480);
    SetOpeningControl(grid_);
}

TDataSet* TLoanPickFrm::Rows() const {
    // Only one query is ever created, so a null books_ means a journal picker.
    return books_ ? books_->Query() : journals_->Query();
}

void TLoanPickFrm::Choose() {
    bool taken = false;
    if (books_) {
        if (books_->Query()->IsEmpty()) return;
        // A missing callback, or one that returns false, leaves the picker open on the same row.
        taken = onBook_ && onBook_(books_->ReadCurrent());
    } else {
        if (journals_->Query()->IsEmpty()) return;
        taken = onJournal_ && onJournal_(journals_->ReadCurrent());
    }
    if (taken) accept();
}

bool TLoanPickFrm::PickBookLoan(std::optional<int> bookId, TBookPick onPick, QWidget* parent) {
    TLoanPickFrm frm(bookId, std::move(onPick), parent);
    // The picker lives on the stack and is gone when exec returns; the callback alone receives the
    // chosen loan.
    return frm.exec() == QDialog::Accepted;
}

bool TLoanPickFrm::PickJourLoan(std::optional<int> jourId, TJourPick onPick, QWidget* parent) {
    TLoanPickFrm frm(jourId, std::move(onPick), parent);
    return frm.exec() == QDialog::Accepted;
}
