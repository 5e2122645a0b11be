/*
 * Runs a modal dialog that lists the write-offs of one kind, narrowed by a write-off date range
 * and by item and reader fields, and hands the chosen row to a callback. PickBook and PickJournal
 * build the dialog on the stack, store the callback and run exec. Choose reads the current row
 * through the query and accepts only when the callback returns true. A search runs once on
 * opening, with unticked dates and empty fields, so the list starts with every write-off of the
 * kind.
 */
#include "circulation/writeoff/TWriteoffPickFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "circulation/queries/TQueryFields.h"
#include "circulation/writeoff/TWriteoffQuery.h"
#include "circulation/writeoff/TWriteoffWhere.h"
#include "core/TDataSet.h"
#include "grid/TDBGridcx.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

using namespace queryfields;

TWriteoffPickFrm::TWriteoffPickFrm(desk::TItemKind kind, QWidget* parent)
    : TaFrm(parent), kind_(kind), query_(std::make_unique<TWriteoffQuery>(kind)) {
    const bool book = kind == desk::TItemKind::Book;
    setObjectName(book ? QStringLiteral("WriteoffPickBookFrm") : QStringLiteral("WriteoffPickJourFrm"));
    setWindowTitle(QStringLiteral("选择"));
    date1_ = DatePicker(this, QStringLiteral("edtOffdate1"));
    date2_ = DatePicker(this, QStringLiteral("edtOffdate2"));
    code_ = TextEdit(this, QStringLiteral("edtCode"));
    isbn_ = TextEdit(this, QStringLiteral("edtIsbn"));
    name_ = TextEdit(this, QStringLiteral("edtName"));
    readerCode_ = TextEdit(this, QStringLiteral("edtReaderCode"));
    readerName_ = TextEdit(this, QStringLiteral("edtReaderName"));
    auto* filters = new QGridLayout;
    // Each filter takes two grid columns: put(1, 2, …) puts the caption in column 4 and the field
    // in column 5.
    auto put = [&](int row, int column, const QString& caption, QWidget* field) {
        filters->addWidget(Caption(caption, field, this), row, column * 2);
        filters->addWidget(field, row, column * 2 + 1);
    };
    put(0, 0, QStringLiteral("注销日期"), date1_);
    put(0, 1, QStringLiteral("截止日期"), date2_);
    put(0, 2, book ? QStringLiteral("图书编号") : QStringLiteral("期刊编号"), code_);
    put(0, 3, book ? QStringLiteral("ISBN号") : QStringLiteral("ISSN号"), isbn_);
    put(1, 0, book ? QStringLiteral("图书名称") : QStringLiteral("期刊名称"), name_);
    put(1, 1, QStringLiteral("读者编号"), readerCode_);
    put(1, 2, QStringLiteral("读者姓名"), readerName_);
    auto* search = new QPushButton(QStringLiteral("查找"), this);
    search->setObjectName(QStringLiteral("btnSearch"));
    search->setAutoDefault(false);
    // The search button sits in column 7 of the second row, after the reader name field in column
    // 5.
    filters->addWidget(search, 1, 7);

    auto* panel = new QWidget(this);
    grid_ = TDBGridcx::CreateInPanel(this, book ? 1017 : 1027, query_->Query(), panel);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click does what 确定 does.
    grid_->OnDblClick = [this](QObject*) { Guarded([this] { Choose(); }); };
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OkBtn1"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn1"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Caption(QStringLiteral("注销记录"), grid_, this));
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    GuardedConnect(search, &QPushButton::clicked, this, [this](bool) { Search(); });
    GuardedConnect(ok, &QPushButton::clicked, this, [this](bool) { Choose(); });
    // Cancel only rejects: the callback is not called, and the Pick functions return false.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This runs after the grid exists, so the dialog opens with results already listed.
    Search();
    resize(1000, 520);
}

TWriteoffPickFrm::~TWriteoffPickFrm() = default;

void TWriteoffPickFrm::Search() {
    const bool book = kind_ == desk::TItemKind::Book;
    TWriteoffWhere* w = query_->Where();
    // Resets first so criteria from an earlier search do not linger. Each field then sets its
    // criterion, which is null when the field is blank.
    w->Reset();
    w->Set(QStringLiteral("Offdate1"), date1_->AsDate());
    w->Set(QStringLiteral("Offdate2"), date2_->AsDate());
    w->Set(book ? QStringLiteral("BookCode") : QStringLiteral("JourCode"), TextValue(code_));
    w->Set(book ? QStringLiteral("BookISBN") : QStringLiteral("JourISSN"), TextValue(isbn_));
    w->Set(book ? QStringLiteral("BookName") : QStringLiteral("JourName"), TextValue(name_));
    w->Set(QStringLiteral("ReaderCode"), TextValue(readerCode_));
    w->Set(QStringLiteral("ReaderName"), TextValue(readerName_));
    query_->Search();
}

void TWriteoffPickFrm::Choose() {
    // An empty result leaves the dialog open.
    if (query_->Query()->IsEmpty()) return;
    // With no callback set, the row is not read and the dialog stays open.
    const bool taken = kind_ == desk::TItemKind::Book ? onBook_ && onBook_(query_->ReadBook())
                                                      : onJournal_ && onJournal_(query_->ReadJournal());
    if (taken) accept();
}

bool TWriteoffPickFrm::PickBook(TBookPick onPick, QWidget* parent) {
    TWriteoffPickFrm frm(desk::TItemKind::Book, parent);
    frm.onBook_ = std::move(onPick);
    // Returns true only when a callback took the row and the dialog accepted; cancelling or
    // closing gives false.
    return frm.exec() == QDialog::Accepted;
}

bool TWriteoffPickFrm::PickJournal(TJourPick onPick, QWidget* parent) {
    TWriteoffPickFrm frm(desk::TItemKind::Journal, parent);
    frm.onJournal_ = std::move(onPick);
    return frm.exec() == QDialog::Accepted;
}
