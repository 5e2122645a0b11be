#include "reports/engine/TReportLayouter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>
#include <unordered_map>

#include "core/TDataSet.h"
#include "reports/engine/TReportExpr.h"
#include "reports/engine/TReportFonts.h"
#include "reports/engine/TReportPainter.h"

namespace rpt {

namespace {

enum class Scope { Report, Page, Group };

struct Accumulator {
    double sum = 0;
    qint64 count = 0;
    QVariant min, max;
    bool integral = true;

    void Reset() { *this = Accumulator(); }
    void Add(const QVariant& v, bool countOnly) {
        if (countOnly) {
            ++count;
            return;
        }
        if (v.isNull() || !v.isValid()) return;
        ++count;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            sum += d;
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) integral = false;
        }
        if (min.isNull() || QVariant::compare(v, min) == QPartialOrdering::Less) min = v;
        if (max.isNull() || QVariant::compare(v, max) == QPartialOrdering::Greater) max = v;
    }
    QVariant Value(const QString& fn) const {
        if (fn == u"COUNT") return count;
        if (fn == u"SUM") return integral ? QVariant(qint64(std::llround(sum))) : QVariant(sum);
        if (fn == u"AVG") return count ? QVariant(sum / double(count)) : QVariant();
        if (fn == u"MIN") return min;
        return max;
    }
};

struct AggregateInfo {
    Scope scope = Scope::Report;
    int groupLevel = 0;
    Accumulator acc;
};

// Per-object state prepared once: the parsed text and the font metrics.
struct ObjectInfo {
    std::unique_ptr<TTextTemplate> text;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    // Upper bounds of one character's advance (printable ASCII, anything else), so that most
    // cells are known to fit on one line without shaping their text.
    double asciiMax = 0, otherMax = 0;
    bool simpleField = false;  // the text is one [d0.X] with no format: the cell's display text
    QString source, field;
};

struct PlacedOp {
    const TReportObject* object;
    QRectF rect;  // relative to the band's top-left
    QString text;
    QByteArray image;  // an image object's picture from its field
};

// The cutting marks of a multi-column band: short lines in the margins, a little apart from the
// cards, along every edge between them.
constexpr double kCutGapMm = 1.0;
constexpr double kCutLengthMm = 5.0;

const TReportObject& cutMarkLine() {
    static const TReportObject line = [] {
        TReportObject o;
        o.kind = ObjectKind::Line;
        o.borderWidth = 0.15;
        return o;
    }();
    return line;
}

// Thrown to give up a layout that cannot be printed; the message goes to the operator.
struct LayoutStop {
    QString message;
};

// A page needs at least this much room between its fixed bands for anything else to print.
constexpr double kMinRoomMm = 1.0;
constexpr double kEps = 1e-6;

// One line of a growing text: its characters and its top and bottom in mm below the cell's top.
struct TextLine {
    int start, length;
    double top, bottom;
};

// The lines of a text as the painter breaks them in the cell's width (the same font, the same
// wrapping, lines on whole reference units).
std::vector<TextLine> textLines(const QFont& font, const QFontMetricsF& metrics, const TReportObject& o,
                                const QString& text) {
    QString t = text;
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(t, font);
    QTextOption option;
    option.setWrapMode(o.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double width = qMax(0.0, (o.rect.width() - 2 * o.padding) * kRefPerMm);
    const double leading = metrics.leading();
    double y = -leading;
    std::vector<TextLine> out;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        y = std::ceil(y + leading);
        const double top = y;
        y += line.height();
        out.push_back(
            {line.textStart(), line.textLength(), o.padding + top / kRefPerMm, o.padding + y / kRefPerMm});
    }
    layout.endLayout();
    return out;
}

QString describe(const TReportBand& band, const TReportObject* object) {
    if (!object) return TReportDocument::BandKindCaption(band.kind) + QStringLiteral("栏");
    return TReportDocument::BandKindCaption(band.kind) +
           QStringLiteral("栏 \"%1\"").arg(Abbreviated(object->text));
}

