/*
 * Geometry helpers for editing report bands: finding an empty spot for a new object, aligning or
 * resizing a selection, turning objects into compact JSON for the clipboard and back, and counting
 * objects wider than a page. They work on the rectangles of band objects in millimetres. kEps
 * absorbs rounding, so shared edges count neither as overlap nor as overflow.
 */
#include "reports/engine/TLayoutEdits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace rpt {

namespace {

constexpr double kEps = 0.01;

bool overlapsAny(const TReportBand& band, const QRectF& r) {
    // Shrinking the candidate by kEps on each side lets it touch a neighbour's edge without
    // counting as an overlap.
    const QRectF inner = r.adjusted(kEps, kEps, -kEps, -kEps);
    for (const TReportObject& o : band.objects) {
        // Lines have no area: they count as their rectangle with a little thickness.
        const QRectF other = o.rect.height() < kEps || o.rect.width() < kEps
                                 ? o.rect.adjusted(0, 0, kEps * 2, kEps * 2)
                                 : o.rect;
        if (inner.intersects(other)) return true;
    }
    return false;
}

}  // namespace

QPointF TLayoutEdits::PlaceInFreeSpace(TReportBand* band, const QSizeF& size, double width) {
    // Candidate corners: the band's origin and the right and bottom edges of the objects, tried
    // row by row from the top.
    QList<double> xs = {0}, ys = {0};
    for (const TReportObject& o : band->objects) {
        xs << o.rect.right() << o.rect.left();
        ys << o.rect.bottom() << o.rect.top();
    }
    // Sorting and deduplicating makes the scan try the topmost row first and, within it, the
    // leftmost corner. An x past the width ends the row, because every later x is larger.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    QPointF spot(0, ys.last());
    bool found = false;
    // Example: one object at (0,0) sized 40×10, a new 30×10 object and a width of 100. Then ys is
    // {0,10} and xs is {0,40}; (0,0) overlaps the object, (40,0) does not, so the new object goes
    // there.
    for (double y : ys) {
        for (double x : xs) {
            if (x + size.width() > width + kEps) break;
            if (!overlapsAny(*band, QRectF(QPointF(x, y), size))) {
                spot = QPointF(x, y);
                found = true;
                break;
            }
        }
        if (found) break;
    }
    // No corner fits within the width, so the object goes at x 0 below the lowest object.
    if (!found) {
        double bottom = 0;
        for (const TReportObject& o : band->objects)
            bottom = qMax(bottom, o.rect.bottom());
        spot = QPointF(0, bottom);
    }
    // The band only grows, and never past kMaxBandMm.
    band->height = qMin(kMaxBandMm, qMax(band->height, spot.y() + size.height()));
    return spot;
}

void TLayoutEdits::Align(TReportBand* band, const QList<int>& objects, AlignKind kind) {
    QList<TReportObject*> items;
    // Out-of-range indexes are dropped. With fewer than two valid objects, nothing changes.
    for (int i : objects)
        if (i >= 0 && i < band->objects.size()) items << &band->objects[i];
    if (items.size() < 2) return;
    double left = items[0]->rect.left(), right = items[0]->rect.right();
    double top = items[0]->rect.top(), bottom = items[0]->rect.bottom();
    for (const TReportObject* o : items) {
        left = qMin(left, o->rect.left());
        right = qMax(right, o->rect.right());
        top = qMin(top, o->rect.top());
        bottom = qMax(bottom, o->rect.bottom());
    }
    const QSizeF first = items[0]->rect.size();
    for (TReportObject* o : items) {
        QRectF& r = o->rect;
        switch (kind) {
            case AlignKind::Left:
                r.moveLeft(left);
                break;
            case AlignKind::Right:
                r.moveRight(right);
                break;
            case AlignKind::Top:
                r.moveTop(top);
                break;
            case AlignKind::Bottom:
                r.moveBottom(bottom);
                break;
            // setWidth and setHeight keep the top-left corner, so objects grow or shrink to the
            // right or downward.
            case AlignKind::SameWidth:
                r.setWidth(first.width());
                break;
            case AlignKind::SameHeight:
                r.setHeight(first.height());
                break;
        }
    }
}

QByteArray TLayoutEdits::ObjectsToBytes(const QList<TReportObject>& objects) {
    QJsonArray array;
    for (const TReportObject& o : objects)
        array.append(TReportDocument::ObjectToJson(o));
    return QJsonDocument(QJsonObject{{"reportObjects", array}}).toJson(QJsonDocument::Compact);
}

bool TLayoutEdits::ObjectsFromBytes(const QByteArray& bytes, QList<TReportObject>* objects) {
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    // An entry that fails to parse rejects the whole paste and leaves objects untouched. A valid
    // but empty array clears objects and returns false.
    if (!json.isObject() || !json.object().value("reportObjects").isArray()) return false;
    QList<TReportObject> out;
    for (const QJsonValue& v : json.object().value("reportObjects").toArray()) {
        TReportObject o;
        if (!TReportDocument::ObjectFromJson(v.toObject(), &o, nullptr)) return false;
        out << o;
    }
    *objects = out;
    return !out.isEmpty();
}

int TLayoutEdits::ObjectsOffPage(const TReportDocument& document, const TReportPage& page) {
    int count = 0;
    // Only the right edge is checked; objects are not tested against the page height.
    for (const TReportBand& b : document.bands)
        for (const TReportObject& o : b.objects)
            if (o.rect.right() > page.PrintableWidth() + kEps) ++count;
    return count;
}

}  // namespace rpt
