/*
 * Shows write-off records in two tabs, one per item kind, each built by the same loop in the
 * constructor. Each tab's state lives in a TTab held in tabsOf_: slot 0 for books, slot 1 for
 * journals. A tab owns its own TWriteoffQuery. Its three buttons call Search, Reset or Print with
 * that tab's kind. Search copies the filter widgets into the query's Where and runs the query.
 * Reset only clears widgets. Print hands the result set and the criteria data set to the report.
 */
#include "circulation/writeoff/TWriteoffQueryFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/TPickListSet.h"
#include "circulation/queries/TQueryFields.h"
#include "circulation/writeoff/TWriteoffQuery.h"
#include "circulation/writeoff/TWriteoffWhere.h"
#include "grid/TDBGridcx.h"
#include "grid/TGridUi.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

using namespace queryfields;

// One tab: the query, its grid and the fields of its filter bar.
struct TWriteoffQueryFrm::TTab {
    desk::TItemKind kind;
    // The query is owned by the tab. The widgets below are created with the tab's page as parent.
    std::unique_ptr<TWriteoffQuery> query;
    TDBGridcx* grid = nullptr;
    TzxDateTimePicker *date1 = nullptr, *date2 = nullptr;
    TzxLookupEdit* reader = nullptr;
    TzxRecordComboBox *offman = nullptr, *dept = nullptr, *payType = nullptr;
    TzxEdit *code = nullptr, *name = nullptr, *price1 = nullptr, *price2 = nullptr, *fine1 = nullptr,
            *fine2 = nullptr, *readerCode = nullptr, *reason = nullptr;
};

namespace {

// Any kind other than Book maps to slot 1.
int index(desk::TItemKind kind) {
    return kind == desk::TItemKind::Book ? 0 : 1;
}

}  // namespace