// Why a name cannot be answered, or empty when it can.
QString nameProblem(const TReportData& data, const QString& source, const QString& name) {
    if (source.isEmpty()) {
        for (const char* builtin : {"Page", "Pages", "Row", "Line", "Date", "Time", "Now"})
            if (name.compare(QLatin1String(builtin), Qt::CaseInsensitive) == 0) return QString();
        QString value;
        if (data.Variable(name, &value)) return QString();
        return QStringLiteral("未知的变量 %1").arg(name);
    }
    if (source.compare(u"u", Qt::CaseInsensitive) == 0) return QString();
    TDataSet* ds = data.Source(source);
    if (!ds) return QStringLiteral("没有数据源 %1").arg(source);
    if (ds->FieldIndex(name) < 0) return QStringLiteral("未知的字段 %1.%2").arg(source, name);
    return QString();
}

void checkNames(const TExprNode* node, const TReportData& data, QStringList* out) {
    if (node->kind == TExprNode::Kind::Name) {
        const QString why = nameProblem(data, node->source, node->name);
        if (!why.isEmpty() && !out->contains(why)) out->append(why);
    }
    for (const auto& a : node->args)
        checkNames(a.get(), data, out);
}

class NoNames : public TEvalContext {
public:
    QVariant Name(const QString&, const QString&) const override { return QVariant(); }
    QVariant Aggregate(const TExprNode*) const override { return QVariant(); }
};

class Layouter : public TEvalContext {
public:
    Layouter(const TReportDocument& doc, const TReportData& data) : data_(data) {
        auto copy = std::make_shared<TReportDocument>(doc);
        copy->SortBands();
        out_.document = copy;
        doc_ = copy.get();
        page_ = &doc_->page;
        double footers = 0;
        for (const TReportBand& b : doc_->bands) {
            if (b.kind == BandKind::ReportTitle) titles_.push_back(&b);
            if (b.kind == BandKind::PageHeader) pageHeaders_.push_back(&b);
            if (b.kind == BandKind::PageFooter) {
                pageFooters_.push_back(&b);
                footers += b.height;
            }
            for (const TReportObject& o : b.objects)
                if (o.kind == ObjectKind::Barcode) barcodeBands_[&o] = &b;
        }
        pageBottom_ = page_->PageHeight() - page_->marginBottom - footers;
    }

    TPreparedReport Run();
    void layOut();

    QVariant Name(const QString& source, const QString& name) const override;
    QVariant Aggregate(const TExprNode* node) const override {
        auto it = aggregates_.find(node);
        return it == aggregates_.end() ? QVariant() : it->second.acc.Value(node->name);
    }

private:
    void prepareObjects();
    void collectAggregates();
    void precomputeReportAggregates(TDataSet* ds);
    void accumulate(Scope scope, int minGroupLevel);
    void resetScope(Scope scope, int groupLevel);

    double contentTop() const { return page_->marginTop; }
    double pageBottom() const { return pageBottom_; }
    void startPage();
    void finishPage();
    void placeBand(const TReportBand& band);
    void placeColumn(const TReportBand& band);
    void endColumns();
    void emitCutMarks();
    void placeFixed(const TReportBand& band);
    void splitBand(const std::vector<PlacedOp>& ops, double height);
    double cutAbove(const std::vector<PlacedOp>& ops, const std::vector<std::vector<TextLine>>& lines,
                    double from, double limit) const;
    void emitPart(const std::vector<PlacedOp>& ops, const std::vector<std::vector<TextLine>>& lines,
                  double from, double to, double height);
    void evaluateBand(const TReportBand& band, std::vector<PlacedOp>* ops, double* height);
    void emitOps(const std::vector<PlacedOp>& ops, double top, const QRectF& clip, double left = 0);
    void checkBarcode(const TReportBand& band, const TReportObject& o, const QString& text);
    int fieldIndex(TDataSet* ds, const QString& name) const;

    const TReportData& data_;
    const TReportDocument* doc_;
    const TReportPage* page_;
    TPreparedReport out_;
    std::unordered_map<const TReportObject*, ObjectInfo> objects_;
    std::unordered_map<const TExprNode*, AggregateInfo> aggregates_;
    mutable QHash<QPair<TDataSet*, QString>, int> fieldIndexes_;
    // The fixed bands, found once: a layout may have very many bands.
    std::vector<const TReportBand*> titles_, pageHeaders_, pageFooters_;
    double pageBottom_ = 0;  // where the page footers begin
    std::unordered_map<const TReportObject*, const TReportBand*> barcodeBands_;
    std::unordered_map<const TReportObject*, bool> badBarcodes_;

