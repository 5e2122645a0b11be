/*
 * Runs the return desk: choosing a reader fills the book and journal tabs with that reader's open
 * loans, and scanning an item marks its loan. When the item's loan is not in the lists shown, the
 * desk switches to the item's holder, but only when exactly one distinct reader holds it and
 * nothing is marked yet. Each tab's charge label, pay-type list and note are made in makePanel and
 * read by clearAll, updateTotals and save, so the panels must exist before those run. Marks, row
 * removals and reader changes all end in updateTotals, which keeps the charges and the pay-type
 * lists in step with what a save would take. A save writes the chosen rows of both lists in one
 * call and then clears the whole desk.
 */
#include "circulation/desk/TReturnEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include "circulation/desk/TDeskGrid.h"
#include "circulation/desk/TDeskLookup.h"
#include "circulation/desk/TDeskReaderPanel.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/desk/TDeskSave.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGrid.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/readers/TReaderSet.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxEdit.h"

namespace {

// The pay-type list's entries in order, with their codes.
const std::pair<const char*, int> kPayTypes[] = {
    {"从押金中支付", ptDeposit}, {"现金支付", ptCash}, {"以后再罚", ptLater}};

// Formats with two decimals, then cuts a trailing run of zeros together with the dot before it.
// For example, 12.50 becomes "12.5" and 3.00 becomes "3". 10.00 becomes "10" and keeps its integer
// zero, because the match must reach the end of the text.
QString plainNumber(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

}  // namespace

// The two lists are made in the initializer list because makePanel, called later in the body,
// takes its grid's rows and fields from them.
TReturnEditFrm::TReturnEditFrm(QWidget* owner)
    : TWinFrm(owner),
      books_(new TDeskReturnSet(desk::TItemKind::Book, this)),
      journals_(new TDeskReturnSet(desk::TItemKind::Journal, this)) {
    setObjectName(QStringLiteral("ReturnEditFrm"));
    setWindowTitle(QStringLiteral("图书期刊归还"));
    // The date shown is the day the window opened, while save stamps the returns with the date
    // current at save time.
    auto* date = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    date->setObjectName(QStringLiteral("txtReturnDate1"));
    reader_ = new TDeskReaderPanel(QStringLiteral("归还日期"), date, this);

    auto* itemCaption = new QLabel(QStringLiteral("书刊编号/ISBN/ISSN"), this);
    edtItem1_ = new TzxEdit(this);
    edtItem1_->setObjectName(QStringLiteral("edtItem1"));
    // Enter ends a scanned code: it marks the item and leaves the focus here for the next one.
    edtItem1_->TabOnEnter = false;
    itemCaption->setBuddy(edtItem1_);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(itemCaption);
    itemRow->addWidget(edtItem1_, 1);
    itemRow->addStretch(1);

    // Books go in tab 0 and journals in tab 1; MarkScanned, save and ReturnPending pick tabs and
    // lists by these indexes.
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makePanel(false), QStringLiteral("图书归还"));
    tabs_->addTab(makePanel(true), QStringLiteral("期刊归还"));
    strip_ = desk::MakeStrip(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reader_);
    layout->addLayout(itemRow);
    layout->addWidget(tabs_, 1);
    layout->addWidget(strip_);
    resize(1200, 680);
    // A reader chosen in the panel refills both lists and hands the focus to the item field, ready
    // for scanning.
    reader_->OnReader = [this](const RReader& r) {
        ShowLoans(r);
        edtItem1_->clear();
        edtItem1_->setFocus();
    };
    // Refusals are shown with false, the same flag refuse uses, while marks and saves pass true.
    reader_->OnRefusal = [this](const QString& message) { desk::Tell(strip_, message, false); };
    // The desk opens in the reader field, and a librarian often scans the returned book first.
    reader_->OnNotReader = [this](const QString& typed) {
        // Tries a book lookup first, then a journal. Returning true tells the panel the text was
        // handled as an item; returning false leaves it to the panel's own handling.
        RLoanItem item;
        if (!desk::FindBook(typed, &item, *gDatabase) && !desk::FindJournal(typed, &item, *gDatabase))
            return false;
        edtItem1_->setText(typed);
        MarkScanned();
        return true;
    };
    GuardedConnect(edtItem1_, &QLineEdit::returnPressed, this, [this] { MarkScanned(); });
    // A row taken off a list ("去除") no longer counts in the charge to pay.
    for (TDataSet* rows : {books_->DataSet(), journals_->DataSet()})
        GuardedConnect(rows, &TDataSet::RowRemoved, this, [this](int) { updateTotals(); });
    desk::AddSaveKey(this, [this] { ReturnPending(); });
    // clearAll needs the panel widgets set by makePanel above. It starts the desk empty, with both
    // pay-type lists disabled since both totals are zero.
    clearAll();
    reader_->ReaderEdit()->setFocus();
}

