/*
 * Runs the write-off window of one item kind on three tabs. Tab one builds a pending write-off
 * from a shelf copy or an open loan and saves it. Tab two undoes a chosen write-off with a refund
 * choice. Tab three lists the kind's write-offs. The window holds a book and a journal record for
 * each of the first two tabs, but only the pair that matches kind_ is used, reached as
 * RWriteoffBase through pending() and undoing(). Pickers fill a record through the Take methods,
 * and each Take method redraws its tab. WriteOff and Undo empty both records after a successful
 * save and redraw.
 */
#include "circulation/writeoff/TWriteoffEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanPickFrm.h"
#include "circulation/queries/TQueryFields.h"
#include "circulation/writeoff/TWriteoffPickFrm.h"
#include "circulation/writeoff/TWriteoffQuery.h"
#include "circulation/writeoff/TWriteoffSave.h"
#include "circulation/writeoff/TWriteoffWhere.h"
#include "core/TDataSet.h"
#include "core/TInputRules.h"
#include "core/TMessages.h"
#include "grid/TDBGridcx.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "holdings/items/THoldingPickFrm.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

using namespace queryfields;

namespace {

// Uses two fixed decimals, so 12.5 shows as "12.50"; an empty optional shows as blank, as on a
// fresh record.
QString money(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 2) : QString();
}

// An invalid date, as in a record with nothing chosen yet, shows as blank.
QString day(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The loan's borrower into a fresh record of the copy.
void takeReader(const RLoanRow& loan, RWriteoffBase* r) {
    // Setting ReaderId is what enables the fine and pay type fields in showPending and makes
    // WriteOff demand a pay type. Both RBookLoan and RJourLoan are passed here as RLoanRow.
    r->LoanId = loan.Id;
    r->ReaderId = loan.ReaderId;
    r->ReaderCode = loan.ReaderCode;
    r->ReaderName = loan.ReaderName;
    r->ReaderSex = loan.ReaderSex;
    r->ReaderDept = loan.ReaderDept;
    r->ReaderKind = loan.ReaderKindName;
    r->ReaderState = loan.ReaderState;
    r->ReaderTel = loan.ReaderTel;
    r->ReaderAdddate = loan.ReaderAdddate;
    r->ReaderDeposit = loan.ReaderDeposit;
}

// A valid OffDate is what marks a record as chosen, and WriteOff refuses a record whose OffDate is
// still null. The write-off is dated today and carries desk::OperatorId() as its operator.
void startFresh(RWriteoffBase* r) {
    r->OffDate = QDate::currentDate();
    r->Offman = desk::OperatorId();
}

}  // namespace

// The labels that show one write-off record: a caption and a value for each detail.
struct TWriteoffEditFrm::TShown {
    QList<QLabel*> values;
    QGridLayout* grid = nullptr;

    // Places the captions three pairs to a row: item i goes to row i / 3, with its caption in
    // column (i % 3) * 2 and its value beside it. For example, i = 4 lands in row 1, columns 2 and
    // 3. The grid belongs to no widget yet; the tab adds it to its own layout.
    TShown(QWidget* parent, const QStringList& captions) {
        grid = new QGridLayout;
        for (int i = 0; i < captions.size(); ++i) {
            auto* caption = new QLabel(captions[i], parent);
            auto* value = new QLabel(parent);
            value->setObjectName(QStringLiteral("lblValue%1").arg(i));
            value->setMinimumWidth(150);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(caption, i / 3, (i % 3) * 2);
            grid->addWidget(value, i / 3, (i % 3) * 2 + 1);
            values << value;
        }
        // Only the value columns 1, 3 and 5 take spare width, so captions keep their natural size.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setColumnStretch(5, 1);
    }
    // Pairs texts with labels by index. Extra texts are dropped and labels without a text are
    // blanked, so an empty list clears every value.
    void Show(const QStringList& texts) {
        for (int i = 0; i < values.size(); ++i)
            values[i]->setText(i < texts.size() ? texts[i] : QString());
    }
};