    // Where the data band is.
    TDataSet* dataSet_ = nullptr;
    QString dataSource_;
    int dataRow_ = -1;  // view row of the data source while rows are placed
    int rowNumber_ = 0;
    bool inPage_ = false;
    bool pageHasBody_ = false;
    double y_ = 0;
    // A multi-column band: the next column of the row being filled and the row's height so far;
    // the cutting marks of the page: the edges of its cells and the block they fill.
    int column_ = 0;
    double rowHeight_ = 0;
    QList<double> cutXs_, cutYs_;
    QRectF cutBlock_;
    QDateTime now_ = QDateTime::currentDateTime();
};

QVariant Layouter::Name(const QString& source, const QString& name) const {
    if (source.isEmpty()) {
        if (name.compare(u"Page", Qt::CaseInsensitive) == 0) return int(out_.pages.size());
        if (name.compare(u"Pages", Qt::CaseInsensitive) == 0) return QString(kPagesToken);
        if (name.compare(u"Row", Qt::CaseInsensitive) == 0 || name.compare(u"Line", Qt::CaseInsensitive) == 0)
            return rowNumber_;
        if (name.compare(u"Date", Qt::CaseInsensitive) == 0) return QDateTime(now_.date(), QTime(0, 0));
        if (name.compare(u"Time", Qt::CaseInsensitive) == 0)
            return now_.time().toString(QStringLiteral("hh:mm:ss"));
        if (name.compare(u"Now", Qt::CaseInsensitive) == 0) return now_;
        QString value;
        if (data_.Variable(name, &value)) return value;
        return QVariant();
    }
    if (source.compare(u"u", Qt::CaseInsensitive) == 0) {
        // The one-row source "u": a field named like a variable gives its value, any other the name.
        QString value;
        return data_.Variable(name, &value) ? value : name;
    }
    TDataSet* ds = data_.Source(source);
    if (!ds || !ds->Active()) return QVariant();
    const int column = fieldIndex(ds, name);
    if (column < 0) return QVariant();
    int row = (ds == dataSet_ && dataRow_ >= 0) ? dataRow_ : ds->RecNo();
    if (row < 0 && ds->RecordCount() > 0) row = 0;
    if (row < 0) return QVariant();
    return ds->CellValue(row, column);
}

int Layouter::fieldIndex(TDataSet* ds, const QString& name) const {
    const auto key = qMakePair(ds, name);
    auto it = fieldIndexes_.constFind(key);
    if (it != fieldIndexes_.constEnd()) return *it;
    const int index = ds->FieldIndex(name);
    fieldIndexes_.insert(key, index);
    return index;
}

void Layouter::prepareObjects() {
    static const QRegularExpression simple(QStringLiteral("^\\[\\s*(d\\d+)\\.(\\w+)\\s*\\]$"));
    for (const TReportBand& band : doc_->bands) {
        for (const TReportObject& o : band.objects) {
            ObjectInfo info;
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode ||
                (o.kind == ObjectKind::Image && !o.text.isEmpty())) {
                info.text = std::make_unique<TTextTemplate>(o.text);
                const auto m = simple.match(o.text);
                if (m.hasMatch() && o.format.isEmpty()) {
                    info.simpleField = true;
                    info.source = m.captured(1);
                    info.field = m.captured(2);
                }
            }
            if (o.kind == ObjectKind::Text) {
                info.font = ReportFont(o, *page_);
                info.metrics = std::make_unique<QFontMetricsF>(info.font);
                for (char16_t c = 32; c < 127; ++c)
                    info.asciiMax = qMax(info.asciiMax, info.metrics->horizontalAdvance(QChar(c)));
                info.otherMax = qMax(info.metrics->maxWidth(), 1.1 * info.font.pixelSize());
            }
            objects_.emplace(&o, std::move(info));
        }
    }
}

