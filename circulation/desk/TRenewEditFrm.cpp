/*
 * Runs the renewal desk. Choosing a reader fills one renewal set per kind with all that reader's
 * open loans, and a save renews the books, the journals or both. The renewal date is today's date,
 * shown in a label and parsed back from it, so rows and saves use that day. renew may first ask
 * about overdue items. It then collects rows with the reader's renewal days per kind, saves them
 * through SaveRenewRows and clears the window for the next reader.
 */
#include "circulation/desk/TRenewEditFrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TDeskGrid.h"
#include "circulation/desk/TDeskReaderPanel.h"
#include "circulation/desk/TDeskRenewSet.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TDeskSave.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGrid.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/RReader.h"
#include "widgets/TGuard.h"

TRenewEditFrm::TRenewEditFrm(QWidget* owner)
    : TWinFrm(owner),
      books_(new TDeskRenewSet(desk::TItemKind::Book, this)),
      journals_(new TDeskRenewSet(desk::TItemKind::Journal, this)) {
    setObjectName(QStringLiteral("RenewEditFrm"));
    setWindowTitle(QStringLiteral("图书期刊续借"));
    // The label's text is the only store of the renewal date; renewDate parses it with the same
    // format string, so the two must stay equal.
    txtRenewDate1_ = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    txtRenewDate1_->setObjectName(QStringLiteral("txtRenewDate1"));
    reader_ = new TDeskReaderPanel(QStringLiteral("续借日期"), txtRenewDate1_, this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makePanel(false), QStringLiteral("图书续借"));
    tabs_->addTab(makePanel(true), QStringLiteral("期刊续借"));
    strip_ = desk::MakeStrip(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reader_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(strip_);
    resize(1100, 620);
    // Each reader found reloads both lists, so no rows of the previous reader remain.
    reader_->OnReader = [this](const RReader& r) {
        ShowLoans(r);
        strip_->clear();
    };
    reader_->OnRefusal = [this](const QString& message) { desk::Tell(strip_, message, false); };
    desk::AddSaveKey(this, [this] { RenewAll(); });
    reader_->ReaderEdit()->setFocus();
}

TRenewEditFrm::~TRenewEditFrm() = default;

void TRenewEditFrm::Open() {
    auto* frm = new TRenewEditFrm;
    frm->show();
}

QWidget* TRenewEditFrm::makePanel(bool journal) {
    auto* panel = new QWidget(this);
    const TDeskRenewSet* list = journal ? journals_ : books_;
    // Unlike the lending desk, this grid is given no price column.
    TDBGrid* grid = desk::MakeGrid(panel, list->DataSet(), list->Layout());
    QPushButton* save = desk::MakeButton(panel,
                                         (journal ? QStringLiteral("续借期刊") : QStringLiteral("续借图书")) +
                                             QLatin1String(desk::kSaveKeyText),
                                         journal ? QStringLiteral("BitBtn4") : QStringLiteral("BitBtn1"));
    QPushButton* cancel = desk::MakeButton(panel, QStringLiteral("取消"),
                                           journal ? QStringLiteral("BitBtn5") : QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
    // Each tab's button renews only its own kind; the save key renews both.
    if (journal)
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { RenewJournals(); });
    else
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { RenewBooks(); });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this](bool) { close(); });
    return panel;
}

QDate TRenewEditFrm::renewDate() const {
    // Text that does not match the format gives an invalid date.
    return QDate::fromString(txtRenewDate1_->text(), QStringLiteral("yyyy-MM-dd"));
}