namespace {

// Returns sixteen captions whose order must match texts(): two write-off details, six item details
// and eight reader details. Only the item captions differ by kind.
QStringList captions(desk::TItemKind kind) {
    const bool book = kind == desk::TItemKind::Book;
    return {QStringLiteral("注销日期"),
            QStringLiteral("操作员"),
            book ? QStringLiteral("图书编号") : QStringLiteral("期刊编号"),
            book ? QStringLiteral("图书名称:") : QStringLiteral("期刊名称:"),
            book ? QStringLiteral("ISBN  号:") : QStringLiteral("ISSN  号:"),
            book ? QStringLiteral("图书价格:") : QStringLiteral("期刊价格:"),
            book ? QStringLiteral("出 版 社:") : QStringLiteral("年度期号:"),
            QStringLiteral("附    件:"),
            QStringLiteral("读者姓名:"),
            QStringLiteral("性    别:"),
            QStringLiteral("部    门:"),
            QStringLiteral("登记日期:"),
            QStringLiteral("读者类别:"),
            QStringLiteral("状    态:"),
            QStringLiteral("联系电话:"),
            QStringLiteral("剩余押金:")};
}

// Builds the sixteen values in caption order; item must hold the six values that itemTexts gives,
// or every reader value shifts under the wrong caption.
QStringList texts(const RWriteoffBase& r, const QStringList& item) {
    QStringList t{day(r.OffDate), r.Offman};
    t << item;
    t << r.ReaderName << r.ReaderSex << r.ReaderDept << day(r.ReaderAdddate) << r.ReaderKind << r.ReaderState
      << r.ReaderTel << money(r.ReaderDeposit);
    return t;
}

QStringList itemTexts(const RBookOff& r) {
    // The publisher takes slot five, matching the book's 出版社 caption.
    return {r.BookCode, r.BookName, r.BookISBN, money(r.BookPrice), r.BookPublisher, r.BookAppendix};
}

QStringList itemTexts(const RJouroff& r) {
    // The year and issue number takes slot five for journals, matching the 年度期号 caption.
    return {r.JourCode, r.JourName, r.JourISSN, money(r.JourPrice), r.JourYearNo, r.JourAppendix};
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not made an auto-default button, so Enter in a dialog field does not press it.
    b->setAutoDefault(false);
    return b;
}

// A read-only code field with its "..." button.
TzxEdit* pickField(QWidget* parent, const char* name, QToolButton** pick) {
    // Unlike ReaderEdit, this leaves the button unconnected, and the tab builder wires its click.
    // The field is read-only, so its code comes only from a picker.
    TzxEdit* edit = TextEdit(parent, QString::fromLatin1(name));
    edit->setReadOnly(true);
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Pick"));
    b->setText(QStringLiteral("..."));
    *pick = b;
    return edit;
}

}  // namespace