void Layouter::collectAggregates() {
    int groupLevel = 0;
    const int groups = doc_->BandsOf(BandKind::GroupHeader).size();
    int footerSeen = 0;
    for (const TReportBand& band : doc_->bands) {
        Scope scope = Scope::Report;
        int level = 0;
        switch (band.kind) {
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                scope = Scope::Page;
                break;
            case BandKind::GroupHeader:
                scope = Scope::Group;
                level = groupLevel++;
                break;
            case BandKind::GroupFooter:
                // Footers close the groups from the innermost outwards.
                scope = Scope::Group;
                level = qMax(0, groups - 1 - footerSeen++);
                break;
            default:
                break;
        }
        for (const TReportObject& o : band.objects) {
            const ObjectInfo& info = objects_.at(&o);
            if (!info.text) continue;
            for (const TExprNode* node : info.text->Aggregates())
                aggregates_[node] = {scope, level, {}};
        }
    }
}

void Layouter::accumulate(Scope scope, int minGroupLevel) {
    for (auto& [node, info] : aggregates_) {
        if (info.scope != scope || (scope == Scope::Group && info.groupLevel < minGroupLevel)) continue;
        if (node->args.empty())
            info.acc.Add(QVariant(), true);
        else
            info.acc.Add(TExpression::EvaluateNode(node->args[0].get(), *this), false);
    }
}

void Layouter::resetScope(Scope scope, int groupLevel) {
    for (auto& [node, info] : aggregates_)
        if (info.scope == scope && (scope != Scope::Group || info.groupLevel >= groupLevel)) info.acc.Reset();
}

void Layouter::precomputeReportAggregates(TDataSet* ds) {
    if (!ds) return;
    const int rows = ds->RecordCount();
    for (int r = 0; r < rows; ++r) {
        dataRow_ = r;
        rowNumber_ = r + 1;
        accumulate(Scope::Report, 0);
    }
    dataRow_ = -1;
    rowNumber_ = 0;
}

// True when the text surely fits on one line of the width (reference units).
bool fitsOneLine(const ObjectInfo& info, const QString& text, double width) {
    double bound = 0;
    for (QChar c : text) {
        if (c == u'\n') return false;
        bound += (c.unicode() >= 32 && c.unicode() < 127) ? info.asciiMax : info.otherMax;
    }
    return bound <= width || info.metrics->horizontalAdvance(text) <= width;
}

void Layouter::evaluateBand(const TReportBand& band, std::vector<PlacedOp>* ops, double* height) {
    double h = band.height;
    ops->clear();
    ops->reserve(size_t(band.objects.size()));
    for (const TReportObject& o : band.objects) {
        const ObjectInfo& info = objects_.at(&o);
        PlacedOp op{&o, o.rect, QString(), QByteArray()};
        if (o.kind == ObjectKind::Image) {
            // Only a plain field reference gives picture bytes.
            if (info.simpleField) {
                TDataSet* ds = data_.Source(info.source);
                const int column = ds && ds->Active() ? fieldIndex(ds, info.field) : -1;
                int row = (ds == dataSet_ && dataRow_ >= 0) ? dataRow_ : (ds ? ds->RecNo() : -1);
                if (row < 0 && ds && column >= 0 && ds->RecordCount() > 0) row = 0;
                if (column >= 0 && row >= 0) op.image = ds->CellValue(row, column).toByteArray();
            }
        } else if (info.text) {
            if (info.simpleField) {
                TDataSet* ds = data_.Source(info.source);
                const int column = ds && ds->Active() ? fieldIndex(ds, info.field) : -1;
                int row = (ds == dataSet_ && dataRow_ >= 0) ? dataRow_ : (ds ? ds->RecNo() : -1);
                if (row < 0 && ds && column >= 0 && ds->RecordCount() > 0) row = 0;
                if (column >= 0 && row >= 0) op.text = ds->CellText(row, column);
            } else {
                op.text = info.text->Evaluate(*this, o.format);
            }
        }
        if (o.kind == ObjectKind::Barcode) checkBarcode(band, o, op.text);
        if (o.kind == ObjectKind::Text && o.canGrow && !op.text.isEmpty()) {
            const double widthRef = (o.rect.width() - 2 * o.padding) * kRefPerMm;
            // Text on one line keeps the designed height; only wrapped or multi-line text grows.
            if (!fitsOneLine(info, op.text, widthRef)) {
                const int flags = o.wordWrap ? Qt::TextWordWrap : 0;
                const double textH =
                    info.metrics->boundingRect(QRectF(0, 0, widthRef, 1e9), flags, op.text).height() /
                    kRefPerMm;
                op.rect.setHeight(qMax(o.rect.height(), textH + 2 * o.padding));
            }
        }
        h = qMax(h, op.rect.bottom());
        ops->push_back(std::move(op));
    }
    for (PlacedOp& op : *ops)
        if (op.object->stretch) op.rect.setHeight(h - op.rect.top());
    *height = h;
}

