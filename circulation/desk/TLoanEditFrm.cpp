/*
 * Runs the lending desk: a reader panel, one tab each for books and journals with a pending grid
 * fed by a code field, and a message strip. A typed, scanned or picked item goes through take.
 * take refuses items with no shelf copy left after the pending rows and may run the lend checks
 * before appending to that tab's TDeskLoanSet. Lend saves both sets in one SaveLoanRows call and
 * resets the window for the next reader. Every refusal goes through refuse, which empties the
 * field so the next scan starts clean.
 */
#include "circulation/desk/TLoanEditFrm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TDeskGrid.h"
#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskLookup.h"
#include "circulation/desk/TDeskReaderPanel.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TDeskSave.h"
#include "circulation/desk/TLendCheck.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDBGrid.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/items/THoldingPickFrm.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

namespace {

// Rows of the pending list whose column holds the id.
int pendingRows(TDataSet* rows, const QString& column, int id) {
    // Walks every pending row; the comparison adds 1 or 0, so two rows of the same id give 2.
    int n = 0;
    desk::ForEachRow(rows, [&] { n += rows->FieldByName(column)->AsInteger() == id; });
    return n;
}

}  // namespace

// Both loan sets are built in the initializer list because makePanel, called below, reads their
// data sets and layouts. The item fields exist only once makePanel has run, so the callbacks that
// use them are set after it.
TLoanEditFrm::TLoanEditFrm(QWidget* owner)
    : TWinFrm(owner),
      books_(new TDeskLoanSet(desk::TItemKind::Book, this)),
      journals_(new TDeskLoanSet(desk::TItemKind::Journal, this)) {
    setObjectName(QStringLiteral("LoanEditFrm"));
    setWindowTitle(QStringLiteral("图书期刊借阅"));
    edtLoandate1_ = new TzxDateTimePicker(this);
    edtLoandate1_->setObjectName(QStringLiteral("edtLoandate1"));
    // The loan date starts as today. take and Lend read the picker each time, so a changed date
    // applies from then on.
    edtLoandate1_->SetAsDate(QDate::currentDate());
    reader_ = new TDeskReaderPanel(QStringLiteral("借阅日期"), edtLoandate1_, this);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(makePanel(false), QStringLiteral("图书借阅"));
    tabs_->addTab(makePanel(true), QStringLiteral("期刊借阅"));
    strip_ = desk::MakeStrip(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reader_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(strip_);
    resize(1000, 640);

    // After a reader is found the scanner goes on with the items of the tab in front, in empty
    // fields: nothing half-typed for the reader before is taken for this one.
    reader_->OnReader = [this](const RReader&) {
        edtBook1_->clear();
        edtJour1_->clear();
        // Clearing the strip drops the previous reader's last message.
        strip_->clear();
        (tabs_->currentIndex() == 0 ? edtBook1_ : edtJour1_)->setFocus();
    };
    // A refused reader is reported in the strip, as refused items are, not in a box.
    reader_->OnRefusal = [this](const QString& message) { desk::Tell(strip_, message, false); };
    // The save key lends both lists, whichever tab is in front.
    desk::AddSaveKey(this, [this] { Lend(); });
    GuardedConnect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Switching tabs moves the focus to that tab's field only while a reader is held;
        // otherwise the focus is left where it is.
        if (reader_->HasReader()) (index == 0 ? edtBook1_ : edtJour1_)->setFocus();
    });
    setTabOrder(reader_->ReaderEdit(), reader_->PickButton());
    reader_->ReaderEdit()->setFocus();
}

TLoanEditFrm::~TLoanEditFrm() = default;

void TLoanEditFrm::Open() {
    // Each call opens a new window, non-modal and without an owner.
    auto* frm = new TLoanEditFrm;
    frm->show();
}

