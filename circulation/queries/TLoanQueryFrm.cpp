/*
 * A loan query window with two tabs, book loans first and journal loans second, each showing one
 * query's rows in its own grid. Search copies the quick bar's fields into the current tab's
 * TLoanWhere, while the advanced search edits that same TLoanWhere in its own form; both end in
 * runSearch. Print and the notices read the rows each query last found, and the function menu
 * button always carries the current tab's grid menu. The tab order, grids_ and index() share one
 * numbering: 0 for books, 1 for journals.
 */
#include "circulation/queries/TLoanQueryFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/TPickListSet.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanSearchFrm.h"
#include "circulation/queries/TLoanWhere.h"
#include "circulation/queries/TOverdueNotices.h"
#include "circulation/queries/TQueryFields.h"
#include "grid/TDBGridcx.h"
#include "grid/TGridUi.h"
#include "holdings/common/TzxLookupEdit.h"
#include "holdings/common/TzxRecordComboBox.h"
#include "reports/TPrintData.h"
#include "widgets/TGuard.h"
#include "widgets/TzxDateTimePicker.h"
#include "widgets/TzxEdit.h"

using namespace queryfields;

namespace {

// Any item other than Book maps to 1, the journal tab; the constructor adds the tabs in this same
// order.
int index(loanquery::TItem item) {
    return item == loanquery::TItem::Book ? 0 : 1;
}

}  // namespace