TReturnEditFrm::~TReturnEditFrm() = default;

void TReturnEditFrm::Open() {
    auto* frm = new TReturnEditFrm;
    frm->show();
}

QWidget* TReturnEditFrm::makePanel(bool journal) {
    auto* panel = new QWidget(this);
    TDeskReturnSet* list = journal ? journals_ : books_;
    TDBGrid* grid =
        desk::MakeGrid(panel, list->DataSet(), list->Layout(), list->FieldName(desk::TDeskValue::Overfund));
    auto* totalCaption = new QLabel(QStringLiteral("超期罚款"), panel);
    auto* total = new QLabel(panel);
    total->setObjectName(journal ? QStringLiteral("txtOverfund2") : QStringLiteral("txtOverfund1"));
    total->setMinimumWidth(80);
    total->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    totalCaption->setBuddy(total);
    auto* payCaption = new QLabel(QStringLiteral("支付方式"), panel);
    auto* pay = new TzxComboBox(panel);
    pay->setObjectName(journal ? QStringLiteral("edtPaymethod2") : QStringLiteral("edtPaymethod1"));
    // Each entry carries its pay code as item data, so PayTypeOf returns the code rather than the
    // entry's position.
    for (const auto& [text, code] : kPayTypes)
        pay->addItem(QString::fromUtf8(text), code);
    payCaption->setBuddy(pay);
    auto* noteCaption = new QLabel(QStringLiteral("超期备注"), panel);
    auto* note = new TzxEdit(panel);
    note->setObjectName(journal ? QStringLiteral("edtFinenote2") : QStringLiteral("edtFinenote1"));
    noteCaption->setBuddy(note);
    QPushButton* save = desk::MakeButton(panel,
                                         (journal ? QStringLiteral("归还期刊") : QStringLiteral("归还图书")) +
                                             QLatin1String(desk::kSaveKeyText),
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
    // The book panel fills the members ending in 1 and the journal panel those ending in 2;
    // clearAll, updateTotals and save reach the widgets only through these members.
    if (journal) {
        txtOverfund2_ = total, edtPaymethod2_ = pay, edtFinenote2_ = note;
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { ReturnJournals(); });
    } else {
        txtOverfund1_ = total, edtPaymethod1_ = pay, edtFinenote1_ = note;
        GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { ReturnBooks(); });
    }
    // Cancel closes the whole window, not just the tab.
    GuardedConnect(cancel, &QPushButton::clicked, this, [this](bool) { close(); });
    return panel;
}

void TReturnEditFrm::clearAll() {
    reader_->ClearReader();
    books_->DataSet()->EmptyDataSet();
    journals_->DataSet()->EmptyDataSet();
    for (TzxEdit* e : {edtFinenote1_, edtFinenote2_})
        e->clear();
    for (TzxComboBox* c : {edtPaymethod1_, edtPaymethod2_})
        c->setCurrentIndex(-1);
    updateTotals();
}

int TReturnEditFrm::PayTypeOf(const TzxComboBox* list) {
    // No selection gives ptNone; otherwise it gives the code stored with the entry, so the second
    // entry gives ptCash whatever its text.
    return list->currentIndex() < 0 ? int(ptNone) : list->currentData().toInt();
}

bool TReturnEditFrm::hasMarks() const {
    return books_->HasMarks() || journals_->HasMarks();
}

