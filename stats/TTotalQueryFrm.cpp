/*
 * Drives the category totals window. For each variant a fixed list of entries, each a caption and
 * a factory, fills the drop-down, and the drop-down's index picks which TCategoryTotal is shown.
 * Members are created on first selection and kept in members_, so each keeps its rows. SelectItem
 * rebinds the grid, footer, centred fields and chart to the current member, and Run copies the
 * period into that member's criteria before executing it.
 */
#include "stats/TTotalQueryFrm.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDataSetModel.h"
#include "reports/TPrintPictures.h"
#include "stats/TCategoryTotal.h"
#include "stats/TStatsChart.h"
#include "widgets/TGuard.h"
#include "widgets/TzxComboBox.h"

namespace {

using V = TTotalQueryFrm::TVariant;

struct TTotalItem {
    const char* caption;
    std::unique_ptr<TCategoryTotal> (*make)();
};

template <class T>
std::unique_ptr<TCategoryTotal> make() {
    // A plain function for each total type, so the table can hold a function pointer instead of a
    // closure.
    return std::make_unique<T>();
}

// The order of the entries is the drop-down's order and the key into members_, so reordering
// changes which member an index opens.
std::vector<TTotalItem> itemsOf(V variant) {
    switch (variant) {
        case V::Book:
            return {{"按图书分类统计", &make<TBookCataTotal>},
                    {"按存放位置统计", &make<TBookLocationTotal>},
                    {"按装订版面统计", &make<TBookBindTotal>},
                    {"按图书语种统计", &make<TBookLangTotal>},
                    {"按图书开本统计", &make<TBookKaiTotal>}};
        case V::Journal:
            return {{"按期刊分类统计", &make<TJourCataTotal>},
                    {"按期刊开本统计", &make<TJourKaiTotal>},
                    {"按期刊语种统计", &make<TJourLangTotal>},
                    {"按存放位置统计", &make<TJourLocationTotal>}};
        case V::Reader:
            // Reader falls through to the return after the switch, which gives the function a
            // return on every path.
            break;
    }
    return {{"按读者部门统计", &make<TReaderDeptTotal>}, {"按读者类别统计", &make<TReaderKindTotal>}};
}

const char* titleOf(V variant) {
    switch (variant) {
        case V::Book:
            return "图书分类统计";
        case V::Journal:
            return "期刊分类统计";
        case V::Reader:
            break;
    }
    return "读者分类统计";
}

}  // namespace

TTotalQueryFrm::TTotalQueryFrm(TVariant variant, QWidget* owner) : TStatsFrm(owner, true), variant_(variant) {
    setObjectName(QStringLiteral("TotalQueryFrm"));
    setWindowTitle(QString::fromUtf8(titleOf(variant)));
    item_ = new TzxComboBox(this);
    item_->setObjectName(QStringLiteral("edtItem1"));
    for (const TTotalItem& i : itemsOf(variant))
        item_->addItem(QString::fromUtf8(i.caption));
    auto* label = new QLabel(QStringLiteral("统计方式"), this);
    label->setBuddy(item_);
    topRow_->addWidget(label);
    topRow_->addWidget(item_);
    topRow_->addSpacing(12);
    AddPeriodPickers();
    topRow_->addStretch(1);
    // Every group, as bars or as a pie.
    AddChart(new TStatsChart(this, 0, true));
    // Selecting before the signal is connected binds the first member at once, so current_ is set
    // by the end of construction and Run and Print can use it.
    SelectItem(0);
    GuardedConnect(item_, &QComboBox::activated, this, [this](int index) { SelectItem(index); });
}

TTotalQueryFrm::~TTotalQueryFrm() {
    delete Grid();  // the grid goes before the rows it shows
}

void TTotalQueryFrm::SelectItem(int index) {
    const std::vector<TTotalItem> items = itemsOf(variant_);
    // An index outside the list, such as -1, leaves the current member as it is.
    if (index < 0 || index >= int(items.size())) return;
    if (item_->currentIndex() != index) item_->setCurrentIndex(index);
    std::unique_ptr<TCategoryTotal>& member = members_[index];
    // Made on first use; later selections reuse it with its last results.
    if (!member) member = items[size_t(index)].make();
    current_ = member.get();
    BindGrid(current_->DataSet(), current_->Member().layoutId);
    // Reader totals and item totals have different columns to sum.
    const QStringList sums = current_->IsReaderTotal()
                                 ? QStringList{"QtyRen", "Deposit", "TimesLoan"}
                                 : QStringList{"QtyTotal", "Fund", "TimesLoan", "QtyLoaning", "QtyLib"};
    for (const QString& name : sums)
        Grid()->AddFooterSum(current_->FieldByName(name));
    CentreFields(current_->CentredFields());
    // Under the rate: the rate of all the rows together, not the sum of their rates.
    Grid()->Model()->SetFooterFormula(QStringLiteral("RateFlow"), [this](const TDataSet& rows) {
        return current_ ? current_->OverallRate(rows) : QString();
    });
    Grid()->AddFooterSum(current_->RateField());
    // The chart plots TimesLoan against Name, labelled with that field's caption.
    Chart()->Bind(current_->DataSet(), QStringLiteral("Name"), QStringLiteral("TimesLoan"),
                  current_->FieldByName(QStringLiteral("TimesLoan"))->Caption());
    TitleChart(*current_->Where(), Heading());
}

QString TTotalQueryFrm::Heading() const {
    return windowTitle() + QStringLiteral(" - ") + item_->currentText();
}

void TTotalQueryFrm::Run() {
    // The period goes into the member's criteria before the title is built from them, so the chart
    // title shows the period being searched.
    CopyPeriod(*current_->Where());
    TitleChart(*current_->Where(), Heading());
    current_->Execute();
}

void TTotalQueryFrm::Print() {
    PrintDataWithPictures({current_->DataSet(), current_->Where()->DataSet()}, current_->Member().reportGroup,
                          Heading(), ChartPictures());
}

TTotalQueryFrm* TTotalQueryFrm::Open(TVariant variant) {
    auto* frm = new TTotalQueryFrm(variant);
    frm->show();
    return frm;
}
