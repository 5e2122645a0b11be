/*
 * A window for renewing a reader's books and journals, with one tab for each. Choosing a reader in
 * the panel fills both renew sets with that reader's open loans through ShowLoans. Each tab's save
 * button collects its set using the reader's own renewal days and the date shown in the label,
 * then saves it. On success it clears the reader and that tab's rows. The renewal date is the day
 * the window opened, kept as text in the label.
 */
#include "circulation/TRenewEditFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "circulation/TBookLoanQuery.h"
#include "circulation/TBookRenewSet.h"
#include "circulation/TDeskGrid.h"
#include "circulation/TDeskReaderPanel.h"
#include "circulation/TJourLoanQuery.h"
#include "circulation/TJourRenewSet.h"
#include "circulation/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGrid.h"
#include "holdings/TzxLookupEdit.h"
#include "widgets/TGuard.h"

// Both sets take the form as their QObject parent and are created before makePanel, which binds
// the grids to their data sets.
TRenewEditFrm::TRenewEditFrm(QWidget* owner)
    : TWinFrm(owner), books_(new TBookRenewSet(this)), journals_(new TJourRenewSet(this)) {
    setObjectName(QStringLiteral("RenewEditFrm"));
    setWindowTitle(QStringLiteral("图书期刊续借"));
    // Formatted yyyy-MM-dd; renewDate parses the label with the same format, so the two must
    // change together.
    txtRenewDate1_ = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    txtRenewDate1_->setObjectName(QStringLiteral("txtRenewDate1"));
    reader_ = new TDeskReaderPanel(QStringLiteral("续借日期"), txtRenewDate1_, this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makePanel(false), QStringLiteral("图书续借"));
    tabs_->addTab(makePanel(true), QStringLiteral("期刊续借"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reader_);
    layout->addWidget(tabs_, 1);
    resize(900, 560);
    // Each reader chosen in the panel replaces the loans listed before.
    reader_->OnReader = [this](const RReader& r) { ShowLoans(r); };
    reader_->ReaderEdit()->setFocus();
}

TRenewEditFrm::~TRenewEditFrm() = default;

// Each call makes a separate window with no parent.
void TRenewEditFrm::Open() {
    auto* frm = new TRenewEditFrm;
    frm->show();
}

QWidget* TRenewEditFrm::makePanel(bool journal) {
    auto* panel = new QWidget(this);
    TDBGrid* grid =
        desk::MakeGrid(panel, journal ? journals_->DataSet() : books_->DataSet(), journal ? 1024 : 1014);
    QPushButton* save =
        desk::MakeButton(panel, journal ? QStringLiteral("续借期刊") : QStringLiteral("续借图书"),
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
    if (journal)
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { RenewJournals(); });
    else
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { RenewBooks(); });
    GuardedConnect(cancel, &QPushButton::clicked, this, [this](bool) { close(); });
    return panel;
}

// Returns an invalid date if the label text no longer parses.
QDate TRenewEditFrm::renewDate() const {
    return QDate::fromString(txtRenewDate1_->text(), QStringLiteral("yyyy-MM-dd"));
}

void TRenewEditFrm::ShowLoans(const RReader& r) {
    // Both sets are emptied first, so a newly chosen reader's loans replace the previous reader's.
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
    QString message;
    // The renewal days come from BookRelet of the reader currently in the panel.
    if (!TBookRenewSet::SaveRenews(books_->CollectRenews(renewDate(), reader_->Reader().BookRelet),
                                   &message)) {
        // On failure the reader and the rows stay, so the operator can try again.
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    // Only the book rows are cleared; the reader's journal rows remain in the other tab.
    reader_->ClearReader();
    books_->DataSet()->EmptyDataSet();
    reader_->ReaderEdit()->setFocus();
    return true;
}

bool TRenewEditFrm::RenewJournals() {
    QString message;
    if (!TJourRenewSet::SaveRenews(journals_->CollectRenews(renewDate(), reader_->Reader().JourRelet),
                                   &message)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    reader_->ClearReader();
    journals_->DataSet()->EmptyDataSet();
    reader_->ReaderEdit()->setFocus();
    return true;
}
