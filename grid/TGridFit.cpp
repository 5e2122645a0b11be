#include "grid/TGridFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <vector>

#include "core/TDataSet.h"
#include "grid/TDataSetModel.h"
#include "grid/TGridView.h"

namespace {

constexpr int kRowsMeasured = 200;
constexpr int kPadding = 14;
constexpr int kSortMark = 12;
constexpr int kLongCap = 360;   // a longer title is cut with "…"
constexpr int kShortCap = 260;  // a code or a number is never cut, within reason
constexpr int kLongLeast = 120;

// Names, titles and other long texts give way first when the row does not fit.
bool isLong(const TField* f) {
    return f && (f->Kind() == TFieldKind::Memo || (f->IsTextual() && f->DisplayWidth >= 18));
}

}  // namespace

TGridFit::TGridFit(TGridView* grid) : QObject(grid), grid_(grid) {
    setObjectName(QStringLiteral("gridFit"));
    TDataSetModel* model = grid->Model();
    connect(model, &QAbstractItemModel::modelReset, this, &TGridFit::schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TGridFit::schedule);
    // A column dragged wider or narrower by hand keeps the widths as the operator left them.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (QApplication::mouseButtons() != Qt::NoButton) follow_ = false;
    });
}

TGridFit* TGridFit::Of(const TGridView* grid) {
    return grid->findChild<TGridFit*>(QStringLiteral("gridFit"), Qt::FindDirectChildrenOnly);
}

void TGridFit::LayoutApplied(bool saved) {
    follow_ = !saved;
    if (follow_) Fit();
}

void TGridFit::schedule() {
    if (!follow_ || pending_) return;
    // Rows arrive one by one at a desk and by the thousand from a query: the widths are worked
    // out once the rows are in.
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (follow_) Fit();
    });
}

void TGridFit::Fit() {
    const TDataSet* ds = grid_->BoundDataSet();
    TDataSetModel* model = grid_->Model();
    if (!ds || !ds->Active() || model->rowCount() == 0) return;
    const QFontMetrics cells(grid_->font());
    QHeaderView* h = grid_->horizontalHeader();
    const QFontMetrics titles(h->font());
    const int rows = qMin(model->rowCount(), kRowsMeasured);
    const int columns = model->ColumnCount();
    std::vector<int> want(size_t(columns), 0);
    std::vector<bool> longText(size_t(columns), false);
    int total = 0, longTotal = 0;
    for (int c = 0; c < columns; ++c) {
        if (h->isSectionHidden(c)) continue;
        longText[size_t(c)] = isLong(model->ColumnFieldObject(c));
        int w = titles.horizontalAdvance(model->Caption(c)) + kPadding + kSortMark;
        for (int r = 0; r < rows; ++r)
            w = qMax(w, cells.horizontalAdvance(model->data(model->index(r, c)).toString()) + kPadding);
        // A column's sum is wider than any of its cells: the footer shows it whole.
        const TField* field = model->ColumnFieldObject(c);
        if (grid_->FooterVisible() && field)
            w = qMax(w, cells.horizontalAdvance(grid_->FooterText(field->FieldName())) + kPadding);
        w = qMin(w, longText[size_t(c)] ? kLongCap : kShortCap);
        want[size_t(c)] = w;
        total += w;
        if (longText[size_t(c)]) longTotal += w;
    }
    const int room = grid_->viewport()->width() > 50 ? grid_->viewport()->width() : grid_->width();
    if (total > room && longTotal > 0) {
        const double share = qMax(0.0, double(room - (total - longTotal))) / longTotal;
        for (size_t c = 0; c < want.size(); ++c)
            if (longText[c] && want[c] > kLongLeast) want[c] = qMax(kLongLeast, int(want[c] * share));
    }
    for (int c = 0; c < columns; ++c)
        if (want[size_t(c)] > 0) h->resizeSection(c, want[size_t(c)]);
}