void Layouter::emitOps(const std::vector<PlacedOp>& ops, double top, const QRectF& clip, double left) {
    auto& page = out_.pages.back().ops;
    for (const PlacedOp& op : ops) {
        TDrawOp d;
        d.object = op.object;
        d.rect = op.rect.translated(page_->marginLeft + left, top);
        d.text = op.text;
        d.image = op.image;
        d.clip = clip;
        if (!clip.isEmpty() && !d.rect.intersects(clip) && d.rect.height() > 0) continue;
        page.push_back(std::move(d));
    }
}

void Layouter::checkBarcode(const TReportBand& band, const TReportObject& o, const QString& text) {
    if (text.isEmpty() || badBarcodes_.count(&o)) return;
    QString why;
    if (BarcodeEncodable(o.barcode, text, &why)) return;
    badBarcodes_[&o] = true;
    out_.problems << describe(band, &o) + QStringLiteral(": ") + why;
}

void Layouter::startPage() {
    if (out_.pages.size() >= size_t(kMaxReportPages))
        throw LayoutStop{QStringLiteral("报表超过 %1 页, 无法预览. 请检查栏和对象的高度, 或缩小要打印的范围.")
                             .arg(kMaxReportPages)};
    out_.pages.emplace_back();
    // Room for a typical page of cells, so a page's operations are not copied as they grow.
    out_.pages.back().ops.reserve(out_.pages.size() > 1 ? out_.pages[out_.pages.size() - 2].ops.size() : 64);
    inPage_ = true;
    pageHasBody_ = false;
    y_ = contentTop();
    resetScope(Scope::Page, 0);
    if (out_.pages.size() == 1) {
        for (const TReportBand* b : titles_)
            placeFixed(*b);
        // Rows that do not fit under the title go to the next page rather than being split.
        if (y_ > contentTop() + kEps) pageHasBody_ = true;
    }
    for (const TReportBand* b : pageHeaders_)
        placeFixed(*b);
}

// Title and page header: placed where the page begins, cut off at the page footer if too tall.
void Layouter::placeFixed(const TReportBand& band) {
    std::vector<PlacedOp> ops;
    double h;
    evaluateBand(band, &ops, &h);
    const double room = qMax(0.0, pageBottom() - y_);
    if (h > room) {
        emitOps(ops, y_, QRectF(page_->marginLeft, y_, page_->PrintableWidth(), room));
        h = room;
    } else {
        emitOps(ops, y_, QRectF());
    }
    y_ += h;
}

void Layouter::finishPage() {
    if (!inPage_) return;
    endColumns();
    emitCutMarks();
    double top = pageBottom();
    std::vector<PlacedOp> ops;
    for (const TReportBand* b : pageFooters_) {
        double h;
        evaluateBand(*b, &ops, &h);
        // The footer keeps its designed height so that it never runs off the page.
        emitOps(ops, top, QRectF(page_->marginLeft, top, page_->PrintableWidth(), b->height));
        top += b->height;
    }
    inPage_ = false;
}

void Layouter::placeBand(const TReportBand& band) {
    if (band.kind == BandKind::Data && band.columns > 1) {
        placeColumn(band);
        return;
    }
    endColumns();
    if (!inPage_) startPage();
    std::vector<PlacedOp> ops;
    double h;
    evaluateBand(band, &ops, &h);
    if (y_ + h > pageBottom() + kEps && pageHasBody_) {
        finishPage();
        startPage();
    }
    if (y_ + h <= pageBottom() + kEps) {
        emitOps(ops, y_, QRectF());
        y_ += h;
        pageHasBody_ = true;
        return;
    }
    splitBand(ops, h);
}

