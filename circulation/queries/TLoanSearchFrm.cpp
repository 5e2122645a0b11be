/*
 * Builds the advanced search dialog for book or journal loans and turns its fields into a
 * TLoanWhere. The constructor lays out one captioned field, or field pair, per criterion in a
 * two-column grid, fills the combo boxes from their sources and clears their selection. The search
 * button runs FillWhere and then accepts. FillWhere resets the dialog's own criteria and sets each
 * one from its field, choosing the book or journal criterion name by the item. Search runs the
 * dialog modally and, when it is accepted, copies those criteria into the caller's record.
 */
#include "circulation/queries/TLoanSearchFrm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/TPickListSet.h"
#include "circulation/queries/TLoanWhere.h"
#include "circulation/queries/TQueryFields.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

using namespace queryfields;

TLoanSearchFrm::TLoanSearchFrm(loanquery::TItem item, QWidget* parent)
    : TaFrm(parent), item_(item), where_(std::make_unique<TLoanWhere>()) {
    // The item decides the object name, the captions, the criterion names and whether the fourth
    // item field lists publishers or publication periods.
    const bool book = item == loanquery::TItem::Book;
    setObjectName(book ? QStringLiteral("LoanSearchBookFrm") : QStringLiteral("LoanSearchJourFrm"));
    setWindowTitle(QStringLiteral("高级查找"));
    auto* box = new QGroupBox(QStringLiteral("高级查找"), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    // One row: caption, field, and for a range "至"/"截止" and the second field.
    auto put = [&](const QString& caption, QWidget* first, const QString& between = QString(),
                   QWidget* second = nullptr) {
        // Two criteria share a grid row: even calls go to column 0 and odd calls to column 4. Each
        // takes a caption column and two field columns. For example, the fifth call (row 4) lands
        // at grid row 2, column 0, and the sixth at grid row 2, column 4.
        const int column = (row % 2) * 4;
        grid->addWidget(Caption(caption, first, box), row / 2, column);
        // A range puts both fields, and the caption between them, in one horizontal layout
        // spanning the two field columns, with the two fields stretched equally.
        if (second) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(first, 1);
            pair->addWidget(Caption(between, second, box));
            pair->addWidget(second, 1);
            grid->addLayout(pair, row / 2, column + 1, 1, 2);
        } else {
            grid->addWidget(first, row / 2, column + 1, 1, 2);
        }
        ++row;
    };
    // An editable combo lets the user type free text; FillWhere reads currentText, so typed text
    // counts as well as a picked entry.
    auto combo = [box](const char* name, bool editable) {
        auto* c = new TzxRecordComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->SetEditable(editable);
        return c;
    };
    loan1_ = DatePicker(box, QStringLiteral("edtLoanDate1"));
    loan2_ = DatePicker(box, QStringLiteral("edtLoanDate2"));
    renew1_ = DatePicker(box, QStringLiteral("edtRenewDate1"));
    renew2_ = DatePicker(box, QStringLiteral("edtRenewDate2"));
    due1_ = DatePicker(box, QStringLiteral("edtShldretDate1"));
    due2_ = DatePicker(box, QStringLiteral("edtShldretDate2"));
    return1_ = DatePicker(box, QStringLiteral("edtReturnDate1"));
    return2_ = DatePicker(box, QStringLiteral("edtReturnDate2"));
    code_ = TextEdit(box, QStringLiteral("edtCode"));
    name_ = TextEdit(box, QStringLiteral("edtName"));
    isbn_ = TextEdit(box, QStringLiteral("edtIsbn"));
    // For journals this same member holds the publication period, filled from the period pick list
    // instead of the publishers.
    publisher_ = combo(book ? "edtPublisher" : "edtPeriod", true);
    if (book)
        publisher_->FillPublishers();
    else
        publisher_->FillPickList(TPickListSet::kPeriods);
    price1_ = NumberEdit(box, QStringLiteral("edtPrice1"));
    price2_ = NumberEdit(box, QStringLiteral("edtPrice2"));
    loanman_ = combo("edtLoanman", true);
    renewman_ = combo("edtRenewman", true);
    returnman_ = combo("edtReturnman", true);
    for (TzxRecordComboBox* c : {loanman_, renewman_, returnman_})
        c->FillOperators();
    readerCode_ = TextEdit(box, QStringLiteral("edtReaderCode"));
    readerName_ = TextEdit(box, QStringLiteral("edtReaderName"));
    kind_ = combo("edtReaderKind", false);
    kind_->FillKinds();
    dept_ = combo("edtReaderDept", true);
    dept_->FillPickList(TPickListSet::kDepartments);
    overdays1_ = NumberEdit(box, QStringLiteral("edtOverdays1"), true);
    overdays2_ = NumberEdit(box, QStringLiteral("edtOverdays2"), true);
    overfund1_ = NumberEdit(box, QStringLiteral("edtOverfund1"));
    overfund2_ = NumberEdit(box, QStringLiteral("edtOverfund2"));
    returned_ = combo("edtIsReturn", false);
    returned_->FillReturnFilter();
    off_ = combo("edtIsWriteoff", false);
    off_->FillWriteoffFilter();
    // With no current index and, for the editable combos, no text, an untouched combo gives
    // FillWhere a null criterion (text() yields null on empty text, and the kind check tests for
    // index -1).
    for (TzxRecordComboBox* c : {publisher_, loanman_, renewman_, returnman_, kind_, dept_, returned_, off_})
        c->setCurrentIndex(-1);

    const QString to = QStringLiteral("至");
    const QString until = QStringLiteral("截止");
    // The order of the put calls is the layout order: pairs of criteria fill a grid row left to
    // right, so moving one call shifts every later field.
    put(QStringLiteral("借阅日期"), loan1_, to, loan2_);
    put(QStringLiteral("续借日期"), renew1_, to, renew2_);
    put(QStringLiteral("应还日期"), due1_, until, due2_);
    put(QStringLiteral("归还日期"), return1_, until, return2_);
    put(book ? QStringLiteral("图书编号") : QStringLiteral("期刊编号"), code_);
    put(book ? QStringLiteral("图书名称") : QStringLiteral("期刊名称"), name_);
    put(book ? QStringLiteral("ISBN号") : QStringLiteral("ISSN号"), isbn_);
    put(book ? QStringLiteral("出版社") : QStringLiteral("出版周期"), publisher_);
    put(book ? QStringLiteral("图书价格") : QStringLiteral("书刊价格"), price1_, to, price2_);
    put(QStringLiteral("借出经手"), loanman_);
    put(QStringLiteral("续借经手"), renewman_);
    put(QStringLiteral("归还经手"), returnman_);
    put(QStringLiteral("读者编号"), readerCode_);
    put(QStringLiteral("读者姓名"), readerName_);
    put(QStringLiteral("读者类别"), kind_);
    put(QStringLiteral("读者部门"), dept_);
    put(QStringLiteral("超期天数"), overdays1_, to, overdays2_);
    put(QStringLiteral("超期罚款"), overfund1_, to, overfund2_);
    put(book ? QStringLiteral("图书状态") : QStringLiteral("书刊状态"), returned_);
    put(QStringLiteral("注销状态"), off_);
    overdays1_->setToolTip(QStringLiteral("超期至少这么多天; 空为不限"));
    overdays2_->setToolTip(QStringLiteral("超期至多这么多天; 空为不限"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* search = buttons->addButton(QStringLiteral("查找"), QDialogButtonBox::AcceptRole);
    search->setObjectName(QStringLiteral("btnSearch"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // FillWhere runs before accept, so Where() already holds the criteria when exec returns in
    // Search.
    GuardedConnect(search, &QPushButton::clicked, this, [this](bool) {
        FillWhere();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
    // The dialog keeps the size of its laid-out contents and cannot be resized.
    setFixedSize(sizeHint());
}

TLoanSearchFrm::~TLoanSearchFrm() = default;

void TLoanSearchFrm::FillWhere() {
    const bool book = item_ == loanquery::TItem::Book;
    TLoanWhere* w = where_.get();
    // Reset runs before the sets because FillWhere sets only the criteria this dialog shows; Id,
    // ReaderId, IsOver, TodayBiz and the other item's code and name criteria are never set here.
    w->Reset();
    // Trimmed combo text, with empty turned into null; for example "  " gives a null QVariant, so
    // the criterion stays unset.
    auto text = [](TzxRecordComboBox* c) {
        const QString t = c->currentText().trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    w->Set(QStringLiteral("LoanDate1"), loan1_->AsDate());
    w->Set(QStringLiteral("LoanDate2"), loan2_->AsDate());
    w->Set(QStringLiteral("RenewDate1"), renew1_->AsDate());
    w->Set(QStringLiteral("RenewDate2"), renew2_->AsDate());
    w->Set(QStringLiteral("ShldretDate1"), due1_->AsDate());
    w->Set(QStringLiteral("ShldretDate2"), due2_->AsDate());
    w->Set(QStringLiteral("ReturnDate1"), return1_->AsDate());
    w->Set(QStringLiteral("ReturnDate2"), return2_->AsDate());
    w->Set(book ? QStringLiteral("BookCode") : QStringLiteral("JourCode"), TextValue(code_));
    w->Set(book ? QStringLiteral("BookName") : QStringLiteral("JourName"), TextValue(name_));
    w->Set(book ? QStringLiteral("BookISBN") : QStringLiteral("JourISSN"), TextValue(isbn_));
    w->Set(book ? QStringLiteral("BookPublisher") : QStringLiteral("JourPeriod"), text(publisher_));
    // Both items use the BookPrice criteria, since TLoanWhere declares no journal price columns.
    w->Set(QStringLiteral("BookPrice1"), NumberValue(price1_));
    w->Set(QStringLiteral("BookPrice2"), NumberValue(price2_));
    w->Set(QStringLiteral("Loanman"), text(loanman_));
    w->Set(QStringLiteral("Renewman"), text(renewman_));
    w->Set(QStringLiteral("Returnman"), text(returnman_));
    w->Set(QStringLiteral("ReaderCode"), TextValue(readerCode_));
    w->Set(QStringLiteral("ReaderName"), TextValue(readerName_));
    // Reader kind is matched by the selected record's Id, not its text; this combo is not
    // editable, so an index of -1 is the only unset case.
    w->Set(QStringLiteral("ReaderKindId"),
           kind_->currentIndex() < 0 ? QVariant() : QVariant(kind_->SelectedKind().Id));
    w->Set(QStringLiteral("ReaderDept"), text(dept_));
    // The two overdue-day fields are a range: at least the first, at most the second.
    w->Set(QStringLiteral("Overdays1"), NumberValue(overdays1_));
    w->Set(QStringLiteral("Overdays2"), NumberValue(overdays2_));
    w->Set(QStringLiteral("Overfund1"), NumberValue(overfund1_));
    w->Set(QStringLiteral("Overfund2"), NumberValue(overfund2_));
    // The return and write-off states come from the combos' own filter values rather than their
    // text.
    w->Set(QStringLiteral("IsReturn"), returned_->FilterValue());
    w->Set(QStringLiteral("IsWriteoff"), off_->FilterValue());
}

// The dialog lives on the stack, so its criteria are copied into the caller's record before it is
// destroyed. On cancel the record is left untouched. The into pointer is dereferenced, so it must
// not be null.
bool TLoanSearchFrm::Search(loanquery::TItem item, TLoanWhere* into, QWidget* parent) {
    TLoanSearchFrm frm(item, parent);
    if (frm.exec() != QDialog::Accepted) return false;
    into->Assign(*frm.Where());
    return true;
}
