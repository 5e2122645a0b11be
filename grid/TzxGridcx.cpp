/*
 * A grid that owns its data source and offers data-set access, a row-number indicator with a
 * corner label, footer sums, selection counting and callback hooks. The constructor wires view,
 * delegate and model signals to the optional On callbacks, and each callback is checked for null
 * before it runs. The source's DataSetChanged rebinds the model. The indicator is the vertical
 * header plus a QLabel over the corner, and updateGeometries keeps the label placed.
 */
#include "grid/TzxGridcx.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLabel>

#include "core/TMessages.h"
#include "grid/TDataSetModel.h"
#include "grid/TDataSource.h"
#include "widgets/TGuard.h"

namespace {
constexpr int kIndicatorWidth = 30;
}

TzxGridcx::TzxGridcx(QWidget* parent) : TGridView(parent), dataSource_(new TDataSource(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    SetRowHeight(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumHeight(fontMetrics().height() + 8);
    Model()->SetCreamRows(true);

    // The indicator is as wide as the caption "序号" plus 8 pixels, but never narrower than 30.
    verticalHeader()->setMinimumWidth(
        qMax(kIndicatorWidth, fontMetrics().horizontalAdvance(QStringLiteral("序号")) + 8));
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    // The built-in corner button is replaced by the label corner_, which starts hidden together
    // with the header.
    setCornerButtonEnabled(false);
    corner_ = new QLabel(QStringLiteral("序号"), this);
    corner_->setAlignment(Qt::AlignCenter);
    corner_->hide();

    GuardedConnect(dataSource_, &TDataSource::DataSetChanged, this,
                   [this](TDataSet* ds) { BindDataSet(ds); });
    GuardedConnect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The callback receives the field object of the clicked column; the row is not passed.
        if (OnCellClick) OnCellClick(Model()->ColumnFieldObject(index.column()));
    });
    GuardedConnect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnDblClick) OnDblClick(this);
        if (OnCellDblClick) OnCellDblClick(Model()->ColumnFieldObject(currentIndex().column()));
    });
    // commitData fires when an editor hands its value to the model, which then reports
    // OnEditChanged.
    GuardedConnect(itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        if (OnEditChanged) OnEditChanged(this);
    });
    GuardedConnect(Model(), &TDataSetModel::CellEdited, this, [this] {
        if (OnEditValueChanged) OnEditValueChanged(this);
    });
}

TzxGridcx::~TzxGridcx() = default;

TDataSet* TzxGridcx::DataSet() const {
    return dataSource_->DataSet();
}
void TzxGridcx::SetDataSet(TDataSet* dataSet) {
    dataSource_->SetDataSet(dataSet);
}

void TzxGridcx::AddFooterSum(TField* field) {
    // Adding a sum also makes the footer visible.
    TGridView::AddFooterSum(field);
    SetFooterVisible(true);
}

// Counts distinct rows among the selected cells, so two selected cells of one row count once.
// Without a selection model the count is 0.
int TzxGridcx::SelectedCount() const {
    if (!selectionModel()) return 0;
    QSet<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return int(rows.size());
}

int TzxGridcx::RowCount() const {
    return Model()->rowCount();
}

void TzxGridcx::SetIndicatorVisible(bool on) {
    verticalHeader()->setVisible(on);
    corner_->setVisible(on);
    // Relayout at once so the corner label gets its place.
    updateGeometries();
}

bool TzxGridcx::IndicatorVisible() const {
    return !verticalHeader()->isHidden();
}
QString TzxGridcx::IndicatorTitle() const {
    return corner_->text();
}

void TzxGridcx::updateGeometries() {
    TGridView::updateGeometries();
    // The corner label covers the area above the vertical header, inside the frame.
    if (!corner_->isHidden())
        corner_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                             horizontalHeader()->height());
}

bool TzxGridcx::CheckDataSet() {
    if (!DataSet()) {
        ShowInfo(QStringLiteral("系统错误: 没有为TzxGridcx.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!DataSet()->Active()) {
        ShowInfo(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

QString TzxGridcx::ExportDoneText() const {
    // The count is 0 when there is no set or the set is closed, so a closed set is never asked for
    // its record count.
    const int count = DataSet() && DataSet()->Active() ? DataSet()->RecordCount() : 0;
    return QStringLiteral("\r\n导出成功, 共 %1 条记录,是否现在就打开?    ").arg(count);
}

void TzxGridcx::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    TGridView::currentChanged(current, previous);
    // OnSelectChanged fires only when the row changes and receives whether there is a current
    // cell. OnFocusedItemChanged fires only when the column changes.
    if (current.row() != previous.row() && OnSelectChanged) OnSelectChanged(current.isValid());
    if (current.column() != previous.column() && OnFocusedItemChanged) OnFocusedItemChanged(this);
}