// The queries are built in the initializer list because the grids below are created over their
// datasets.
TLoanQueryFrm::TLoanQueryFrm(QWidget* owner)
    : TWinFrm(owner),
      books_(std::make_unique<TBookLoanQuery>()),
      journals_(std::make_unique<TJourLoanQuery>()) {
    setObjectName(QStringLiteral("LoanQueryFrm"));
    setWindowTitle(QStringLiteral("借阅查询"));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlQuick"));
    auto* rows = new QGridLayout(bar);
    rows->setContentsMargins(6, 4, 6, 4);
    loanDate1_ = DatePicker(bar, QStringLiteral("edtLoanDate1"));
    loanDate2_ = DatePicker(bar, QStringLiteral("edtLoanDate2"));
    QToolButton* pickReader = nullptr;
    // ReaderEdit also hands back its pick button through pickReader, which is laid out right
    // beside the edit.
    reader_ = queryfields::ReaderEdit(bar, QStringLiteral("edtReader1"), &pickReader);
    auto combo = [bar](const char* name, bool editable) {
        auto* c = new TzxRecordComboBox(bar);
        c->setObjectName(QString::fromLatin1(name));
        c->SetEditable(editable);
        return c;
    };
    isReturn_ = combo("edtIsReturn1", false);
    isReturn_->FillReturnFilter();
    isWriteoff_ = combo("edtIsWriteoff1", false);
    isWriteoff_->FillWriteoffFilter();
    // The overdue days and fine boxes are editable, so a value can be typed besides the pick-list
    // entries; the return and write-off boxes are not editable.
    overdays_ = combo("edtOverdays1", true);
    overdays_->FillPickList(TPickListSet::kOverdueDays);
    overfund_ = combo("edtOverfund1", true);
    overfund_->FillPickList(TPickListSet::kOverdueCharges);
    code_ = TextEdit(bar, QStringLiteral("edtBookCode11"));
    isOver_ = new QCheckBox(QStringLiteral("逾期未还"), bar);
    isOver_->setObjectName(QStringLiteral("edtIsOver1"));
    todayBiz_ = DatePicker(bar, QStringLiteral("edtTodayBiz1"));

    auto* readerBox = new QHBoxLayout;
    readerBox->setSpacing(0);
    readerBox->addWidget(reader_, 1);
    readerBox->addWidget(pickReader);
    rows->addWidget(Caption(QStringLiteral("借阅日期"), loanDate1_, bar), 0, 0);
    rows->addWidget(loanDate1_, 0, 1);
    rows->addWidget(Caption(QStringLiteral("截止"), loanDate2_, bar), 0, 2);
    rows->addWidget(loanDate2_, 0, 3);
    rows->addWidget(Caption(QStringLiteral("读者"), reader_, bar), 0, 4);
    rows->addLayout(readerBox, 0, 5);
    rows->addWidget(Caption(QStringLiteral("是否归还"), isReturn_, bar), 0, 6);
    rows->addWidget(isReturn_, 0, 7);
    rows->addWidget(Caption(QStringLiteral("是否注销"), isWriteoff_, bar), 0, 8);
    rows->addWidget(isWriteoff_, 0, 9);
    rows->addWidget(Caption(QStringLiteral("逾期天数"), overdays_, bar), 1, 0);
    rows->addWidget(overdays_, 1, 1);
    rows->addWidget(Caption(QStringLiteral("逾期罚款"), overfund_, bar), 1, 2);
    rows->addWidget(overfund_, 1, 3);
    rows->addWidget(Caption(QStringLiteral("书刊编号"), code_, bar), 1, 4);
    rows->addWidget(code_, 1, 5);
    rows->addWidget(isOver_, 1, 6, 1, 2);
    rows->addWidget(Caption(QStringLiteral("今日发生"), todayBiz_, bar), 1, 8);
    rows->addWidget(todayBiz_, 1, 9);
    // Column 10 takes all the extra width, which keeps the fields packed at the left.
    rows->setColumnStretch(10, 1);

    auto button = [bar](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* search = button("btnSearch", "查找");
    QPushButton* reset = button("btnReset", "重置");
    QPushButton* advanced = button("btnAdvanced", "高级...");
    QPushButton* print = button("btnPrint", "打印...");
    QPushButton* notices = button("btnNotices", "超期通知...");
    notices->setToolTip(QStringLiteral("为查到的逾期未还书刊, 每位读者打印一封超期通知"));
    auto* commands = new QToolButton(bar);
    commands->setObjectName(QStringLiteral("btnCommands"));
    commands->setText(QStringLiteral("功能 ▼"));
    commands->setPopupMode(QToolButton::InstantPopup);
    auto* buttons = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{search, reset, advanced, print, notices, commands})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The button row spans all eleven columns under the two field rows.
    rows->addLayout(buttons, 2, 0, 1, 11);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcQuery"));
    // Entry i becomes tab i, so the books query must stay first to match index() and
    // CurrentItem().
    const std::array<std::pair<TDataSet*, int>, 2> grids{
        {{books_->Query(), 1012}, {journals_->Query(), 1029}}};
    const QString titles[2] = {QStringLiteral("图书借阅查询"), QStringLiteral("期刊借阅查询")};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget(tabs_);
        auto* panel = new QWidget(page);
        grids_[i] = TDBGridcx::CreateInPanel(this, grids[i].second, grids[i].first, panel);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        pageLayout->addWidget(Caption(QStringLiteral("查询结果 (查找后列出)"), grids_[i], page));
        pageLayout->addWidget(panel, 1);
        tabs_->addTab(page, titles[i]);
    }
    // Each grid has its own popup menu; the button is re-pointed on every tab change so its
    // commands act on the visible grid.
    auto syncMenu = [this, commands] { commands->setMenu(grids_[tabs_->currentIndex()]->PopupMenuZx()); };
    syncMenu();
    connect(tabs_, &QTabWidget::currentChanged, this, syncMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(tabs_, 1);

    GuardedConnect(search, &QPushButton::clicked, this, [this](bool) { Search(); });
    GuardedConnect(reset, &QPushButton::clicked, this, [this](bool) { ResetBar(); });
    GuardedConnect(advanced, &QPushButton::clicked, this, [this](bool) { SearchAdvanced(); });
    GuardedConnect(print, &QPushButton::clicked, this, [this](bool) { Print(); });
    GuardedConnect(notices, &QPushButton::clicked, this, [this](bool) { PrintNotices(); });
    // The bar starts empty, and Condition skips null criteria, so a first Search restricts only by
    // what the user enters.
    ResetBar();
    resize(1000, 620);
}

TLoanQueryFrm::~TLoanQueryFrm() = default;

TLoanQueryFrm* TLoanQueryFrm::Open() {
    auto* frm = new TLoanQueryFrm;
    frm->showMaximized();
    return frm;
}

loanquery::TItem TLoanQueryFrm::CurrentItem() const {
    return tabs_->currentIndex() == 0 ? loanquery::TItem::Book : loanquery::TItem::Journal;
}

void TLoanQueryFrm::SetCurrentItem(loanquery::TItem item) {
    tabs_->setCurrentIndex(index(item));
}