void TReturnEditFrm::updateTotals() {
    // Each list is told whether any list has marks, the same test that switches the return buttons
    // to marked rows, so the totals follow the rows a save would take.
    const bool marked = hasMarks();
    const std::pair<double, std::pair<QLabel*, TzxComboBox*>> lists[] = {
        {books_->TotalOverfund(marked), {txtOverfund1_, edtPaymethod1_}},
        {journals_->TotalOverfund(marked), {txtOverfund2_, edtPaymethod2_}}};
    // A positive total, say 2.5, is shown as "2.5" and enables that list's pay types. Zero or less
    // blanks the label, disables the list and drops any choice, so save never asks for a pay type
    // there.
    for (const auto& [total, widgets] : lists) {
        widgets.first->setText(total > 0 ? plainNumber(total) : QString());
        widgets.second->setEnabled(total > 0);
        if (total <= 0) widgets.second->setCurrentIndex(-1);
    }
}

void TReturnEditFrm::ShowLoans(const RReader& r) {
    // Each list is emptied before the reader's open loans are appended, so rows of a previous
    // reader never mix in.
    books_->DataSet()->EmptyDataSet();
    TBookLoanQuery bookLoans;
    loanquery::SetOpenLoansOf(bookLoans.Where(), r.Id);
    bookLoans.Search();
    for (bookLoans.Query()->First(); !bookLoans.Query()->Eof(); bookLoans.Query()->Next())
        books_->AppendReturn(bookLoans.ReadCurrent());
    journals_->DataSet()->EmptyDataSet();
    TJourLoanQuery jourLoans;
    loanquery::SetOpenLoansOf(jourLoans.Where(), r.Id);
    jourLoans.Search();
    for (jourLoans.Query()->First(); !jourLoans.Query()->Eof(); jourLoans.Query()->Next())
        journals_->AppendReturn(jourLoans.ReadCurrent());
    // The pay types are reset so that a choice made for the previous reader's charges is not
    // carried over.
    edtPaymethod1_->setCurrentIndex(-1);
    edtPaymethod2_->setCurrentIndex(-1);
    updateTotals();
}

// Always returns false, so a caller can end with return refuse(...); the item field is cleared and
// focused for the next scan.
bool TReturnEditFrm::refuse(const QString& message) {
    desk::Tell(strip_, message, false);
    edtItem1_->clear();
    edtItem1_->setFocus();
    return false;
}

bool TReturnEditFrm::MarkScanned() {
    const QString typed = edtItem1_->text().trimmed();
    // Blank input is ignored without a message.
    if (typed.isEmpty()) return false;
    RLoanItem item;
    desk::TItemKind kind = desk::TItemKind::Book;
    // Book codes are tried before journals, so a code found as both is handled as a book.
    if (!desk::FindBook(typed, &item, *gDatabase)) {
        kind = desk::TItemKind::Journal;
        if (!desk::FindJournal(typed, &item, *gDatabase))
            return refuse(QStringLiteral("\r\n没有找到编号或ISBN/ISSN号为 %1 的书刊记录!\t").arg(typed));
    }
    const bool book = kind == desk::TItemKind::Book;
    const QString what =
        QStringLiteral("%1 %2 (%3)")
            .arg(book ? QStringLiteral("图书") : QStringLiteral("期刊"), item.Code, item.Name);
    TDeskReturnSet* list = book ? books_ : journals_;
    // The mark is kept as a lambda because it is tried again after the holder's loans are shown.
    auto mark = [&] { return list->Mark(item.Id); };
    if (!mark()) {
        // Not among the loans shown: the reader who holds it, when exactly one does.
        const QStringList holders = desk::HoldersOf(kind, item.Id);
        const RReader shown = reader_->Reader();
        if (holders.isEmpty()) return refuse(QStringLiteral("\r\n%1 没有未还的借阅记录!\t").arg(what));
        // The reader shown is among the holders, yet Mark found nothing to mark, so the loan is
        // taken as already marked.
        if (shown.Id != 0 && holders.contains(shown.Code, Qt::CaseInsensitive))
            return refuse(QStringLiteral("\r\n%1 已标记归还!\t").arg(what));
        // Holders are counted by distinct code; with two different codes the operator has to enter
        // the reader first.
        if (QSet<QString>(holders.begin(), holders.end()).size() > 1)
            return refuse(
                QStringLiteral("\r\n%1 有 %2 位读者在借, 请先输入读者编号!\t").arg(what).arg(holders.size()));
        // Showing another reader rebuilds the lists: the loans marked so far are returned first.
        if (hasMarks())
            return refuse(QStringLiteral("\r\n%1 由读者 %2 借阅; 请先归还已标记的书刊 (F12)!\t")
                              .arg(what, holders.first()));
        RReader holder;
        // The holder is looked up by code. ShowReader then puts that reader in the panel, and the
        // second mark below runs on the lists rebuilt for them.
        if (!TReaderSet::FindByCodeOrPing(holders.first(), &holder))
            return refuse(QStringLiteral("\r\n没有找到编号或首拼为 %1 的读者记录!\t").arg(holders.first()));
        reader_->ShowReader(holder);
        if (!mark()) return refuse(QStringLiteral("\r\n%1 没有未还的借阅记录!\t").arg(what));
    }
    tabs_->setCurrentIndex(book ? 0 : 1);
    updateTotals();
    // Days and charge are read from the list just after the mark. With 3 days and 1.50 the strip
    // reads "标记归还: ..., 超期 3 天, 罚款 1.5 元".
    const int days = list->Field(desk::TDeskValue::Overdays)->AsInteger();
    QString text = QStringLiteral("标记归还: %1").arg(what);
    if (days > 0)
        text += QStringLiteral(", 超期 %1 天, 罚款 %2 元")
                    .arg(days)
                    .arg(plainNumber(list->Field(desk::TDeskValue::Overfund)->AsFloat()));
    desk::Tell(strip_, text, true);
    edtItem1_->clear();
    edtItem1_->setFocus();
    return true;
}

