/*
 * TGridView is a QTableView over a TDataSetModel. It keeps the view's current row and the
 * dataset's record number in step, and sorts when a title is clicked. Chosen columns are summed in
 * a footer strip laid over the bottom of the cells. A pop-up menu offers sorting, column choice,
 * layout saving and export. Columns come from the dataset's visible fields or from a layout text,
 * and widths_ keeps each column's width so a hidden column comes back at its size. Footer sums are
 * worked out lazily and cached until the model reports a change. Exports go through gridexport.
 */
#include "grid/TGridView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TDataSetModel.h"
#include "grid/TGridFit.h"
#include "grid/TGridLayout.h"
#include "grid/TGridUi.h"
#include "grid/TLayoutStore.h"
#include "grid/TSortFrm.h"
#include "grid/TxVisibleFrm.h"
#include "widgets/TGuard.h"

#include "admin/TOperator.h"

using sorttext::TSortDir;
using sorttext::TSortEntry;

namespace {

// Shared by all grids; when empty, exports go to the system's temporary folder.
QString gExportFolder;
// Where a workbook was last saved by hand; the next save dialog opens there.
QString gLastSaveFolder;

// Sums as the footers show them: no decimals for integer fields, up to two otherwise.
QString formatSum(double sum, bool integer) {
    // llround rounds halves away from zero, e.g. 2.5 gives 3.
    if (integer) return QString::number(qint64(std::llround(sum)));
    // Trailing zeros and a bare point are dropped, e.g. 12.50 becomes 12.5 and 3.00 becomes 3.
    QString s = QString::number(sum, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    // A small negative sum such as -0.001 prints as -0.00 and is trimmed to -0, shown here as 0.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace

// The footer row under the cells: each summed column's sum, right-aligned under its column.
class TGridFooter : public QWidget {
public:
    // The footer is a child of the grid rather than of its viewport; updateGeometries sets its
    // position.
    explicit TGridFooter(TGridView* grid) : QWidget(grid), grid_(grid) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        QHeaderView* h = grid_->horizontalHeader();
        // Section positions are relative to the viewport, and the footer starts at the row
        // header's left edge, so the header's width shifts them.
        const int offset = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
        // Only fields added with AddFooterSum are drawn, each under the column that shows its
        // field; hidden columns are skipped.
        for (const QString& name : grid_->footerFields_) {
            const int col = grid_->ColumnOfField(name);
            if (col < 0 || h->isSectionHidden(col)) continue;
            // Inset a few pixels from the section's edges so the right-aligned sum does not touch
            // the grid lines.
            const QRect r(offset + h->sectionViewportPosition(col) + 2, 1, h->sectionSize(col) - 6,
                          height() - 1);
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, grid_->FooterText(name));
        }
    }

private:
    TGridView* grid_;
};

// Cells as the style paints them, with their text laid out once. The style lays a cell's text
// out for each of the cell's parts it places and again to elide and to draw it; with a screen of
// twenty columns that made painting the first screen of a search's rows cost many times more
// than reading them. Background, selection, cream rows and the focus frame stay the style's.
class TCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // Anything but one line of plain text is the style's to paint.
        constexpr auto kOthers = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                 QStyleOptionViewItem::HasDecoration;
        if (text.isEmpty() || (opt.features & kOthers) || (opt.state & QStyle::State_Editing) ||
            text.contains(u'\n') || text.contains(QChar::LineSeparator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The style draws the background, selection and focus with the text cleared; the text is
        // drawn once, below.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // Chooses the colour group as the style does (disabled, inactive window, or normal), with
        // the highlighted-text colour on a selected cell.
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        const QColor colour = opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        // Left and right margins of the focus frame's margin plus one pixel.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        // One line the width of the cell, aligned within it, as the style lays it out.
        QTextOption lineOption(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        lineOption.setWrapMode(QTextOption::ManualWrap);
        lineOption.setTextDirection(opt.direction);
        QTextLayout layout(text, opt.font);
        layout.setTextOption(lineOption);
        // Lays out the single line at the area's width. It runs a second time after the text is
        // replaced by its elided form.
        auto lineOf = [&layout, &area] {
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(area.width());
            layout.endLayout();
            return line;
        };
        QTextLine line = lineOf();
        // Only a text wider than the area is elided, using the view's elide mode (ElideRight for
        // these grids), and then laid out again.
        if (line.naturalTextWidth() > area.width()) {
            layout.setText(QFontMetrics(opt.font).elidedText(text, opt.textElideMode, area.width()));
            line = lineOf();
        }
        const QSize size = layout.boundingRect().size().toSize();
        // The line's size is placed in the area by the cell's alignment, so right-aligned numbers
        // end at the right margin.
        const QRect box = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, area);
        painter->save();
        // Clipped to the cell so the drawn line stays inside it.
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        painter->setPen(colour);
        line.draw(painter, box.topLeft());
        painter->restore();
    }
};

TGridView::TGridView(QWidget* parent) : QTableView(parent) {
    model_ = new TDataSetModel(this);
    setModel(model_);
    setItemDelegate(new TCellDelegate(this));
    menu_ = new TGridMenu(this);
    // Owned by the view as a child. TGridFit::Of finds it by object name, and BindDataSet and
    // ApplyLayoutText use it without a null check.
    new TGridFit(this);
    footer_ = new TGridFooter(this);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->hide();

    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setStretchLastSection(false);
    // Fixed row heights, so every row is as tall as SetRowHeight sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);

    // Only positive sizes are kept: hiding a section resizes it to 0, and the width it had must
    // come back when it is shown.
    connect(h, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (size > 0 && col >= 0 && size_t(col) < widths_.size()) widths_[size_t(col)] = size;
        footer_->update();
    });
    connect(h, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    GuardedConnect(h, &QHeaderView::sectionClicked, this, &TGridView::TitleClick);
    // The filter turns double-clicks inside a title into clicks; see eventFilter.
    h->viewport()->installEventFilter(this);
    // Any change of rows or values drops the cached footer sums.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { invalidateFooter(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { invalidateFooter(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateFooter(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { invalidateFooter(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped from viewport to screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->popup(viewport()->mapToGlobal(pos)); });

    menu_->AddItem(QStringLiteral("排序"), [this] { SortClick(); });
    menu_->AddSeparator();
    menu_->AddItem(QStringLiteral("列选择"), [this] { PickColumnsClick(); });
    menu_->AddItem(QStringLiteral("保存表格样式"), [this] { SaveLayoutClick(); });
    menu_->AddSeparator();
    menu_->AddItem(QStringLiteral("导出到Excel文档"), [this] { SaveToExcelClick(); });
    menu_->AddItem(QStringLiteral("导出到Html网页文件"), [this] { SaveToHtmlClick(); });
}

TGridView::~TGridView() = default;

TDataSet* TGridView::BoundDataSet() const {
    return dataSet_;
}

void TGridView::BindDataSet(TDataSet* dataSet) {
    // Binding the same dataset again changes nothing and keeps its layout and sort marks.
    if (dataSet_ == dataSet) return;
    // Only the link from the previous dataset's CurrentChanged is dropped here; the model rebinds
    // its own signals.
    disconnect(currentConn_);
    dataSet_ = dataSet;
    model_->SetDataSet(dataSet);
    if (dataSet)
        currentConn_ = connect(dataSet, &TDataSet::CurrentChanged, this, &TGridView::syncCurrentFromDataSet);
    // Sort marks belonged to the old dataset. The new one starts with no marks, all its visible
    // fields shown, and widths left to the content.
    marked_.clear();
    RebuildColumns(true);
    TGridFit::Of(this)->LayoutApplied(false);
    // The new dataset's current record becomes the highlighted row.
    if (dataSet && dataSet->Active()) syncCurrentFromDataSet(dataSet->RecNo());
}

void TGridView::SetRowHeight(int pixels) {
    // The minimum is lowered when pixels is below it and never raised, so a smaller row height can
    // take effect.
    verticalHeader()->setMinimumSectionSize(qMin(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
}

// ---------------------------------------------------------------- columns

void TGridView::RebuildColumns(bool visible) {
    // One column per visible field, in field order. The width is the wider of the display width in
    // digit widths and the caption, plus 8; e.g. DisplayWidth 10 with a 7-pixel digit and a
    // 50-pixel caption gives 78.
    TGridColumns cols;
    if (dataSet_) {
        const QFontMetrics fm(font());
        const int digit = fm.horizontalAdvance(u'0');
        for (int i = 0; i < dataSet_->FieldCount(); ++i) {
            const TField* f = dataSet_->Field(i);
            if (!f->Visible) continue;
            TGridColumn c;
            c.FieldName = f->FieldName();
            c.Caption = f->Caption();
            c.Width = qMax(f->DisplayWidth * digit, fm.horizontalAdvance(c.Caption)) + 8;
            c.Visible = visible;
            cols.push_back(c);
        }
    }
    // Without a dataset, the grid is left with no columns.
    SetColumns(cols);
}

// Lists the columns in visual order, as they may have been dragged, each with the width widths_
// keeps, which survives hiding.
TGridColumns TGridView::Columns() const {
    TGridColumns out;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < model_->ColumnCount(); ++v) {
        const int col = h->logicalIndex(v);
        TGridColumn c;
        c.FieldName = model_->ColumnField(col);
        c.Caption = model_->Caption(col);
        // widths_ is indexed by logical column and has one entry for each column SetColumns gave
        // the model.
        c.Width = widths_[size_t(col)];
        c.Visible = !h->isSectionHidden(col);
        out.push_back(c);
    }
    return out;
}

void TGridView::SetColumns(const TGridColumns& columns) {
    QStringList names, captions;
    for (const TGridColumn& c : columns) {
        names << c.FieldName;
        captions << c.Caption;
    }
    model_->SetColumns(names, captions);
    widths_.clear();
    QHeaderView* h = horizontalHeader();
    for (int i = 0; i < int(columns.size()); ++i) {
        // A reset model keeps no moved sections; make sure the visual order is the given one.
        if (h->visualIndex(i) != i) h->moveSection(h->visualIndex(i), i);
        widths_.push_back(columns[size_t(i)].Width);
        // The section is shown before it is resized and hidden afterwards if asked, so the width
        // is set on a visible section.
        h->setSectionHidden(i, false);
        h->resizeSection(i, columns[size_t(i)].Width);
        h->setSectionHidden(i, !columns[size_t(i)].Visible);
    }
    // Marks from the current title sort are put back on the new columns. A field no longer shown
    // keeps its sort entry but gets no mark.
    for (const TSortEntry& e : marked_) {
        const int col = ColumnOfField(e.FieldName);
        if (col >= 0) model_->SetSortMark(col, e.Dir);
    }
    invalidateFooter();
    // New columns reset the view; the dataset's current row stays the highlighted one.
    if (dataSet_ && dataSet_->Active()) syncCurrentFromDataSet(dataSet_->RecNo());
}

// The first column showing the field, by logical index; -1 when there is none.
int TGridView::ColumnOfField(const QString& fieldName) const {
    for (int i = 0; i < model_->ColumnCount(); ++i)
        if (model_->ColumnField(i) == fieldName) return i;
    return -1;
}

void TGridView::SetColumnVisible(int column, bool visible) {
    QHeaderView* h = horizontalHeader();
    if (column < 0 || column >= model_->ColumnCount()) return;
    // A hidden column is shown again at its remembered width. Showing a column that is already
    // visible leaves its width alone.
    if (visible && h->isSectionHidden(column)) {
        h->setSectionHidden(column, false);
        h->resizeSection(column, widths_[size_t(column)]);
    } else if (!visible) {
        h->setSectionHidden(column, true);
    }
    footer_->update();
}

QString TGridView::GetLayoutText() const {
    return gridlayout::LayoutText(Columns());
}

bool TGridView::ApplyLayoutText(const QString& text) {
    // Columns are first rebuilt from the dataset, and ShowUnnamedColumns(text) decides whether the
    // fields start out visible.
    RebuildColumns(ShowUnnamedColumns(text));
    // A saved layout keeps its widths; without one they follow the content.
    TGridFit::Of(this)->LayoutApplied(!text.isEmpty());
    if (text.isEmpty()) return true;
    TGridColumns cols = Columns();
    // The layout is applied to the rebuilt columns, and SetColumns runs even when it reports
    // failure, so whatever did apply takes effect.
    const bool ok = gridlayout::ApplyLayoutText(cols, text);
    SetColumns(cols);
    return ok;
}

bool TGridView::LoadLayoutText(int id) {
    // gDatabase is dereferenced, so it must be set before a layout is loaded.
    const QString text = layoutstore::Load(id, *gDatabase);
    ApplyLayoutText(text);
    // True when a stored text was found, whether or not all of it applied.
    return !text.isEmpty();
}

bool TGridView::SaveLayout(int id) {
    return layoutstore::Save(id, GetLayoutText(), *gDatabase);
}

// ---------------------------------------------------------------- footer

void TGridView::SetFooterVisible(bool on) {
    // Setting the same state again does nothing. Otherwise updateGeometries places the footer and
    // widens the scroll range by its height.
    if (footerOn_ == on) return;
    footerOn_ = on;
    footer_->setVisible(on);
    updateGeometries();
}

void TGridView::AddFooterSum(TField* field) {
    // A null field, or one already summed, is ignored. Fields are kept by name, so a sum follows
    // its column when the column moves.
    if (!field || footerFields_.contains(field->FieldName())) return;
    footerFields_ << field->FieldName();
    invalidateFooter();
}

void TGridView::invalidateFooter() {
    footerValid_ = false;
    footer_->update();
}

// The first call after an invalidation computes every footer field and caches the texts; later
// calls only read the cache. A field with a formula takes the formula's text. Otherwise its values
// are summed as doubles over all rows, e.g. 1.5, 2 and 3.25 give 6.75. Names not summed, fields
// the dataset lacks and an inactive dataset give an empty text.
QString TGridView::FooterText(const QString& fieldName) const {
    if (!footerFields_.contains(fieldName)) return QString();
    if (!footerValid_) {
        footerCache_.clear();
        // Marked valid before the loop, so an inactive dataset caches nothing until the next
        // invalidation.
        footerValid_ = true;
        if (dataSet_ && dataSet_->Active()) {
            const int rows = dataSet_->RecordCount();
            for (const QString& name : footerFields_) {
                const int f = dataSet_->FieldIndex(name);
                if (f < 0) continue;
                if (QString text; model_->FooterFormulaText(name, &text)) {
                    footerCache_.insert(name, text);
                    continue;
                }
                double sum = 0;
                for (int r = 0; r < rows; ++r)
                    sum += dataSet_->CellValue(r, f).toDouble();
                const TFieldKind k = dataSet_->Field(f)->Kind();
                // Boolean values sum as 1 or 0 and, like integers, print without decimals.
                footerCache_.insert(name,
                                    formatSum(sum, k == TFieldKind::Integer || k == TFieldKind::Boolean));
            }
        }
    }
    return footerCache_.value(fieldName);
}

// The footer lies over the bottom of the cells; the vertical range grows by its height so that
// the last row can still be scrolled above it.
void TGridView::updateGeometries() {
    QTableView::updateGeometries();
    if (!footerOn_) return;
    // The footer's height: one line of text plus 6 pixels.
    const int fh = fontMetrics().height() + 6;
    const QRect vg = viewport()->geometry();
    const int left = verticalHeader()->isVisible() ? verticalHeader()->geometry().left() : vg.left();
    // Laid over the bottom fh pixels of the viewport, from the row header's left edge to the
    // viewport's right edge.
    footer_->setGeometry(left, vg.bottom() + 1 - fh, vg.right() + 1 - left, fh);
    footer_->raise();
    QScrollBar* bar = verticalScrollBar();
    const int total = verticalHeader()->length();
    // e.g. 100 rows of 20 pixels in a 300-pixel viewport with a 20-pixel footer give a maximum of
    // 2000 - 280 = 1720, which is 20 more than without the footer.
    bar->setRange(0, qMax(0, total - (viewport()->height() - fh)));
}

void TGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Horizontal scrolling moves the columns under the sums; vertical scrolling leaves them where
    // they are.
    if (dx && footerOn_) footer_->update();
}

// ---------------------------------------------------------------- current row

void TGridView::syncCurrentFromDataSet(int row) {
    // syncing_ stops the echo: setting the current index calls currentChanged, which would
    // otherwise set the record number back. Rows the view does not know about are ignored.
    if (syncing_ || row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    // Keeps the current column when it is visible; otherwise uses the first visible column in
    // visual order.
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0 || horizontalHeader()->isSectionHidden(col)) {
        col = -1;
        for (int v = 0; v < model_->ColumnCount() && col < 0; ++v) {
            const int c = horizontalHeader()->logicalIndex(v);
            if (!horizontalHeader()->isSectionHidden(c)) col = c;
        }
    }
    // With no visible column, the view's current index is left as it is.
    if (col >= 0) {
        const QModelIndex idx = model_->index(row, col);
        // In row-selection mode the whole row is selected; otherwise only the cell.
        selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect |
                     (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                        : QItemSelectionModel::NoUpdate));
    }
    syncing_ = false;
}

void TGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Changes that came from the dataset, invalid indexes, and a missing or inactive dataset are
    // not passed to the dataset.
    if (syncing_ || !current.isValid() || !dataSet_ || !dataSet_->Active()) return;
    if (current.row() == dataSet_->RecNo()) return;
    syncing_ = true;
    // syncing_ keeps the dataset's CurrentChanged from moving the view again while the record
    // number is set.
    Guarded([&] { dataSet_->SetRecNo(current.row()); });
    syncing_ = false;
}

// ---------------------------------------------------------------- title sorting

bool TGridView::TitleSortable(int column) const {
    // Calculated fields, and columns whose field the dataset lacks, cannot be sorted from the
    // title.
    const TField* f = model_->ColumnFieldObject(column);
    return f && !f->Calculated;
}

bool TGridView::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* h = horizontalHeader();
    if (watched == h->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Two quick clicks on a title are two clicks (each changes the sort), not a double-click;
        // on the edge between two titles the double-click still fits the column to its contents.
        auto* e = static_cast<QMouseEvent*>(event);
        // margin is the grip zone at each title edge, where the double-click goes on to the header
        // to fit the column.
        const int x = e->position().toPoint().x();
        const int section = h->logicalIndexAt(x);
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
        if (e->button() == Qt::LeftButton && section >= 0) {
            const int left = h->sectionViewportPosition(section);
            if (x >= left + margin && x < left + h->sectionSize(section) - margin) {
                // Sent again as a press, so the release that follows counts as a second click; the
                // double-click itself is swallowed.
                QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(),
                                  e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                                  e->pointingDevice());
                QCoreApplication::sendEvent(watched, &press);
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

// Each click moves the column's field from no sort to ascending, to descending, and back to no
// sort. Entries keep the order of their first click, e.g. clicking A, then B, then A twice gives A
// asc and B asc, then A desc and B asc, then B asc alone.
void TGridView::TitleClick(int column) {
    if (!dataSet_ || !dataSet_->Active() || !TitleSortable(column)) return;
    const QString name = model_->ColumnField(column);
    auto it = std::find_if(marked_.begin(), marked_.end(),
                           [&](const TSortEntry& e) { return e.FieldName == name; });
    if (it == marked_.end()) {
        marked_.push_back(TSortEntry{name, TSortDir::Asc});
        model_->SetSortMark(column, TSortDir::Asc);
    } else if (it->Dir == TSortDir::Asc) {
        it->Dir = TSortDir::Desc;
        model_->SetSortMark(column, TSortDir::Desc);
    } else {
        marked_.erase(it);
        model_->SetSortMark(column, TSortDir::None);
    }
    applyTitleSort();
}

void TGridView::applyTitleSort() {
    if (!dataSet_) return;
    // The whole list becomes the dataset's sort text and replaces any sort set another way.
    dataSet_->SetSortText(sorttext::TitleSortText(marked_));
}

// Rebuilds the marks from the dataset's sort text. Fields the dataset does not know are dropped,
// and the dataset's spelling of each name is kept so ColumnOfField can match it.
void TGridView::SyncSortMarks() {
    marked_.clear();
    for (int c = 0; c < model_->ColumnCount(); ++c)
        model_->SetSortMark(c, TSortDir::None);
    if (!dataSet_) return;
    for (const TSortEntry& e : sorttext::ParseSortString(dataSet_->SortText())) {
        const TField* f = dataSet_->FindField(e.FieldName);
        if (!f) continue;
        marked_.push_back(TSortEntry{f->FieldName(), e.Dir});
        const int col = ColumnOfField(f->FieldName());
        if (col >= 0) model_->SetSortMark(col, e.Dir);
    }
}

// ---------------------------------------------------------------- commands

void TGridView::PopupButtonClick(QWidget* control) {
    if (!control) return;
    // Opens under the control's bottom-left corner.
    menu_->popup(control->mapToGlobal(QPoint(0, control->height())));
}

void TGridView::SortClick() {
    Guarded([&] {
        if (!CheckDataSet()) return;
        TSortFrm dlg(dataSet_, this);
        dlg.SetSortString(dataSet_->SortText());
        if (dlg.exec() != QDialog::Accepted) return;
        dataSet_->SetSortText(dlg.SortString());
        // The dialog's sort replaces the title sort, so the marks are read back from the dataset.
        SyncSortMarks();
    });
}

void TGridView::PickColumnsClick() {
    Guarded([&] {
        CheckRight(rtColumnChoice);
        RColItems items;
        const QHeaderView* h = horizontalHeader();
        // Listed in visual order; each item carries its logical column so the answers reach the
        // right sections.
        for (int v = 0; v < model_->ColumnCount(); ++v) {
            const int col = h->logicalIndex(v);
            items.push_back(RColItem{col, model_->Caption(col), !h->isSectionHidden(col)});
        }
        TxVisibleFrm dlg(items, this);
        if (dlg.exec() != QDialog::Accepted) return;
        for (const RColItem& item : dlg.Items())
            SetColumnVisible(item.Index, item.Visible);
    });
}

void TGridView::SaveLayoutClick() {
    Guarded([&] {
        CheckRight(rtSaveLayout);
        // The message shows only when the store reports success.
        if (SaveLayout(SaveLayoutId())) ShowInfo(QStringLiteral("列样式保存成功."));
    });
}

void TGridView::SaveToExcelClick() {
    Guarded([&] {
        CheckRight(rtExport);
        ExportToExcel();
    });
}

void TGridView::SaveToHtmlClick() {
    Guarded([&] {
        CheckRight(rtExport);
        ExportToHtml();
    });
}

// ---------------------------------------------------------------- exports

gridexport::TExportColumns TGridView::ExportColumns() const {
    // Visible columns in visual order, with their fields' indexes. A column whose field the
    // dataset lacks is left out, and without a dataset there is nothing to export.
    gridexport::TExportColumns out;
    if (!dataSet_) return out;
    for (const TGridColumn& c : Columns()) {
        if (!c.Visible) continue;
        const int f = dataSet_->FieldIndex(c.FieldName);
        if (f >= 0) out.push_back(gridexport::TExportColumn{f, c.Caption, c.Width});
    }
    return out;
}

void TGridView::SetExportFolder(const QString& folder) {
    gExportFolder = folder;
}

QString TGridView::ExportFolder() {
    // Without a set folder, exports go to the system's temporary folder.
    return gExportFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                                   : gExportFolder;
}

QString TGridView::LastSaveFolder() {
    return gLastSaveFolder.isEmpty() ? QDir::homePath() : gLastSaveFolder;
}

// Rows are exported only from an active dataset; otherwise only the captions are.
bool TGridView::ExportRows() const {
    return dataSet_ && dataSet_->Active();
}

QString TGridView::ExportDoneText() const {
    return QStringLiteral("\r\n导出成功,是否现在就打开?    ");
}

void TGridView::askToOpen(const QString& path) {
    // Any answer but OK leaves the file where it was written.
    if (MessageBox(TMsgKind::Question, TMsgButtons::OkCancel, ExportDoneText()) != TMsgResult::Ok) return;
    if (!gridui::OpenFile(path))
        ShowInfo(QStringLiteral("没有找到打开该文件的程序, 文件已保存为:\r\n%1")
                     .arg(QDir::toNativeSeparators(path)));
}

void TGridView::ExportToExcel() {
    // The folder is created when missing. The millisecond time stamp gives each export its own
    // name, unless two exports start in the same millisecond.
    QDir().mkpath(ExportFolder());
    const QString path =
        QDir(ExportFolder())
            .filePath(QStringLiteral("export_%1.xlsx")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"))));
    QString error;
    int cut = 0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // With no rows to export, a default TDataSet is written instead. It lives in this block
        // until WriteXlsx returns.
        TDataSet empty;
        const TDataSet& rows = ExportRows() ? *dataSet_ : empty;
        error = gridexport::WriteXlsx(rows, ExportColumns(), path, &cut);
        QApplication::restoreOverrideCursor();
    }
    if (!error.isEmpty()) {
        // A failed workbook is removed, so no partial file is left behind.
        QFile::remove(path);
        ShowError(error);
        return;
    }
    // A warning, after a successful write, that some cells were cut.
    if (cut > 0)
        MessageBox(
            TMsgKind::Warning, TMsgButtons::Ok,
            QStringLiteral("有 %1 个单元格的内容超过了Excel单元格能容纳的 %2 个字符, 超出的部分没有导出.")
                .arg(cut)
                .arg(gridexport::kMaxCellChars));
    // The workbook is written to a temporary folder: one that is not opened is saved where the
    // operator chooses, never left behind unseen.
    if (MessageBox(TMsgKind::Question, TMsgButtons::OkCancel, ExportDoneText()) == TMsgResult::Ok) {
        // Once the desktop opens it, the file stays in the export folder.
        if (gridui::OpenFile(path)) return;
        ShowInfo(QStringLiteral("没有找到可以打开Excel文档的程序, 请选择保存文档的位置."));
    }
    saveWorkbookAs(path);
}

void TGridView::saveWorkbookAs(const QString& temporary) {
    // Suggests the temporary file's name in the last folder saved to, or the home folder at first.
    const QString suggested = QDir(LastSaveFolder()).filePath(QFileInfo(temporary).fileName());
    const QString target = gridui::AskSaveFileName(this, QStringLiteral("Excel文档(*.xlsx)|*.xlsx"),
                                                   QStringLiteral("xlsx"), suggested);
    if (target.isEmpty()) {
        // Cancelling discards the workbook.
        QFile::remove(temporary);
        return;
    }
    gLastSaveFolder = QFileInfo(target).absolutePath();
    // Choosing the temporary file itself leaves it where it is.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(temporary).absoluteFilePath()) return;
    // An existing target is removed first because rename does not overwrite; copy is tried when
    // rename fails.
    QFile::remove(target);
    if (!QFile::rename(temporary, target) && !QFile::copy(temporary, target)) {
        ShowError(QStringLiteral("无法保存文件 %1, 工作簿仍在 %2.")
                      .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(temporary)));
        // On failure the temporary file is kept, and its path is shown.
        return;
    }
    QFile::remove(temporary);
}

void TGridView::ExportToHtml() {
    const QString path = gridui::AskSaveFileName(this, QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"),
                                                 QStringLiteral("html"));
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // dataSet_ may be null here; WriteHtml then writes the titles only.
    const QString error = gridexport::WriteHtml(dataSet_, ExportColumns(), path, ExportRows());
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    // The page is written straight to the chosen path, so only opening it is offered.
    askToOpen(path);
}
