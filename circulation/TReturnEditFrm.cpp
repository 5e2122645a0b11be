/*
 * Builds the return desk window: a reader panel on top and two tabs, books and journals, each with
 * a grid over an in-memory return set, an overdue-charge total, a pay-type list, a note and save
 * and cancel buttons. When the reader panel reports a reader, ShowLoans refills both sets from the
 * open-loan queries and enables a tab's pay-type list only when that tab's total charge is above
 * zero. Saving a tab demands a pay type while its list is enabled, hands the collected returns
 * with that pay type and note to the set's SaveReturns, and on success clears the reader and that
 * tab alone. The six widget members are set by makePanel, so both panels must be built before
 * clearAll or ShowLoans touches them.
 */
#include "circulation/TReturnEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include "circulation/TBookLoanQuery.h"
#include "circulation/TBookReturnSet.h"
#include "circulation/TDeskGrid.h"
#include "circulation/TDeskReaderPanel.h"
#include "circulation/TJourLoanQuery.h"
#include "circulation/TJourReturnSet.h"
#include "circulation/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGrid.h"
#include "holdings/TzxLookupEdit.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxEdit.h"

namespace {

// The pay-type list's entries in order, with their codes.
const std::pair<const char*, int> kPayTypes[] = {
    {"从押金中支付", ptDeposit}, {"现金支付", ptCash}, {"以后再罚", ptLater}};

QString plainNumber(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

}  // namespace

// The two return sets are created in the initializer list because makePanel reads their datasets;
// the date label is fixed at today's date when the window is built.
TReturnEditFrm::TReturnEditFrm(QWidget* owner)
    : TWinFrm(owner), books_(new TBookReturnSet(this)), journals_(new TJourReturnSet(this)) {
    setObjectName(QStringLiteral("ReturnEditFrm"));
    setWindowTitle(QStringLiteral("图书期刊归还"));
    auto* date = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    date->setObjectName(QStringLiteral("txtReturnDate1"));
    reader_ = new TDeskReaderPanel(QStringLiteral("归还日期"), date, this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makePanel(false), QStringLiteral("图书归还"));
    tabs_->addTab(makePanel(true), QStringLiteral("期刊归还"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reader_);
    layout->addWidget(tabs_, 1);
    resize(900, 580);
    // Every reader the panel reports, by scan or typing, refills both tabs through ShowLoans.
    reader_->OnReader = [this](const RReader& r) { ShowLoans(r); };
    // Runs only after both panels exist, since clearAll dereferences all six widget pointers that
    // makePanel stores.
    clearAll();
    reader_->ReaderEdit()->setFocus();
}

TReturnEditFrm::~TReturnEditFrm() = default;

// Each call opens a further, parentless return window.
void TReturnEditFrm::Open() {
    auto* frm = new TReturnEditFrm;
    frm->show();
}

// One builder serves both tabs: journal picks the journal set, grid layout 1023 instead of 1013,
// and object names ending in 2 instead of 1; the grid footer sums the Overfund field.
QWidget* TReturnEditFrm::makePanel(bool journal) {
    auto* panel = new QWidget(this);
    TDataSet* rows = journal ? journals_->DataSet() : books_->DataSet();
    TDBGrid* grid = desk::MakeGrid(panel, rows, journal ? 1023 : 1013, QStringLiteral("Overfund"));
    auto* totalCaption = new QLabel(QStringLiteral("超期罚款"), panel);
    auto* total = new QLabel(panel);
    total->setObjectName(journal ? QStringLiteral("txtOverfund2") : QStringLiteral("txtOverfund1"));
    total->setMinimumWidth(80);
    total->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    totalCaption->setBuddy(total);
    auto* payCaption = new QLabel(QStringLiteral("支付方式"), panel);
    auto* pay = new TzxComboBox(panel);
    pay->setObjectName(journal ? QStringLiteral("edtPaymethod2") : QStringLiteral("edtPaymethod1"));
    // Each entry carries its TPayType code as item data, which PayTypeOf reads back.
    for (const auto& [text, code] : kPayTypes)
        pay->addItem(QString::fromUtf8(text), code);
    payCaption->setBuddy(pay);
    auto* noteCaption = new QLabel(QStringLiteral("超期备注"), panel);
    auto* note = new TzxEdit(panel);
    note->setObjectName(journal ? QStringLiteral("edtFinenote2") : QStringLiteral("edtFinenote1"));
    noteCaption->setBuddy(note);
    QPushButton* save =
        desk::MakeButton(panel, journal ? QStringLiteral("归还期刊") : QStringLiteral("归还图书"),
                         journal ? QStringLiteral("BitBtn3") : QStringLiteral("BitBtn1"));
    QPushButton* cancel = desk::MakeButton(panel, QStringLiteral("取消"),
                                           journal ? QStringLiteral("BitBtn4") : QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    row->addWidget(totalCaption);
    row->addWidget(total);
    row->addWidget(payCaption);
    row->addWidget(pay);
    row->addWidget(noteCaption);
    row->addWidget(note, 1);
    row->addWidget(save);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
    // Keeps this tab's widgets in the members ShowLoans, clearAll and the save methods use, and
    // wires save to the matching return method.
    if (journal) {
        txtOverfund2_ = total, edtPaymethod2_ = pay, edtFinenote2_ = note;
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { ReturnJournals(); });
    } else {
        txtOverfund1_ = total, edtPaymethod1_ = pay, edtFinenote1_ = note;
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { ReturnBooks(); });
    }
    GuardedConnect(cancel, &QPushButton::clicked, this, [this](bool) { close(); });
    return panel;
}

// Leaves both pay lists with no selection and disabled, so a save with no charge shown passes the
// pay-type check.
void TReturnEditFrm::clearAll() {
    reader_->ClearReader();
    books_->DataSet()->EmptyDataSet();
    journals_->DataSet()->EmptyDataSet();
    for (QLabel* l : {txtOverfund1_, txtOverfund2_})
        l->clear();
    for (TzxEdit* e : {edtFinenote1_, edtFinenote2_})
        e->clear();
    for (TzxComboBox* c : {edtPaymethod1_, edtPaymethod2_}) {
        c->setCurrentIndex(-1);
        c->setEnabled(false);
    }
}

// No selection yields ptNone (0); otherwise the entry's stored code, so the second entry gives
// ptCash (3).
int TReturnEditFrm::PayTypeOf(const TzxComboBox* list) {
    return list->currentIndex() < 0 ? int(ptNone) : list->currentData().toInt();
}

// Each set is emptied before its query runs, so choosing another reader replaces the rows instead
// of adding to them.
void TReturnEditFrm::ShowLoans(const RReader& r) {
    books_->DataSet()->EmptyDataSet();
    TBookLoanQuery bookLoans;
    loanquery::SetOpenLoansOf(bookLoans.Where(), r.Id);
    bookLoans.Search();
    for (bookLoans.Query()->First(); !bookLoans.Query()->Eof(); bookLoans.Query()->Next())
        books_->AppendReturn(bookLoans.ReadCurrent(), r);
    journals_->DataSet()->EmptyDataSet();
    TJourLoanQuery jourLoans;
    loanquery::SetOpenLoansOf(jourLoans.Where(), r.Id);
    jourLoans.Search();
    for (jourLoans.Query()->First(); !jourLoans.Query()->Eof(); jourLoans.Query()->Next())
        journals_->AppendReturn(jourLoans.ReadCurrent(), r);
    // A tab with charges shows its total and enables its list: 2.5 shows "2.5"; a total of 0
    // leaves the label blank and the list disabled.
    const double bookTotal = books_->TotalOverfund();
    const double jourTotal = journals_->TotalOverfund();
    txtOverfund1_->setText(bookTotal > 0 ? plainNumber(bookTotal) : QString());
    txtOverfund2_->setText(jourTotal > 0 ? plainNumber(jourTotal) : QString());
    edtPaymethod1_->setEnabled(bookTotal > 0);
    edtPaymethod2_->setEnabled(jourTotal > 0);
    // The selection is reset so the previous reader's pay type is never carried over.
    edtPaymethod1_->setCurrentIndex(-1);
    edtPaymethod2_->setCurrentIndex(-1);
}

// Refuses to save while a charge is shown and no pay type is chosen; on a failed save the message
// filled in by SaveReturns is shown and nothing is cleared.
bool TReturnEditFrm::ReturnBooks() {
    if (edtPaymethod1_->isEnabled() && edtPaymethod1_->currentIndex() < 0) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n请选择罚款支付方式!\t"));
        return false;
    }
    QString message;
    if (!TBookReturnSet::SaveReturns(books_->CollectReturns(PayTypeOf(edtPaymethod1_), edtFinenote1_->text()),
                                     &message)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    // Success clears the reader and the book tab only; the journal tab keeps its rows and total.
    reader_->ClearReader();
    txtOverfund1_->clear();
    edtFinenote1_->clear();
    books_->DataSet()->EmptyDataSet();
    edtPaymethod1_->setCurrentIndex(-1);
    edtPaymethod1_->setEnabled(false);
    reader_->ReaderEdit()->setFocus();
    return true;
}

// Mirrors ReturnBooks for the journal tab, clearing only that tab after a successful save.
bool TReturnEditFrm::ReturnJournals() {
    if (edtPaymethod2_->isEnabled() && edtPaymethod2_->currentIndex() < 0) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n请选择罚款支付方式!\t"));
        return false;
    }
    QString message;
    if (!TJourReturnSet::SaveReturns(
            journals_->CollectReturns(PayTypeOf(edtPaymethod2_), edtFinenote2_->text()), &message)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    reader_->ClearReader();
    txtOverfund2_->clear();
    edtFinenote2_->clear();
    journals_->DataSet()->EmptyDataSet();
    edtPaymethod2_->setCurrentIndex(-1);
    edtPaymethod2_->setEnabled(false);
    reader_->ReaderEdit()->setFocus();
    return true;
}