TLoanWhere* TLoanQueryFrm::Where(loanquery::TItem item) const {
    return item == loanquery::TItem::Book ? books_->Where() : journals_->Where();
}

TDataSet* TLoanQueryFrm::Rows(loanquery::TItem item) const {
    return item == loanquery::TItem::Book ? books_->Query() : journals_->Query();
}

TDBGridcx* TLoanQueryFrm::Grid(loanquery::TItem item) const {
    return grids_[index(item)];
}

void TLoanQueryFrm::runSearch(loanquery::TItem item) {
    // The busy cursor lasts until the search returns or throws.
    TBusyCursor busy;
    if (item == loanquery::TItem::Book)
        books_->Search();
    else
        journals_->Search();
}

void TLoanQueryFrm::Search() {
    const loanquery::TItem item = CurrentItem();
    TLoanWhere* w = Where(item);
    // Criteria left by an earlier advanced search are dropped: the quick bar always replaces all
    // of the tab's criteria.
    w->Reset();
    w->Set(QStringLiteral("LoanDate1"), loanDate1_->AsDate());
    w->Set(QStringLiteral("LoanDate2"), loanDate2_->AsDate());
    w->Set(QStringLiteral("ReaderId"), reader_->SelectedId());
    w->Set(QStringLiteral("IsReturn"), isReturn_->FilterValue());
    w->Set(QStringLiteral("IsWriteoff"), isWriteoff_->FilterValue());
    // Only the lower bounds come from the bar. Condition takes Overdays1 as at least that many
    // overdue days on loans still out and not written off, and Overfund1 as overdue days times the
    // item's fine rate reaching that amount: with a rate of 0.1 and 1.0 entered, a loan needs 10
    // or more overdue days.
    w->Set(QStringLiteral("Overdays1"), overdays_->IntegerValue());
    w->Set(QStringLiteral("Overfund1"), overfund_->NumberValue());
    // The code box fills BookCode or JourCode, whichever key Condition reads for the current item,
    // as a contains match on b.Code.
    w->Set(item == loanquery::TItem::Book ? QStringLiteral("BookCode") : QStringLiteral("JourCode"),
           TextValue(code_));
    w->Set(QStringLiteral("IsOver"), isOver_->isChecked());
    // TodayBiz matches loans lent, returned or renewed on that day, whatever time of day is stored
    // with them.
    w->Set(QStringLiteral("TodayBiz"), todayBiz_->AsDate());
    runSearch(item);
}

void TLoanQueryFrm::ResetBar() {
    // Only the bar is cleared; the tab's criteria and its rows stay as they are until the next
    // Search.
    for (TzxDateTimePicker* p : {loanDate1_, loanDate2_, todayBiz_})
        p->SetAsDate(QVariant());
    // Index -1 leaves no choice selected; the editable boxes also get their typed text cleared.
    isReturn_->setCurrentIndex(-1);
    isWriteoff_->setCurrentIndex(-1);
    overdays_->setCurrentIndex(-1);
    overdays_->setCurrentText(QString());
    overfund_->setCurrentIndex(-1);
    overfund_->setCurrentText(QString());
    code_->clear();
    reader_->ClearRecord();
    isOver_->setChecked(false);
}

void TLoanQueryFrm::SearchAdvanced() {
    const loanquery::TItem item = CurrentItem();
    // The advanced form edits the current tab's criteria as they stand, without a reset, so it
    // starts from the last quick or advanced search; the query runs only when the form returns
    // true.
    if (TLoanSearchFrm::Search(item, Where(item), this)) runSearch(item);
}

void TLoanQueryFrm::Print() {
    const loanquery::TItem item = CurrentItem();
    // The criteria dataset goes with the rows, the report number depends on the tab, and the tab's
    // caption becomes the title.
    PrintData({Rows(item), Where(item)->DataSet()}, item == loanquery::TItem::Book ? 1000 : 1004,
              tabs_->tabText(tabs_->currentIndex()));
}

void TLoanQueryFrm::PrintNotices() {
    // Both tabs' rows are passed whichever tab is current, so the notices cover what each tab last
    // found.
    PrintOverdueNotices({{Rows(loanquery::TItem::Book), loanquery::TItem::Book},
                         {Rows(loanquery::TItem::Journal), loanquery::TItem::Journal}});
}