// A row of a multi-column band goes beside the one before until the columns are full; a cell that
// no longer fits under the rows above starts a new page.
void Layouter::placeColumn(const TReportBand& band) {
    if (!inPage_) startPage();
    std::vector<PlacedOp> ops;
    double h;
    evaluateBand(band, &ops, &h);
    if (column_ > 0 && y_ + h > pageBottom() + kEps) endColumns();
    if (column_ == 0 && y_ + h > pageBottom() + kEps && pageHasBody_) {
        finishPage();
        startPage();
    }
    if (y_ + h > pageBottom() + kEps) {
        // Taller than a page: continued on the next pages like any band, alone in its row.
        splitBand(ops, h);
        return;
    }
    const double width = band.columnWidth > 0 ? band.columnWidth : page_->PrintableWidth() / band.columns;
    const double left = column_ * width;
    emitOps(ops, y_, QRectF(), left);
    if (band.cutMarks) {
        const double x = page_->marginLeft + left;
        for (double edge : {x, x + width})
            if (!cutXs_.contains(edge)) cutXs_ << edge;
        for (double edge : {y_, y_ + h})
            if (!cutYs_.contains(edge)) cutYs_ << edge;
        cutBlock_ |= QRectF(page_->marginLeft, y_, band.columns * width, h);
    }
    rowHeight_ = qMax(rowHeight_, h);
    pageHasBody_ = true;
    if (++column_ >= band.columns) endColumns();
}

void Layouter::endColumns() {
    if (column_ == 0) return;
    y_ += rowHeight_;
    column_ = 0;
    rowHeight_ = 0;
}

// Marks above and below the cells at every vertical edge, left and right of the block at every
// horizontal edge, each kept inside the paper.
void Layouter::emitCutMarks() {
    if (cutXs_.isEmpty()) return;
    auto& page = out_.pages.back().ops;
    auto line = [&](double x1, double y1, double x2, double y2) {
        if (x2 - x1 < kEps && y2 - y1 < kEps) return;
        TDrawOp d;
        d.object = &cutMarkLine();
        d.rect = QRectF(x1, y1, x2 - x1, y2 - y1);
        page.push_back(std::move(d));
    };
    const double w = page_->PageWidth(), h = page_->PageHeight();
    const QRectF& b = cutBlock_;
    for (double x : cutXs_) {
        line(x, qMax(0.0, b.top() - kCutGapMm - kCutLengthMm), x, qMax(0.0, b.top() - kCutGapMm));
        line(x, qMin(h, b.bottom() + kCutGapMm), x, qMin(h, b.bottom() + kCutGapMm + kCutLengthMm));
    }
    for (double y : cutYs_) {
        line(qMax(0.0, b.left() - kCutGapMm - kCutLengthMm), y, qMax(0.0, b.left() - kCutGapMm), y);
        line(qMin(w, b.right() + kCutGapMm), y, qMin(w, b.right() + kCutGapMm + kCutLengthMm), y);
    }
    cutXs_.clear();
    cutYs_.clear();
    cutBlock_ = QRectF();
}

// A band taller than the room a fresh page has continues on the next pages. Cells move on together:
// each page takes the band down to a cut that crosses no line of a growing text and no whole cell,
// so text is never cut in half and short cells stay in the row's first part.
void Layouter::splitBand(const std::vector<PlacedOp>& ops, double height) {
    std::vector<std::vector<TextLine>> lines(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        const TReportObject& o = *ops[i].object;
        if (o.kind == ObjectKind::Text && o.canGrow && !o.stretch && !ops[i].text.isEmpty()) {
            const ObjectInfo& info = objects_.at(&o);
            lines[i] = textLines(info.font, *info.metrics, o, ops[i].text);
        }
    }
    double from = 0;
    for (;;) {
        const double room = pageBottom() - y_;
        if (room < kMinRoomMm)
            throw LayoutStop{
                QStringLiteral("报表标题、页眉和页脚占满了整页, 没有打印数据的地方. "
                               "请减小这些栏的高度或页边距.")};
        const double to = from + room >= height - kEps ? height : cutAbove(ops, lines, from, from + room);
        emitPart(ops, lines, from, to, height);
        pageHasBody_ = true;
        if (to >= height - kEps) {
            y_ += height - from;
            return;
        }
        from = to;
        finishPage();
        startPage();
    }
}

