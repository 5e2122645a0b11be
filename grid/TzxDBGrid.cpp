/*
 * A table view bound to a data set through a data source. The constructor sets the look and
 * selection mode and binds a source of its own, and SetDataSource rebinds the model each time the
 * current source swaps its data set. CheckDataSet tells the user why an operation cannot run. Key
 * handling steps between visible columns and moves the data set's record.
 */
#include "grid/TzxDBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "core/TMessages.h"
#include "grid/TDataSetModel.h"
#include "grid/TDataSource.h"
#include "grid/TGridUi.h"
#include "widgets/TGuard.h"

TzxDBGrid::TzxDBGrid(QWidget* parent) : TGridView(parent), dataSource_(nullptr) {
    setFrameShape(QFrame::StyledPanel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setMinimumHeight(20);
    // Row height follows the font with 4 pixels of padding but is never below 16; a 13-pixel font
    // gives 17.
    SetRowHeight(qMax(16, fontMetrics().height() + 4));
    verticalHeader()->hide();
    // The grid starts with its own source, so dataSource_ is non-null until a caller passes
    // nullptr.
    SetDataSource(new TDataSource(this));
}

TzxDBGrid::~TzxDBGrid() = default;

void TzxDBGrid::SetDataSource(TDataSource* dataSource) {
    // The old connection is dropped first, so a later DataSetChanged from the previous source no
    // longer rebinds this grid.
    disconnect(sourceConn_);
    dataSource_ = dataSource;
    if (dataSource) {
        sourceConn_ = GuardedConnect(dataSource, &TDataSource::DataSetChanged, this,
                                     [this](TDataSet* ds) { BindDataSet(ds); });
        // The source's current data set is bound at once, because the signal only reports later
        // changes.
        BindDataSet(dataSource->DataSet());
    } else {
        BindDataSet(nullptr);
    }
}

void TzxDBGrid::SetLayoutId(int id) {
    layoutId_ = id;
    LoadLayout(id);
}

void TzxDBGrid::LoadLayout(int id) {
    LoadLayoutText(id);
}

// The checks run in order: the source, then its data set, then whether the set is open. The first
// failure shows its message and returns false.
bool TzxDBGrid::CheckDataSet() {
    if (!dataSource_) {
        ShowInfo(QStringLiteral("系统错误: 没有为DBGrid指定DataSource对象,请与作者联系!"));
        return false;
    }
    if (!dataSource_->DataSet()) {
        ShowInfo(QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!dataSource_->DataSet()->Active()) {
        ShowInfo(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

// Left and Right go to the nearest visible column on that side (nothing happens at the edge).
void TzxDBGrid::moveToColumn(int step) {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return;
    const QHeaderView* h = horizontalHeader();
    // Walks visual positions, not model columns, so moved sections are respected. From visual 2
    // with step -1 it tries 1 and then 0, skipping hidden sections.
    for (int v = h->visualIndex(cur.column()) + step; v >= 0 && v < Model()->ColumnCount(); v += step) {
        const int col = h->logicalIndex(v);
        if (h->isSectionHidden(col)) continue;
        setCurrentIndex(Model()->index(cur.row(), col));
        return;
    }
}

// Up and Down move the data set's record under Guarded rather than the view's row, and only on an
// open set. Left and Right skip hidden columns, and other keys get the default handling.
void TzxDBGrid::keyPressEvent(QKeyEvent* event) {
    TDataSet* ds = BoundDataSet();
    switch (event->key()) {
        case Qt::Key_Left:
            moveToColumn(-1);
            break;
        case Qt::Key_Right:
            moveToColumn(1);
            break;
        case Qt::Key_Up:
            if (ds && ds->Active()) Guarded([&] { ds->Prior(); });
            break;
        case Qt::Key_Down:
            if (ds && ds->Active()) Guarded([&] { ds->Next(); });
            break;
        default:
            TGridView::keyPressEvent(event);
            break;
    }
    // OnKeyDown runs after every key, including those handled above.
    if (OnKeyDown) OnKeyDown(event);
}