TWriteoffEditFrm::TWriteoffEditFrm(desk::TItemKind kind, QWidget* owner)
    : TWinFrm(owner), kind_(kind), list_(std::make_unique<TWriteoffQuery>(kind)) {
    const bool book = kind == desk::TItemKind::Book;
    setObjectName(book ? QStringLiteral("BookoffEditFrm") : QStringLiteral("JouroffEditFrm"));
    setWindowTitle(book ? QStringLiteral("图书注销") : QStringLiteral("期刊注销"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcWriteoff"));
    // Tab order matters: index 1 is the undo tab that UndoFromList switches to, and index 2 is the
    // list that the currentChanged handler searches.
    tabs_->addTab(buildOffTab(), book ? QStringLiteral("图书注销") : QStringLiteral("期刊注销"));
    tabs_->addTab(buildUndoTab(), QStringLiteral("撤消注销"));
    tabs_->addTab(buildListTab(), QStringLiteral("注销列表"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    // Every switch to the list tab searches again, so write-offs saved or undone on the other tabs
    // show up.
    GuardedConnect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) SearchList();
    });
    // These run only after all tabs exist, since they fill labels and fields built there. With
    // empty records they show blanks and disable the fine inputs.
    showPending();
    showUndo();
    resize(760, 480);
}

TWriteoffEditFrm::~TWriteoffEditFrm() = default;

// Creates a window with no owner and shows it without waiting; the caller gets the pointer.
TWriteoffEditFrm* TWriteoffEditFrm::Open(desk::TItemKind kind) {
    auto* frm = new TWriteoffEditFrm(kind);
    frm->show();
    return frm;
}

RWriteoffBase& TWriteoffEditFrm::pending() {
    // The cast gives both branches the same type, so callers edit the shared fields of the
    // matching kind in place.
    return kind_ == desk::TItemKind::Book ? static_cast<RWriteoffBase&>(offBook_) : offJour_;
}

RWriteoffBase& TWriteoffEditFrm::undoing() {
    return kind_ == desk::TItemKind::Book ? static_cast<RWriteoffBase&>(undoBook_) : undoJour_;
}

QWidget* TWriteoffEditFrm::buildOffTab() {
    const bool book = kind_ == desk::TItemKind::Book;
    auto* page = new QWidget(tabs_);
    // pickField fills these with the new buttons before the buttons are placed and connected.
    QToolButton* pickItem = nullptr;
    QToolButton* pickLoan = nullptr;
    itemEdit_ = pickField(page, "edtItem1", &pickItem);
    readerEdit_ = pickField(page, "edtReader1", &pickLoan);
    pickItem->setToolTip(book ? QStringLiteral("选择在馆的图书") : QStringLiteral("选择在馆的期刊"));
    pickLoan->setToolTip(QStringLiteral("选择借出未还的副本及其读者"));
    auto* top = new QHBoxLayout;
    top->addWidget(
        Caption(book ? QStringLiteral("图书编号/ISBN") : QStringLiteral("期刊编号/ISSN"), itemEdit_, page));
    top->addWidget(itemEdit_, 1);
    top->addWidget(pickItem);
    top->addSpacing(16);
    top->addWidget(Caption(QStringLiteral("读者编号/首拼"), readerEdit_, page));
    top->addWidget(readerEdit_, 1);
    top->addWidget(pickLoan);

    offShown_ = std::make_unique<TShown>(page, captions(kind_));
    reason_ = TextEdit(page, QStringLiteral("edtReason"));
    fine_ = NumberEdit(page, QStringLiteral("edtFinefund"));
    payType_ = new TzxRecordComboBox(page);
    payType_->setObjectName(QStringLiteral("edtPaytype"));
    payType_->FillPaymentModes(true);
    auto* inputs = new QGridLayout;
    inputs->addWidget(Caption(QStringLiteral("注销原因"), reason_, page), 0, 0);
    inputs->addWidget(reason_, 0, 1, 1, 3);
    inputs->addWidget(Caption(QStringLiteral("罚款金额"), fine_, page), 1, 0);
    inputs->addWidget(fine_, 1, 1);
    inputs->addWidget(Caption(QStringLiteral("支付方式"), payType_, page), 1, 2);
    inputs->addWidget(payType_, 1, 3);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    QPushButton* save = button(page, "btnWriteoff", QStringLiteral("注销"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(offShown_->grid);
    layout->addLayout(inputs);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The callbacks hand back the Take result, which is always true.
    GuardedConnect(pickItem, &QToolButton::clicked, this, [this](bool) {
        if (kind_ == desk::TItemKind::Book)
            THoldingPickFrm::PickBook([this](const RBook& b) { return TakeBook(b); }, this);
        else
            THoldingPickFrm::PickJournal([this](const RJournal& j) { return TakeJournal(j); }, this);
    });
    // Before an item is chosen the picker lists every open loan of the kind.
    GuardedConnect(pickLoan, &QToolButton::clicked, this, [this](bool) {
        // The kind's current item id goes to the loan picker; it stays empty until an item has
        // been chosen.
        if (kind_ == desk::TItemKind::Book)
            TLoanPickFrm::PickBookLoan(
                offBook_.BookId, [this](const RBookLoan& l) { return TakeBookLoan(l); }, this);
        else
            TLoanPickFrm::PickJourLoan(
                offJour_.JourId, [this](const RJourLoan& l) { return TakeJourLoan(l); }, this);
    });
    GuardedConnect(save, &QPushButton::clicked, this, [this](bool) { WriteOff(); });
    return page;
}

QWidget* TWriteoffEditFrm::buildUndoTab() {
    const bool book = kind_ == desk::TItemKind::Book;
    auto* page = new QWidget(tabs_);
    QToolButton* pick = nullptr;
    undoItemEdit_ = pickField(page, "edtItem2", &pick);
    pick->setToolTip(QStringLiteral("选择要撤消的注销记录"));
    auto* top = new QHBoxLayout;
    top->addWidget(Caption(book ? QStringLiteral("图书编号/ISBN") : QStringLiteral("期刊编号/ISSN"),
                           undoItemEdit_, page));
    top->addWidget(undoItemEdit_, 1);
    top->addWidget(pick);
    top->addStretch(1);
    undoShown_ = std::make_unique<TShown>(page, captions(kind_));
    undoReason_ = new QLabel(page);
    undoReason_->setObjectName(QStringLiteral("lblReason"));
    undoFine_ = new QLabel(page);
    undoFine_->setObjectName(QStringLiteral("lblFinefund"));
    refund_ = new TzxRecordComboBox(page);
    refund_->setObjectName(QStringLiteral("edtRefund"));
    refund_->FillRefundModes();
    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("注销原因"), page), 0, 0);
    inputs->addWidget(undoReason_, 0, 1, 1, 3);
    inputs->addWidget(new QLabel(QStringLiteral("罚款金额"), page), 1, 0);
    inputs->addWidget(undoFine_, 1, 1);
    inputs->addWidget(Caption(QStringLiteral("退还罚金"), refund_, page), 1, 2);
    inputs->addWidget(refund_, 1, 3);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    QPushButton* undo = button(page, "btnUndo", QStringLiteral("撤消注销"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(undo);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(undoShown_->grid);
    layout->addLayout(inputs);
    layout->addStretch(1);
    layout->addLayout(buttons);
    GuardedConnect(pick, &QToolButton::clicked, this, [this](bool) {
        // The callbacks return true so that TWriteoffPickFrm::Choose accepts and closes the picker
        // once the record is taken.
        if (kind_ == desk::TItemKind::Book)
            TWriteoffPickFrm::PickBook(
                [this](const RBookOff& r) {
                    TakeUndo(r);
                    return true;
                },
                this);
        else
            TWriteoffPickFrm::PickJournal(
                [this](const RJouroff& r) {
                    TakeUndo(r);
                    return true;
                },
                this);
    });
    GuardedConnect(undo, &QPushButton::clicked, this, [this](bool) { Undo(); });
    return page;
}

QWidget* TWriteoffEditFrm::buildListTab() {
    auto* page = new QWidget(tabs_);
    auto* panel = new QWidget(page);
    listGrid_ =
        TDBGridcx::CreateInPanel(this, kind_ == desk::TItemKind::Book ? 1016 : 1025, list_->Query(), panel);
    // The list grid is read-only; a row reaches tab two only through the 撤消 button.
    listGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPushButton* undo = button(page, "btnListUndo", QStringLiteral("撤消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(undo);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Caption(QStringLiteral("注销记录 (选中一条后按\"撤消\"可撤消该注销)"), listGrid_, page));
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    GuardedConnect(undo, &QPushButton::clicked, this, [this](bool) { UndoFromList(); });
    return page;
}

void TWriteoffEditFrm::showPending() {
    const RWriteoffBase& r = pending();
    // Item values come from the kind's own record, and the rest come from the shared base.
    offShown_->Show(texts(r, kind_ == desk::TItemKind::Book ? itemTexts(offBook_) : itemTexts(offJour_)));
    itemEdit_->setText(kind_ == desk::TItemKind::Book ? offBook_.BookCode : offJour_.JourCode);
    readerEdit_->setText(r.ReaderName);
    reason_->setText(r.Reason);
    fine_->setText(money(r.Finefund));
    // Clears the pay type on every redraw, so each shown record needs its own choice before
    // WriteOff accepts a loan copy.
    payType_->setCurrentIndex(-1);
    // Only the copy of a loan has a fine to pay.
    payType_->setEnabled(r.ReaderId.has_value());
    fine_->setEnabled(r.ReaderId.has_value());
}

void TWriteoffEditFrm::showUndo() {
    const RWriteoffBase& r = undoing();
    undoShown_->Show(texts(r, kind_ == desk::TItemKind::Book ? itemTexts(undoBook_) : itemTexts(undoJour_)));
    undoItemEdit_->setText(kind_ == desk::TItemKind::Book ? undoBook_.BookCode : undoJour_.JourCode);
    undoReason_->setText(r.Reason);
    undoFine_->setText(money(r.Finefund));
    // An unselected refund becomes rtNone in Undo. For a shelf write-off the box is cleared and
    // then disabled, so it always gives rtNone.
    refund_->setCurrentIndex(-1);
    refund_->setEnabled(r.ReaderId.has_value());
}

bool TWriteoffEditFrm::TakeBook(const RBook& b) {
    // Starts from an empty record so nothing from a loan picked before, such as its reader or
    // fine, carries over.
    offBook_ = RBookOff();
    startFresh(&offBook_);
    offBook_.BookId = b.Id;
    offBook_.BookCode = b.Code;
    offBook_.BookName = b.Name;
    offBook_.BookAuthor = b.Author;
    offBook_.BookISBN = b.ISBN;
    offBook_.BookPublisher = b.Publisher;
    offBook_.BookAppendix = b.Appendix;
    offBook_.BookPrice = b.Price;
    showPending();
    return true;
}

bool TWriteoffEditFrm::TakeJournal(const RJournal& j) {
    offJour_ = RJouroff();
    startFresh(&offJour_);
    offJour_.JourId = j.Id;
    offJour_.JourCode = j.Code;
    offJour_.JourName = j.Name;
    offJour_.JourISSN = j.ISSN;
    offJour_.JourYearNo = j.YearNo;
    offJour_.JourAppendix = j.Appendix;
    offJour_.JourPrice = j.Price;
    showPending();
    return true;
}

bool TWriteoffEditFrm::TakeBookLoan(const RBookLoan& l) {
    offBook_ = RBookOff();
    startFresh(&offBook_);
    offBook_.BookId = l.BookId;
    offBook_.BookCode = l.BookCode;
    offBook_.BookName = l.BookName;
    offBook_.BookAuthor = l.BookAuthor;
    offBook_.BookISBN = l.BookISBN;
    offBook_.BookPublisher = l.BookPublisher;
    offBook_.BookAppendix = l.BookAppendix;
    offBook_.BookPrice = l.BookPrice;
    takeReader(l, &offBook_);
    // The fine defaults to the copy's price: a price of 35 shows "35.00" in the fine field, which
    // can still be changed before saving.
    offBook_.Finefund = l.BookPrice;
    showPending();
    return true;
}

bool TWriteoffEditFrm::TakeJourLoan(const RJourLoan& l) {
    offJour_ = RJouroff();
    startFresh(&offJour_);
    offJour_.JourId = l.JourId;
    offJour_.JourCode = l.JourCode;
    offJour_.JourName = l.JourName;
    offJour_.JourISSN = l.JourISSN;
    offJour_.JourYearNo = l.JourYearNo;
    offJour_.JourAppendix = l.JourAppendix;
    offJour_.JourPrice = l.JourPrice;
    takeReader(l, &offJour_);
    // As for books, the fine starts at the journal's price.
    offJour_.Finefund = l.JourPrice;
    showPending();
    return true;
}

void TWriteoffEditFrm::WriteOff() {
    // Copies the inputs into the pending record first, then checks it. A failed check or save
    // returns with the record and inputs left as they are, so the user can correct them and retry.
    RWriteoffBase& r = pending();
    r.Reason = reason_->text().trimmed();
    const QString fine = fine_->text().trimmed();
    // Blank means no fine; otherwise the field's number is taken.
    r.Finefund = fine.isEmpty() ? std::optional<double>() : std::optional<double>(fine_->AsDouble());
    r.PaytypeId = payType_->SelectedId().isNull() ? std::optional<int>() : payType_->SelectedId().toInt();
    r.Fineman = desk::OperatorId();
    // The fine is dated with the write-off day.
    r.Finedate = r.OffDate;
    if (!r.OffDate.isValid()) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n请先选择要注销的图书!\t"));
        return;
    }
    // A loan copy must name a pay type; a shelf copy has no reader and skips this check.
    if (r.ReaderId && !r.PaytypeId) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n请选择罚款支付方式!\t"));
        return;
    }
    QString message;
    const bool book = kind_ == desk::TItemKind::Book;
    const QString name = book ? offBook_.BookName : offJour_.JourName;
    // message carries the text shown when the save fails.
    const bool saved = book ? SaveWriteoff(offBook_, &message) : SaveWriteoff(offJour_, &message);
    if (!saved) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n%1 注销登记成功!\t").arg(name));
    // Both kinds are cleared. The now null OffDate makes a second 注销 without a new pick stop at
    // the first check.
    offBook_ = RBookOff();
    offJour_ = RJouroff();
    showPending();
}

void TWriteoffEditFrm::TakeUndo(const RBookOff& r) {
    undoBook_ = r;
    showUndo();
}

void TWriteoffEditFrm::TakeUndo(const RJouroff& r) {
    undoJour_ = r;
    showUndo();
}

void TWriteoffEditFrm::Undo() {
    const bool book = kind_ == desk::TItemKind::Book;
    // Id 0 is the default of an empty record, so it means nothing has been taken to this tab yet.
    if (undoing().Id == 0) {
        MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n请先选择要撤消的注销记录!\t"));
        return;
    }
    // An unselected box gives rtNone; otherwise the selected id is passed on as the refund type.
    const int refund = refund_->SelectedId().isNull() ? rtNone : refund_->SelectedId().toInt();
    QString message;
    const bool done =
        book ? UndoWriteoff(undoBook_, refund, &message) : UndoWriteoff(undoJour_, refund, &message);
    if (!done) {
        MessageBox(TMsgKind::Error, TMsgButtons::Ok, message);
        return;
    }
    // The name is read here, before the records are emptied below.
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               book ? QStringLiteral("\r\n图书 %1 撤消成功!\t").arg(undoBook_.BookName)
                    : QStringLiteral("\r\n期刊 %1 撤消成功!\t").arg(undoJour_.JourName));
    undoBook_ = RBookOff();
    undoJour_ = RJouroff();
    showUndo();
}

void TWriteoffEditFrm::SearchList() {
    // TBusyCursor lives to the end of the method and covers the search.
    TBusyCursor busy;
    // Resetting without setting any criterion searches all write-offs of the kind.
    list_->Where()->Reset();
    list_->Search();
}

void TWriteoffEditFrm::UndoFromList() {
    // Does nothing when the list has not been searched yet or is empty, so ReadBook and
    // ReadJournal always see a current row.
    if (!list_->Query()->Active() || list_->Query()->IsEmpty()) return;
    if (kind_ == desk::TItemKind::Book)
        TakeUndo(list_->ReadBook());
    else
        TakeUndo(list_->ReadJournal());
    // Index 1 is the undo tab, where the taken record now shows.
    tabs_->setCurrentIndex(1);
}