// The lowest cut at or above limit that crosses neither a line of a growing text nor a cell that
// could move whole to the next page. Cuts that would leave less than kMinRoomMm on this page are
// not taken; such a cell is cut at the limit (it is taller than a page).
double Layouter::cutAbove(const std::vector<PlacedOp>& ops, const std::vector<std::vector<TextLine>>& lines,
                          double from, double limit) const {
    double cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < ops.size(); ++i) {
            const QRectF& r = ops[i].rect;
            if (ops[i].object->stretch || r.top() >= cut - kEps || r.bottom() <= cut + kEps) continue;
            double keep = r.top();
            if (!lines[i].empty()) {
                keep = cut;
                for (size_t k = 0; k < lines[i].size(); ++k) {
                    const double top = r.top() + lines[i][k].top, bottom = r.top() + lines[i][k].bottom;
                    if (top < cut - kEps && bottom > cut + kEps) {
                        keep = k == 0 ? r.top() : top;
                        break;
                    }
                }
            }
            if (keep < cut - kEps && keep >= from + kMinRoomMm) {
                cut = keep;
                moved = true;
            }
        }
    }
    return cut;
}

// The part [from, to) of a band (band coordinates) placed at the current position.
void Layouter::emitPart(const std::vector<PlacedOp>& ops, const std::vector<std::vector<TextLine>>& lines,
                        double from, double to, double height) {
    auto& page = out_.pages.back().ops;
    const double shift = y_ - from;
    const bool last = to >= height - kEps;
    const QRectF clip(page_->marginLeft, y_, page_->PrintableWidth(), to - from);
    auto place = [&](const QRectF& r) { return r.translated(page_->marginLeft, shift); };
    for (size_t i = 0; i < ops.size(); ++i) {
        const PlacedOp& op = ops[i];
        const QRectF& r = op.rect;
        const double top = qMax(r.top(), from), bottom = qMin(r.bottom(), to);
        TDrawOp d;
        d.object = op.object;
        if (op.object->stretch || !lines[i].empty()) {
            if (bottom <= top + kEps) continue;
            d.rect = place(QRectF(r.left(), top, r.width(), bottom - top));
            if (lines[i].empty()) {
                // A stretched cell frames every part of the row; its text prints where the cell
                // starts, in the cell's designed height (beside the first lines of the row).
                if (r.top() >= from - kEps) {
                    d.text = op.text;
                    d.textRect = place(QRectF(r.left(), r.top(), r.width(),
                                              qMin(op.object->rect.height(), bottom - r.top())));
                }
            } else {
                int first = -1, lastLine = -1;
                for (int k = 0; k < int(lines[i].size()); ++k) {
                    const TextLine& l = lines[i][size_t(k)];
                    if (r.top() + l.top >= from - kEps && r.top() + l.bottom <= to + kEps) {
                        if (first < 0) first = k;
                        lastLine = k;
                    }
                }
                if (first >= 0) {
                    const TextLine& a = lines[i][size_t(first)];
                    const TextLine& b = lines[i][size_t(lastLine)];
                    d.text = op.text.mid(a.start, b.start + b.length - a.start);
                    while (d.text.endsWith(u'\n'))
                        d.text.chop(1);
                    const double pad = op.object->padding;
                    d.textRect =
                        place(QRectF(r.left(), r.top() + a.top - pad, r.width(), b.bottom - a.top + 2 * pad));
                }
            }
            page.push_back(std::move(d));
            continue;
        }
        // Other objects: whole on the part they lie in, cut to the part when they cross its edges.
        const bool flat = r.height() <= kEps;
        if (flat ? (r.top() < from - kEps || (last ? r.top() > to + kEps : r.top() >= to - kEps))
                 : (r.bottom() <= from + kEps || r.top() >= to - kEps))
            continue;
        d.rect = place(r);
        d.text = op.text;
        d.image = op.image;
        if (!flat && (r.top() < from - kEps || r.bottom() > to + kEps)) d.clip = clip;
        page.push_back(std::move(d));
    }
}

TPreparedReport Layouter::Run() {
    for (const TLayoutProblem& p : TReportLayouter::Check(*doc_, data_))
        out_.problems << p.message;
    try {
        layOut();
    } catch (const LayoutStop& stop) {
        out_.pages.clear();
        out_.error = stop.message;
    }
    out_.problems.removeDuplicates();
    return std::move(out_);
}