bool TReturnEditFrm::save(bool books, bool journals, bool markedOnly) {
    // An overdue charge among the returns needs its pay type: the list is put in front with the
    // pay types in the focus, so the operator picks one with the keys.
    for (const auto& [take, list] : {std::pair{books, edtPaymethod1_}, std::pair{journals, edtPaymethod2_}}) {
        // Only a list being saved that has a charge (and is therefore enabled) but no choice stops
        // the save; a disabled list with no choice passes as ptNone.
        if (take && list->isEnabled() && list->currentIndex() < 0) {
            tabs_->setCurrentIndex(list == edtPaymethod1_ ? 0 : 1);
            desk::Tell(strip_, QStringLiteral("\r\n请选择罚款支付方式!\t"), false);
            list->setFocus();
            return false;
        }
    }
    // A list not taken contributes an empty set, and markedOnly limits each taken list to its
    // marked rows.
    const RItemReturns bookRows =
        books ? books_->CollectReturns(PayTypeOf(edtPaymethod1_), edtFinenote1_->text(), QDate::currentDate(),
                                       markedOnly)
              : RItemReturns();
    const RItemReturns jourRows =
        journals ? journals_->CollectReturns(PayTypeOf(edtPaymethod2_), edtFinenote2_->text(),
                                             QDate::currentDate(), markedOnly)
                 : RItemReturns();
    QString message;
    // Both sets go to one call. On failure the lists and choices stay as they were, so the
    // operator can retry after the message.
    if (!desk::SaveReturnRows(bookRows, jourRows, &message, *gDatabase)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    QStringList returned;
    if (!bookRows.empty()) returned << QStringLiteral("图书 %1 册").arg(bookRows.size());
    if (!jourRows.empty()) returned << QStringLiteral("期刊 %1 册").arg(jourRows.size());
    // The reader goes with the lists; loans not returned are listed again when the reader or one
    // of the items comes back.
    clearAll();
    // When nothing was returned, for example because the lists were empty, the strip is cleared
    // instead of reporting zero items.
    if (returned.isEmpty())
        strip_->clear();
    else
        desk::Tell(strip_, QStringLiteral("已归还 ") + returned.join(QStringLiteral(", ")), true);
    (markedOnly ? static_cast<QWidget*>(edtItem1_) : reader_->ReaderEdit())->setFocus();
    return true;
}

bool TReturnEditFrm::ReturnBooks() {
    // With any mark in either list, this button returns the marked loans of both lists. For
    // example, with one journal marked, pressing "归还图书" returns only that journal.
    return hasMarks() ? save(true, true, true) : save(true, false, false);
}

bool TReturnEditFrm::ReturnJournals() {
    return hasMarks() ? save(true, true, true) : save(false, true, false);
}

bool TReturnEditFrm::ReturnPending() {
    if (hasMarks()) return save(true, true, true);
    // Tab 0 holds books and tab 1 journals.
    return tabs_->currentIndex() == 0 ? save(true, false, false) : save(false, true, false);
}