void TRenewEditFrm::ShowLoans(const RReader& r) {
    // Each set is emptied before its loans are appended. The queries are local, so the sets keep
    // only the rows AppendRenew added.
    books_->DataSet()->EmptyDataSet();
    TBookLoanQuery bookLoans;
    loanquery::SetOpenLoansOf(bookLoans.Where(), r.Id);
    bookLoans.Search();
    for (bookLoans.Query()->First(); !bookLoans.Query()->Eof(); bookLoans.Query()->Next())
        books_->AppendRenew(bookLoans.ReadCurrent(), renewDate());
    journals_->DataSet()->EmptyDataSet();
    TJourLoanQuery jourLoans;
    loanquery::SetOpenLoansOf(jourLoans.Where(), r.Id);
    jourLoans.Search();
    for (jourLoans.Query()->First(); !jourLoans.Query()->Eof(); jourLoans.Query()->Next())
        journals_->AppendRenew(jourLoans.ReadCurrent(), renewDate());
}

bool TRenewEditFrm::RenewBooks() {
    return renew(true, false);
}

bool TRenewEditFrm::RenewJournals() {
    return renew(false, true);
}

bool TRenewEditFrm::RenewAll() {
    return renew(true, true);
}

// The two flags choose which kinds are checked, collected, saved and cleared; RenewAll passes
// both.
bool TRenewEditFrm::renew(bool books, bool journals) {
    const RReader reader = reader_->Reader();
    // Renewing an overdue item is a lending decision: with the checks on it is asked first, and
    // only a deliberate 是 renews.
    if (gKeyValue2 && gKeyValue2->LendChecks()) {
        // Counts rows with positive Overdays in the chosen sets only. Example: two overdue books
        // and one overdue journal give 2 for RenewBooks and 3 for RenewAll.
        int overdue = 0;
        for (const auto& [take, list] : {std::pair{books, books_}, std::pair{journals, journals_}}) {
            const TField* days = list->Field(desk::TDeskValue::Overdays);
            if (take) desk::ForEachRow(list->DataSet(), [&] { overdue += days->AsInteger() > 0; });
        }
        if (overdue > 0) {
            QApplication::beep();
            if (MessageBox(TMsgKind::Question, TMsgButtons::YesNo,
                           QStringLiteral("\r\n读者 %1 有 %2 册书刊已超期.\r\n\r\n仍然续借吗?\t")
                               .arg(reader.Code)
                               .arg(overdue)) != TMsgResult::Yes) {
                desk::Tell(strip_, QStringLiteral("未续借: 有超期的书刊"), false);
                return false;
            }
        }
    }
    using TRenewRows = std::vector<desk::TRenewRow>;
    // Each kind is collected with the held reader's renewal days for that kind, and an unchosen
    // kind stays an empty vector.
    const TRenewRows bookRows = books ? books_->CollectRenews(renewDate(), reader.BookRelet) : TRenewRows();
    const TRenewRows jourRows =
        journals ? journals_->CollectRenews(renewDate(), reader.JourRelet) : TRenewRows();
    QString message;
    // With both kinds the two-list overload saves them together; a single kind uses the overload
    // that names its kind.
    const bool saved = books && journals ? desk::SaveRenewRows(bookRows, jourRows, &message, *gDatabase)
                       : books
                           ? desk::SaveRenewRows(desk::TItemKind::Book, bookRows, &message, *gDatabase)
                           : desk::SaveRenewRows(desk::TItemKind::Journal, jourRows, &message, *gDatabase);
    if (!saved) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    QStringList renewed;
    // The reported counts come from the collected rows, not from the grids.
    if (!bookRows.empty()) renewed << QStringLiteral("图书 %1 册").arg(bookRows.size());
    if (!jourRows.empty()) renewed << QStringLiteral("期刊 %1 册").arg(jourRows.size());
    // The reader is cleared even when one kind was renewed; the other set keeps its rows until the
    // next reader reloads both.
    reader_->ClearReader();
    if (books) books_->DataSet()->EmptyDataSet();
    if (journals) journals_->DataSet()->EmptyDataSet();
    desk::Tell(strip_, QStringLiteral("已续借 ") + renewed.join(QStringLiteral(", ")), true);
    reader_->ReaderEdit()->setFocus();
    return true;
}
