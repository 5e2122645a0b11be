/*
 * Runs the weeding list for books or for journals. The window keeps one TZeroLoanSet for each, and
 * the drop-down's index (1 for journals, anything else for books) decides which set the grid, Run
 * and Print use. On Run the period pickers feed the chosen set's criteria.
 */
#include "stats/TZeroLoanFrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "reports/TPrintData.h"
#include "stats/TZeroLoanSet.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"
#include "widgets/TzxDateTimePicker.h"

TZeroLoanFrm::TZeroLoanFrm(QWidget* owner)
    : TStatsFrm(owner, true),
      books_(std::make_unique<TZeroLoanSet>(false)),
      journals_(std::make_unique<TZeroLoanSet>(true)) {
    setObjectName(QStringLiteral("ZeroLoanFrm"));
    setWindowTitle(QStringLiteral("零借阅图书"));
    item_ = new TzxComboBox(this);
    item_->setObjectName(QStringLiteral("edtItem1"));
    item_->addItems({QStringLiteral("图书"), QStringLiteral("期刊")});
    auto* label = new QLabel(QStringLiteral("统计对象"), this);
    label->setBuddy(item_);
    topRow_->addWidget(label);
    topRow_->addWidget(item_);
    topRow_->addSpacing(12);
    AddPeriodPickers();
    // Not borrowed in the last two years.
    const QDate today = QDate::currentDate();
    // Starting two years back plus one day makes the span end today; for example, on the 10th of a
    // month it starts on the 11th of that month two years earlier.
    date1_->SetAsDate(today.addYears(-2).addDays(1));
    date2_->SetAsDate(today);
    topRow_->addStretch(1);
    // Both sets get an empty dataset now, so either one shows its columns before its first Run.
    for (TZeroLoanSet* set : {books_.get(), journals_.get()})
        set->DataSet()->CreateDataSet();
    SelectItem(0);
    GuardedConnect(item_, &QComboBox::activated, this, [this](int index) { SelectItem(index); });
}

TZeroLoanFrm::~TZeroLoanFrm() {
    delete Grid();  // the grid goes before the rows it shows
}

TZeroLoanSet* TZeroLoanFrm::Current() const {
    // Any index but 1, including -1, means books.
    return item_->currentIndex() == 1 ? journals_.get() : books_.get();
}

void TZeroLoanFrm::SelectItem(int index) {
    // There is no range check: an index other than 0 or 1 shows books through Current.
    if (item_->currentIndex() != index) item_->setCurrentIndex(index);
    TZeroLoanSet* set = Current();
    BindGrid(set->DataSet(), set->Journals() ? kJourLayoutId : kBookLayoutId);
    Grid()->AddFooterSum(set->FieldByName(QStringLiteral("QtyLib")));
    Grid()->AddFooterSum(set->FieldByName(QStringLiteral("Price")));
}

void TZeroLoanFrm::Run() {
    // Only the chosen set's criteria get the period, so the other set keeps its earlier criteria
    // and rows.
    CopyPeriod(*Current()->Where());
    Current()->Execute();
}

void TZeroLoanFrm::Print() {
    TZeroLoanSet* set = Current();
    // Journals print with their own group and a fixed title; books use the window's title.
    PrintData({set->DataSet(), set->Where()->DataSet()},
              set->Journals() ? kJourReportGroup : kBookReportGroup,
              set->Journals() ? QStringLiteral("零借阅期刊") : windowTitle());
}

TZeroLoanFrm* TZeroLoanFrm::Open() {
    auto* frm = new TZeroLoanFrm;
    frm->show();
    return frm;
}