// Builds one tab around the set of the kind and stores its field and pick button in the members
// the other methods read. Object names differ by kind.
QWidget* TLoanEditFrm::makePanel(bool journal) {
    auto* panel = new QWidget(this);
    TDeskLoanSet* list = journal ? journals_ : books_;
    TDBGrid* grid =
        desk::MakeGrid(panel, list->DataSet(), list->Layout(), list->FieldName(desk::TDeskValue::Price));
    auto* label =
        new QLabel(journal ? QStringLiteral("期刊编号/ISSN") : QStringLiteral("图书编号/ISBN号"), panel);
    auto* edit = new TzxEdit(panel);
    edit->setObjectName(journal ? QStringLiteral("edtJour1") : QStringLiteral("edtBook1"));
    // Enter ends a scanned code: it adds the item and leaves the focus here for the next one.
    edit->TabOnEnter = false;
    label->setBuddy(edit);
    QPushButton* pick = desk::MakeButton(panel, QStringLiteral("..."),
                                         journal ? QStringLiteral("Button3") : QStringLiteral("Button2"));
    pick->setFixedWidth(28);
    QPushButton* lend = desk::MakeButton(panel,
                                         (journal ? QStringLiteral("借出期刊") : QStringLiteral("借出图书")) +
                                             QLatin1String(desk::kSaveKeyText),
                                         journal ? QStringLiteral("BitBtn3") : QStringLiteral("BitBtn1"));
    QPushButton* close = desk::MakeButton(panel, journal ? QStringLiteral("关闭") : QStringLiteral("取消"),
                                          journal ? QStringLiteral("BitBtn4") : QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(pick);
    row->addStretch();
    row->addWidget(lend);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
    // The picker callbacks return take's result, so the picker learns whether a picked item was
    // refused (no copy left, or No to the checks).
    if (journal) {
        edtJour1_ = edit, button3_ = pick;
        GuardedConnect(edit, &QLineEdit::returnPressed, this, [this] { AddJournal(); });
        GuardedConnect(pick, &QPushButton::clicked, this, [this](bool) {
            THoldingPickFrm::PickJournal(
                [this](const RJournal& j) { return TakeJournal(desk::LoanItemOf(j)); }, this);
            // Focus goes back to the field once PickJournal returns, ready for the next scan.
            edtJour1_->setFocus();
        });
    } else {
        edtBook1_ = edit, button2_ = pick;
        GuardedConnect(edit, &QLineEdit::returnPressed, this, [this] { AddBook(); });
        GuardedConnect(pick, &QPushButton::clicked, this, [this](bool) {
            THoldingPickFrm::PickBook([this](const RBook& b) { return TakeBook(desk::LoanItemOf(b)); }, this);
            edtBook1_->setFocus();
        });
    }
    // Both tabs' lend buttons call the same Lend, which saves books and journals together.
    GuardedConnect(lend, &QPushButton::clicked, this, [this](bool) { Lend(); });
    GuardedConnect(close, &QPushButton::clicked, this, [this](bool) { this->close(); });
    return panel;
}

// Always returns false, so callers return its result as their own failure.
bool TLoanEditFrm::refuse(TzxEdit* field, const QString& message) {
    // The reason goes to the strip and the field is emptied: the next code scanned starts clean
    // and lands in this field, never in a box.
    desk::Flash(field, false);
    desk::Tell(strip_, message, false);
    field->clear();
    field->setFocus();
    return false;
}

bool TLoanEditFrm::AddBook() {
    const QString typed = edtBook1_->text();
    RLoanItem book;
    // A code that matches nothing is refused, and the typed text is echoed in the message.
    if (!desk::FindBook(typed, &book, *gDatabase))
        return refuse(edtBook1_, QStringLiteral("\r\n没有找到编号或ISBN号为 %1 的图书记录!\t").arg(typed));
    return TakeBook(book);
}

bool TLoanEditFrm::AddJournal() {
    const QString typed = edtJour1_->text();
    RLoanItem journal;
    if (!desk::FindJournal(typed, &journal, *gDatabase))
        return refuse(edtJour1_, QStringLiteral("\r\n没有找到编号或ISSN号为 %1 的期刊记录!\t").arg(typed));
    return TakeJournal(journal);
}

bool TLoanEditFrm::TakeBook(const RLoanItem& book) {
    return take(false, book);
}

bool TLoanEditFrm::TakeJournal(const RLoanItem& journal) {
    return take(true, journal);
}

// Shared by both kinds: the journal flag picks the field and the set, and list->Kind() tells
// CheckLend which limit applies.
bool TLoanEditFrm::take(bool journal, const RLoanItem& item) {
    TzxEdit* field = journal ? edtJour1_ : edtBook1_;
    TDeskLoanSet* list = journal ? journals_ : books_;
    // Each pending row of an item holds one copy. Example: QtyLib 2 with the item already twice in
    // the list gives 2 - 2 = 0, so the third scan is refused.
    TDataSet* rows = list->DataSet();
    // The save lends only copies on the shelf; refusing here keeps one such item from failing
    // the whole click.
    if (item.QtyLib - pendingRows(rows, list->FieldName(desk::TDeskValue::ItemId), item.Id) <= 0)
        return refuse(
            field, QStringLiteral("\r\n%1 %2 (%3) 已没有在架的副本, 不能借出!\t")
                       .arg(journal ? QStringLiteral("期刊") : QStringLiteral("图书"), item.Code, item.Name));
    // The picker date serves both as the check's overdue day and as the new row's loan date.
    const QDate loanDate = edtLoandate1_->AsDate().toDate();
    const RReader reader = reader_->Reader();
    // Reader id 0 (none held), a missing settings object or the setting switched off all skip the
    // checks.
    if (reader.Id != 0 && gKeyValue2 && gKeyValue2->LendChecks()) {
        // Pending counts this reader's rows in this kind's list, so the limit includes items added
        // but not yet saved.
        const auto notes = desk::CheckLend(
            reader.Id, list->Kind(),
            pendingRows(rows, list->FieldName(desk::TDeskValue::ReaderId), reader.Id), loanDate, *gDatabase);
        if (!notes.empty()) {
            // All notes go into one question, joined with a semicolon and a line break.
            QStringList lines;
            for (const desk::TLendNote& n : notes)
                lines << n.text;
            QApplication::beep();
            // Lending anyway overrides the check: only a deliberate 是 does it.
            if (MessageBox(TMsgKind::Question, TMsgButtons::YesNo,
                           QStringLiteral("\r\n%1.\r\n\r\n仍然借出 %2 吗?\t")
                               .arg(lines.join(QStringLiteral(";\r\n")), item.Name)) != TMsgResult::Yes)
                return refuse(field, QStringLiteral("未加入: %1 %2").arg(item.Code, item.Name));
        }
    }
    // Only after the append are the field emptied and the added item reported as success.
    list->AppendLoan(item, reader, loanDate);
    field->clear();
    field->setFocus();
    desk::Flash(field, true);
    desk::Tell(strip_, QStringLiteral("已加入: %1 %2").arg(item.Code, item.Name), true);
    return true;
}

bool TLoanEditFrm::Lend() {
    // Both sets get the current picker date before their rows are collected.
    const QDate loanDate = edtLoandate1_->AsDate().toDate();
    books_->SetLoanDate(loanDate);
    journals_->SetLoanDate(loanDate);
    QString message;
    // The counts are taken before the save because the sets are emptied after it and the message
    // still needs them.
    const int bookCount = books_->DataSet()->RecordCount();
    const int jourCount = journals_->DataSet()->RecordCount();
    // On failure the reader, both lists and the fields are kept as they were, and only the error
    // is shown.
    if (!desk::SaveLoanRows(books_->CollectLoans(), journals_->CollectLoans(), &message, *gDatabase)) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return false;
    }
    // Success resets everything for the next reader and ends with the focus on the reader field.
    reader_->ClearReader();
    books_->DataSet()->EmptyDataSet();
    journals_->DataSet()->EmptyDataSet();
    edtBook1_->clear();
    edtJour1_->clear();
    QStringList lent;
    if (bookCount > 0) lent << QStringLiteral("图书 %1 册").arg(bookCount);
    if (jourCount > 0) lent << QStringLiteral("期刊 %1 册").arg(jourCount);
    // With both lists empty the strip is simply cleared.
    if (lent.isEmpty())
        strip_->clear();
    else
        desk::Tell(strip_, QStringLiteral("已借出 ") + lent.join(QStringLiteral(", ")), true);
    reader_->ReaderEdit()->setFocus();
    return true;
}