TWriteoffQueryFrm::TWriteoffQueryFrm(QWidget* owner) : TWinFrm(owner) {
    setObjectName(QStringLiteral("WriteoffQueryFrm"));
    setWindowTitle(QStringLiteral("注销记录"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcWriteoff"));
    for (desk::TItemKind kind : {desk::TItemKind::Book, desk::TItemKind::Journal}) {
        const bool book = kind == desk::TItemKind::Book;
        auto tab = std::make_unique<TTab>();
        TTab& t = *tab;
        t.kind = kind;
        t.query = std::make_unique<TWriteoffQuery>(kind);
        auto* page = new QWidget(tabs_);
        // The suffix keeps object names distinct per tab, e.g. "edtCode1" on the book tab and
        // "edtCode2" on the journal tab.
        const QString suffix = book ? QStringLiteral("1") : QStringLiteral("2");
        auto name = [&suffix](const char* base) { return QString::fromLatin1(base) + suffix; };
        // Operator and department combos are editable and are read by their text. The payment
        // combo is pick-only and is read by SelectedId.
        auto combo = [&](const char* base, bool editable) {
            auto* c = new TzxRecordComboBox(page);
            c->setObjectName(name(base));
            c->SetEditable(editable);
            return c;
        };
        t.date1 = DatePicker(page, name("edtOffdate"));
        t.date2 = DatePicker(page, name("edtOffdateEnd"));
        QToolButton* pickReader = nullptr;
        // ReaderEdit hands back its pick button through pickReader. put then places it right after
        // the reader field.
        t.reader = queryfields::ReaderEdit(page, name("edtReader"), &pickReader);
        t.offman = combo("edtOffman", true);
        t.offman->FillOperators();
        t.code = TextEdit(page, name("edtCode"));
        t.name = TextEdit(page, name("edtName"));
        t.price1 = NumberEdit(page, name("edtPrice"));
        t.price2 = NumberEdit(page, name("edtPriceEnd"));
        t.fine1 = NumberEdit(page, name("edtFinefund"));
        t.fine2 = NumberEdit(page, name("edtFinefundEnd"));
        t.readerCode = TextEdit(page, name("edtReaderCode"));
        t.dept = combo("edtReaderDept", true);
        t.dept->FillPickList(TPickListSet::kDepartments);
        t.reason = TextEdit(page, name("edtReason"));
        t.payType = combo("edtPaytype", false);
        t.payType->FillPaymentModes(true);

        auto* bar = new QGridLayout;
        int cell = 0;
        // Lays captions and fields out four pairs per row, two grid columns per pair. For example,
        // cell 5 goes to row 1, column 2 (caption) and column 3 (field box). A range puts its
        // second field and "between" caption in the same box.
        auto put = [&](const QString& caption, QWidget* field, const QString& between = QString(),
                       QWidget* second = nullptr, QWidget* extra = nullptr) {
            const int row = cell / 4, column = (cell % 4) * 2;
            bar->addWidget(Caption(caption, field, page), row, column);
            auto* box = new QHBoxLayout;
            // Spacing is added only between a range's two fields.
            box->setSpacing(second ? 4 : 0);
            box->addWidget(field, 1);
            if (extra) box->addWidget(extra);
            if (second) {
                box->addWidget(Caption(between, second, page));
                box->addWidget(second, 1);
            }
            bar->addLayout(box, row, column + 1);
            ++cell;
        };
        put(QStringLiteral("注销日期"), t.date1, QStringLiteral("截止"), t.date2);
        put(QStringLiteral("读者"), t.reader, QString(), nullptr, pickReader);
        put(QStringLiteral("注销经办"), t.offman);
        put(book ? QStringLiteral("图书编号") : QStringLiteral("期刊编号"), t.code);
        put(book ? QStringLiteral("图书名称") : QStringLiteral("期刊名称"), t.name);
        put(book ? QStringLiteral("图书价格") : QStringLiteral("期刊价格"), t.price1, QStringLiteral("至"),
            t.price2);
        put(QStringLiteral("罚款金额"), t.fine1, QStringLiteral("至"), t.fine2);
        put(QStringLiteral("读者编号"), t.readerCode);
        put(QStringLiteral("读者部门"), t.dept);
        put(QStringLiteral("注销原因"), t.reason);
        put(QStringLiteral("罚金支付"), t.payType);
        auto* buttons = new QHBoxLayout;
        auto button = [&](const char* base, const char* caption) {
            auto* b = new QPushButton(QString::fromUtf8(caption), page);
            b->setObjectName(name(base));
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        QPushButton* search = button("btnSearch", "查找");
        QPushButton* reset = button("btnReset", "重置");
        QPushButton* print = button("btnPrint", "打印...");
        buttons->addStretch(1);
        // After the eleven pairs, cell is 11, so the buttons start at row 2, column 6 and span the
        // remaining 8-6=2 columns.
        bar->addLayout(buttons, cell / 4, (cell % 4) * 2, 1, 8 - (cell % 4) * 2);

        auto* panel = new QWidget(page);
        t.grid = TDBGridcx::CreateInPanel(this, book ? 1020 : 1028, t.query->Query(), panel);
        // The grid is read-only.
        t.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (book) {
            auto* commands = new QToolButton(page);
            commands->setObjectName(QStringLiteral("btnCommands"));
            commands->setText(QStringLiteral("功能 ▼"));
            commands->setPopupMode(QToolButton::InstantPopup);
            commands->setMenu(t.grid->PopupMenuZx());
            // Index 3 puts the commands button after search, reset and print, and before the
            // stretch.
            buttons->insertWidget(3, commands);
        }
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(bar);
        layout->addWidget(Caption(QStringLiteral("查询结果 (查找后列出)"), t.grid, page));
        layout->addWidget(panel, 1);
        tabs_->addTab(page, book ? QStringLiteral("图书注销记录") : QStringLiteral("期刊注销记录"));

        // Capturing the kind by value ties each button to its own tab.
        GuardedConnect(search, &QPushButton::clicked, this, [this, kind](bool) { Search(kind); });
        GuardedConnect(reset, &QPushButton::clicked, this, [this, kind](bool) { Reset(kind); });
        GuardedConnect(print, &QPushButton::clicked, this, [this, kind](bool) { Print(kind); });
        // The tab must be stored before Reset, which finds it through Tab(kind). In the other
        // order Reset would dereference an empty slot.
        tabsOf_[index(kind)] = std::move(tab);
        Reset(kind);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(1000, 600);
}

TWriteoffQueryFrm::~TWriteoffQueryFrm() = default;

// Shows the window maximised. No owner is passed.
TWriteoffQueryFrm* TWriteoffQueryFrm::Open() {
    auto* frm = new TWriteoffQueryFrm;
    frm->showMaximized();
    return frm;
}

// Valid only once the constructor has filled both slots.
TWriteoffQueryFrm::TTab& TWriteoffQueryFrm::Tab(desk::TItemKind kind) const {
    return *tabsOf_[index(kind)];
}

TWriteoffQuery* TWriteoffQueryFrm::Query(desk::TItemKind kind) const {
    return Tab(kind).query.get();
}

TDBGridcx* TWriteoffQueryFrm::Grid(desk::TItemKind kind) const {
    return Tab(kind).grid;
}

void TWriteoffQueryFrm::Search(desk::TItemKind kind) {
    const bool book = kind == desk::TItemKind::Book;
    TTab& t = Tab(kind);
    TWriteoffWhere* w = t.query->Where();
    // Blank or whitespace-only combo text becomes a null QVariant, so a cleared combo sets no
    // value.
    auto text = [](TzxRecordComboBox* c) {
        const QString s = c->currentText().trimmed();
        return s.isEmpty() ? QVariant() : QVariant(s);
    };
    // Where is reset before the criteria are set, as the query expects. The names set here must
    // match those SearchSql reads, e.g. BookCode on the book tab and JourCode on the journal tab.
    w->Reset();
    w->Set(QStringLiteral("Offdate1"), t.date1->AsDate());
    w->Set(QStringLiteral("Offdate2"), t.date2->AsDate());
    // Operator and department are set from the combo text. SearchSql compares them for equality,
    // not as contains.
    w->Set(QStringLiteral("Offman"), text(t.offman));
    w->Set(QStringLiteral("ReaderId"), t.reader->SelectedId());
    w->Set(book ? QStringLiteral("BookCode") : QStringLiteral("JourCode"), TextValue(t.code));
    w->Set(book ? QStringLiteral("BookName") : QStringLiteral("JourName"), TextValue(t.name));
    w->Set(book ? QStringLiteral("BookPrice1") : QStringLiteral("JourPrice1"), NumberValue(t.price1));
    w->Set(book ? QStringLiteral("BookPrice2") : QStringLiteral("JourPrice2"), NumberValue(t.price2));
    w->Set(QStringLiteral("Finefund1"), NumberValue(t.fine1));
    w->Set(QStringLiteral("Finefund2"), NumberValue(t.fine2));
    w->Set(QStringLiteral("ReaderCode"), TextValue(t.readerCode));
    w->Set(QStringLiteral("ReaderDept"), text(t.dept));
    w->Set(QStringLiteral("Offreason"), TextValue(t.reason));
    // The payment criterion is the picked record's id and is matched against f.PaytypeId.
    w->Set(QStringLiteral("FinetypeId"), t.payType->SelectedId());
    TBusyCursor busy;
    t.query->Search();
}

// Clears the filter widgets only. The criteria and the grid keep the last search until Search runs
// again.
void TWriteoffQueryFrm::Reset(desk::TItemKind kind) {
    TTab& t = Tab(kind);
    t.date1->SetAsDate(QVariant());
    t.date2->SetAsDate(QVariant());
    t.reader->ClearRecord();
    // Index -1 leaves no item picked. Editable combos also clear typed text, which an index change
    // alone need not remove.
    for (TzxRecordComboBox* c : {t.offman, t.dept, t.payType}) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setCurrentText(QString());
    }
    for (TzxEdit* e : {t.code, t.name, t.price1, t.price2, t.fine1, t.fine2, t.readerCode, t.reason})
        e->clear();
}

// Prints the results together with the criteria's data set. The report number and title follow the
// kind.
void TWriteoffQueryFrm::Print(desk::TItemKind kind) {
    TTab& t = Tab(kind);
    PrintData(
        {t.query->Query(), t.query->Where()->DataSet()}, kind == desk::TItemKind::Book ? 1003 : 1005,
        kind == desk::TItemKind::Book ? QStringLiteral("图书注销记录") : QStringLiteral("期刊注销记录"));
}
