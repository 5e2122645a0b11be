/*
 * Draws a data set's rows as a Qt chart inside a widget with an optional kind box and a save
 * button. Bind or BindLines records which fields to read and starts following the data set, whose
 * change signals are gathered into one deferred Rebuild. Rebuild empties the chart of series and
 * axes, reads the labels and values of the first rows, and draws lines, a pie or horizontal bars.
 * The values drawn stay in labels_ and values_. SaveTo and Png render the view as it stands into a
 * file or into PNG bytes.
 */
#include "stats/TStatsChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "grid/TGridUi.h"
#include "widgets/TGuard.h"

namespace {

// Long titles of books shortened on the axis, so the bars keep their room.
// Titles and names are cut here rather than by the axis, which would cut every label of a narrow
// chart down to "..." alone.
QString shortLabel(const QString& text) {
    // Keeps ten characters at most: a 12-character title becomes its first nine characters and an
    // ellipsis.
    return text.size() > 10 ? text.left(9) + QChar(0x2026) : text;
}

}  // namespace

TStatsChart::TStatsChart(QWidget* parent, int maxRows, bool allowPie)
    : QWidget(parent), maxRows_(maxRows), view_(new QChartView(new QChart, this)) {
    setObjectName(QStringLiteral("Chart1"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->chart()->legend()->setVisible(false);
    view_->chart()->setAnimationOptions(QChart::NoAnimation);
    view_->setMinimumSize(360, 300);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 2, 6, 2);
    if (allowPie) {
        kindBox_ = new QComboBox(this);
        kindBox_->setObjectName(QStringLiteral("cbxChartKind"));
        // Item 0 is the bar and item 1 the pie, the same numbers as TKind, which SetKind compares
        // with the box's index.
        kindBox_->addItems({QStringLiteral("柱形图"), QStringLiteral("饼图")});
        auto* label = new QLabel(QStringLiteral("图表类型"), this);
        label->setBuddy(kindBox_);
        bar->addWidget(label);
        bar->addWidget(kindBox_);
        GuardedConnect(kindBox_, &QComboBox::activated, this,
                       [this](int index) { SetKind(index == 1 ? TKind::Pie : TKind::Bar); });
    }
    bar->addStretch(1);
    save_ = new QPushButton(QStringLiteral("保存图表..."), this);
    save_->setObjectName(QStringLiteral("btnSaveChart"));
    // Without autoDefault the button does not become a dialog's default button, so Enter does not
    // start a save.
    save_->setAutoDefault(false);
    bar->addWidget(save_);
    GuardedConnect(save_, &QPushButton::clicked, this, [this](bool) { SaveClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
}

TStatsChart::~TStatsChart() = default;

QChart* TStatsChart::Chart() const {
    return view_->chart();
}

void TStatsChart::Bind(TDataSet* rows, const QString& labelField, const QString& valueField,
                       const QString& valueCaption) {
    labelField_ = labelField;
    valueField_ = valueField;
    valueCaption_ = valueCaption;
    // Clearing the line fields sends Rebuild down the bar or pie path.
    lineFields_.clear();
    follow(rows);
}

void TStatsChart::BindLines(TDataSet* rows, const QString& labelField, const QStringList& valueFields) {
    labelField_ = labelField;
    // valueField_ is left as it was; a non-empty lineFields_ makes Rebuild draw lines whatever
    // valueField_ holds.
    lineFields_ = valueFields;
    follow(rows);
}

void TStatsChart::follow(TDataSet* rows) {
    // Signals of the data set followed before are dropped, so only the bound rows trigger a
    // redraw.
    if (rows_) disconnect(rows_, nullptr, this, nullptr);
    rows_ = rows;
    if (rows) {
        // Sorting and filtering reset the rows; loading resets or inserts them.
        connect(rows, &TDataSet::Reset, this, &TStatsChart::scheduleRebuild);
        connect(rows, &TDataSet::RowInserted, this, &TStatsChart::scheduleRebuild);
        connect(rows, &TDataSet::RowRemoved, this, &TStatsChart::scheduleRebuild);
        connect(rows, &TDataSet::RowChanged, this, &TStatsChart::scheduleRebuild);
    }
    // The first drawing is immediate; later changes go through the deferred rebuild.
    Rebuild();
}

void TStatsChart::rebuildLines() {
    QChart* chart = Chart();
    QStringList months;
    // No rows, an inactive data set or a missing label field give no points, only the empty axes.
    const int label = rows_ && rows_->Active() ? rows_->FieldIndex(labelField_) : -1;
    const int n = label >= 0 ? rows_->RecordCount() : 0;
    for (int r = 0; r < n; ++r)
        months << rows_->CellText(r, label);
    labels_ = months;
    // One label per month up to two years; over a longer period every second, third... month is
    // labelled, so the labels never overlap and are never cut to "...".
    auto* axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX->setStartValue(-1);
    // The step is n divided by 24, rounded up: up to 24 months every month is labelled, 25 to 48
    // every second month, and 60 every third.
    const int step = std::max(1, (n + 23) / 24);
    for (int r = 0; r < n; r += step)
        axisX->append(months[r], r);
    // Half a slot on each side keeps the first and last points off the edges; with no rows the
    // range is still -0.5 to 0.5.
    axisX->setRange(-0.5, std::max(0.5, n - 0.5));
    axisX->setTruncateLabels(false);
    axisX->setLabelsAngle(-90);
    axisX->setGridLineVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisY, Qt::AlignLeft);
    double most = 0;
    for (const QString& name : lineFields_) {
        const int f = rows_ ? rows_->FieldIndex(name) : -1;
        // A field the rows lack draws no line.
        if (f < 0) continue;
        auto* line = new QLineSeries;
        line->setName(rows_->Field(f)->Caption());
        for (int r = 0; r < n; ++r) {
            const double v = rows_->CellValue(r, f).toDouble();
            line->append(r, v);
            most = std::max(most, v);
            // Values() holds the points of the first field only.
            if (name == lineFields_.first()) values_ << v;
        }
        chart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    // The axis reaches ten percent above the highest point, or 0 to 1 when every value is zero.
    axisY->setRange(0, most > 0 ? most * 1.1 : 1);
    axisY->applyNiceNumbers();
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void TStatsChart::SetTitle(const QString& title) {
    title_ = title;
    Chart()->setTitle(title);
}

void TStatsChart::SetKind(TKind kind) {
    kind_ = kind;
    if (kindBox_ && kindBox_->currentIndex() != int(kind)) kindBox_->setCurrentIndex(int(kind));
    Rebuild();
}

void TStatsChart::scheduleRebuild() {
    // Many row signals in a row (a load posts every row) make one redraw.
    if (pending_) return;
    pending_ = true;
    // Passing this as the context object drops the call if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Guarded([this] { Rebuild(); });
    });
}

void TStatsChart::Rebuild() {
    labels_.clear();
    values_.clear();
    if (rows_ && rows_->Active()) {
        const int label = rows_->FieldIndex(labelField_);
        const int value = rows_->FieldIndex(valueField_);
        const int n = rows_->RecordCount();
        // maxRows_ limits the rows read: with a limit of 10 and 25 rows, the first 10 are drawn.
        const int shown = maxRows_ > 0 ? std::min(n, maxRows_) : n;
        if (label >= 0 && value >= 0)
            for (int r = 0; r < shown; ++r) {
                labels_ << rows_->CellText(r, label);
                values_ << rows_->CellValue(r, value).toDouble();
            }
    }
    QChart* chart = Chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        // Removing an axis does not delete it, so it is freed here.
        delete axis;
    }
    chart->setTitle(title_);
    if (!lineFields_.isEmpty()) {
        // The values read above are dropped: for lines, rebuildLines fills them from the first
        // line field.
        values_.clear();
        rebuildLines();
        return;
    }
    if (kind_ == TKind::Pie) {
        auto* pie = new QPieSeries;
        double total = 0;
        for (double v : values_)
            total += v;
        // The total counts every value, while only positive values get a slice; values 30, 60 and
        // 10 give 30.0%, 60.0% and 10.0%.
        for (int i = 0; i < labels_.size(); ++i) {
            if (values_[i] <= 0) continue;
            QPieSlice* slice = pie->append(shortLabel(labels_[i]), values_[i]);
            const double share = total > 0 ? values_[i] / total * 100 : 0;
            // Up to twelve significant digits keep whole counts free of exponents.
            slice->setLabel(QStringLiteral("%1 %2 (%3%)")
                                .arg(shortLabel(labels_[i]))
                                .arg(values_[i], 0, 'g', 12)
                                .arg(share, 0, 'f', 1));
            // Small slices keep their colour but not their label, so labels do not pile up.
            slice->setLabelVisible(share >= 3);
        }
        chart->addSeries(pie);
        chart->legend()->setVisible(false);
        return;
    }
    // Horizontal bars, the first row at the top.
    auto* set = new QBarSet(valueCaption_);
    QStringList categories;
    // The categories are added from the last row up, because the bar axis puts its first category
    // at the bottom.
    for (int i = int(labels_.size()) - 1; i >= 0; --i) {
        *set << values_[i];
        // Equal labels would make one category: a zero-width space keeps them apart.
        QString name = shortLabel(labels_[i]);
        // Each repeat of a name gets one more zero-width space, so the third equal title carries
        // two.
        while (categories.contains(name))
            name += QChar(0x200B);
        categories << name;
    }
    set->setLabelColor(Qt::black);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    names->setTruncateLabels(false);
    // The axis leaves out a label that would touch its neighbour: with many bars a smaller font
    // keeps every name.
    if (categories.size() > 12) {
        QFont small = names->labelsFont();
        // 13 to 20 names use 11 pixels, and more than 20 use 10.
        small.setPixelSize(categories.size() > 20 ? 10 : 11);
        names->setLabelsFont(small);
    }
    chart->addAxis(names, Qt::AlignLeft);
    series->attachAxis(names);
    auto* axis = new QValueAxis;
    double most = 0;
    for (double v : values_)
        most = std::max(most, v);
    // Room after the longest bar for its label.
    axis->setRange(0, most > 0 ? most * 1.15 : 1);
    // Round steps (0, 5, 10...) rather than a fifth of the largest value (5.4625).
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setTitleText(valueCaption_);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
}

void TStatsChart::SaveClick() {
    const QString file = gridui::AskSaveFileName(
        this, QStringLiteral("PNG图片(*.png)|*.png|SVG图形(*.svg)|*.svg|PDF文档(*.pdf)|*.pdf"),
        QStringLiteral("png"), title_.isEmpty() ? QStringLiteral("图表") : title_);
    // Nothing is written without a file name.
    if (file.isEmpty()) return;
    if (!SaveTo(file)) ShowError(QStringLiteral("\r\n图表无法保存到 %1 .\t").arg(file));
}

bool TStatsChart::SaveTo(const QString& file) {
    // The extension is lowered, so .SVG and .svg both write SVG; any other extension writes PNG.
    const QString ext = QFileInfo(file).suffix().toLower();
    const QSize size = view_->viewport()->size();
    if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(size);
        // The view box matches the size, giving one SVG unit per viewport pixel.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title_);
        QPainter p;
        if (!p.begin(&svg)) return false;
        view_->render(&p, QRectF(QPointF(0, 0), size), view_->viewport()->rect());
        return p.end();
    }
    if (ext == QLatin1String("pdf")) {
        QPdfWriter pdf(file);
        pdf.setTitle(title_);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter p;
        if (!p.begin(&pdf)) return false;
        // The painter's viewport is the writer's page area; KeepAspectRatio fits the chart on it
        // without stretching.
        const QRect page = p.viewport();
        view_->render(&p, QRectF(page), view_->viewport()->rect(), Qt::KeepAspectRatio);
        return p.end();
    }
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds no defined pixels, so it is filled white first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    view_->render(&p, QRectF(QPointF(0, 0), size), view_->viewport()->rect());
    p.end();
    // The format is given here, so the image is PNG whatever the extension.
    return image.save(file, "PNG");
}

QByteArray TStatsChart::Png(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With KeepAspectRatio, a size of another shape leaves white margins rather than a stretched
    // chart.
    view_->render(&p, QRectF(QPointF(0, 0), size), view_->viewport()->rect(), Qt::KeepAspectRatio);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