void Layouter::layOut() {
    prepareObjects();
    collectAggregates();

    const QList<int> dataBands = doc_->BandsOf(BandKind::Data);
    const TReportBand* dataBand = dataBands.isEmpty() ? nullptr : &doc_->bands[dataBands[0]];
    if (dataBand) {
        dataSource_ = dataBand->source;
        dataSet_ = data_.Source(dataSource_);
        if (dataSet_ && !dataSet_->Active()) dataSet_ = nullptr;
    }
    precomputeReportAggregates(dataSet_);

    QList<const TReportBand*> headers, footers;
    std::vector<std::unique_ptr<TExpression>> breaks;
    for (const TReportBand& b : doc_->bands) {
        if (b.kind == BandKind::GroupHeader) {
            headers << &b;
            breaks.push_back(std::make_unique<TExpression>(b.condition));
        }
        if (b.kind == BandKind::GroupFooter) footers.prepend(&b);  // footers[i] closes headers[i]
    }
    const int levels = int(headers.size());
    auto placeFooters = [&](int fromLevel) {
        for (int level = levels - 1; level >= fromLevel; --level)
            if (level < footers.size()) placeBand(*footers[level]);
    };

    startPage();
    if (dataBand && dataSet_) {
        const int rows = dataSet_->RecordCount();
        QList<QVariant> groupValues(levels);
        for (int r = 0; r < rows; ++r) {
            dataRow_ = r;
            rowNumber_ = r + 1;
            int changed = r == 0 ? 0 : levels;
            for (int level = 0; level < levels; ++level) {
                const QVariant v = breaks[size_t(level)]->Evaluate(*this);
                if (r > 0 && changed == levels && v != groupValues[level]) changed = level;
                groupValues[level] = v;
            }
            if (r > 0 && changed < levels) {
                dataRow_ = r - 1;
                rowNumber_ = r;
                placeFooters(changed);
                dataRow_ = r;
                rowNumber_ = r + 1;
            }
            for (int level = changed; level < levels; ++level) {
                resetScope(Scope::Group, level);
                placeBand(*headers[level]);
            }
            placeBand(*dataBand);
            accumulate(Scope::Page, 0);
            accumulate(Scope::Group, 0);
        }
        if (rows > 0) {
            dataRow_ = rows - 1;
            placeFooters(0);
        }
    }
    dataRow_ = -1;
    for (const TReportBand& b : doc_->bands)
        if (b.kind == BandKind::Summary) placeBand(b);
    finishPage();
}

}  // namespace

TPreparedReport TReportLayouter::Prepare(const TReportDocument& document, const TReportData& data) {
    Layouter layouter(document, data);
    return layouter.Run();
}

QList<TLayoutProblem> TReportLayouter::Check(const TReportDocument& document, const TReportData& data) {
    QList<TLayoutProblem> out;
    auto add = [&](int band, int object, const QString& message) { out.append({band, object, message}); };
    for (int b = 0; b < document.bands.size(); ++b) {
        const TReportBand& band = document.bands[b];
        if (band.kind == BandKind::Data && !data.Source(band.source))
            add(b, -1, describe(band, nullptr) + QStringLiteral(": 没有数据源 %1").arg(band.source));
        if (band.kind == BandKind::GroupHeader) {
            const TExpression condition(band.condition);
            QStringList why;
            if (!condition.Valid())
                why << condition.Error();
            else
                checkNames(condition.Root(), data, &why);
            for (const QString& w : why)
                add(b, -1, describe(band, nullptr) + QStringLiteral(" 分组条件: ") + w);
        }
        for (int i = 0; i < band.objects.size(); ++i) {
            const TReportObject& o = band.objects[i];
            if (o.kind != ObjectKind::Text && o.kind != ObjectKind::Barcode &&
                (o.kind != ObjectKind::Image || o.text.isEmpty()))
                continue;
            const TTextTemplate text(o.text);
            QStringList why;
            const QString error = text.Error();
            if (!error.isEmpty()) why << error;
            for (const TExprNode* root : text.Roots())
                checkNames(root, data, &why);
            if (o.kind == ObjectKind::Barcode && text.IsConstant()) {
                QString reason;
                if (!BarcodeEncodable(o.barcode, text.Evaluate(NoNames(), QString()), &reason)) why << reason;
            }
            for (const QString& w : why)
                add(b, i, describe(band, &o) + QStringLiteral(": ") + w);
        }
    }
    return out;
}

}  // namespace rpt
