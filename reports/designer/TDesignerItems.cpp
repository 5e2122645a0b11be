/*
 * Implements the designer's canvas items and the field list's drag source. Item positions are in
 * scene pixels and object rectangles in millimetres, converted with kPx. Object items paint
 * through TReportPainter and report presses, drags and resizes to TReportDesignerFrm, which holds
 * the document and the selection. Band items do rubber-band selection and accept field drops, and
 * the tree builds its drag data through FieldMimeData.
 */
#include "reports/designer/TDesignerItems.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <cmath>

#include "reports/TReportDesignerFrm.h"
#include "reports/engine/TReportFonts.h"
#include "reports/engine/TReportPainter.h"

using namespace rpt;

namespace {
constexpr double kPx = TReportDesignerFrm::kPx;
}  // namespace

// Rounds to the nearest multiple of the grid step: with a step of 2, 5.2 gives round(2.6) * 2 = 6.
double designer::Snap(double mm) {
    return std::round(mm / TReportDesignerFrm::kSnapMm) * TReportDesignerFrm::kSnapMm;
}

TObjectItem::TObjectItem(TReportDesignerFrm* designer, int band, int object, const QRectF& mm)
    : designer_(designer), band_(band), object_(object), rect_(mm) {
    setAcceptedMouseButtons(Qt::LeftButton);
}

void TObjectItem::SetSelectedLook(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void TObjectItem::SetProblem(const QString& text) {
    problem_ = text;
    setToolTip(text);
}

void TObjectItem::ShowDragged(const QPointF& deltaMm) {
    setPos(origin_ + deltaMm * kPx);
}

QRectF TObjectItem::boundingRect() const {
    // The 2-pixel margin on each side covers the selection pen and the resize handle, which
    // overhangs the corner by 2 pixels. The height is at least 0.5 mm, so an object of zero height
    // still has an area to paint and click.
    return QRectF(-2, -2, rect_.width() * kPx + 4, qMax(rect_.height(), 0.5) * kPx + 4);
}

void TObjectItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    // Between an edit and the rebuild that follows it the item may outlive its object.
    const TReportDocument& doc = designer_->doc_;
    if (band_ >= doc.bands.size() || object_ >= doc.bands[band_].objects.size()) return;
    const TReportObject& o = doc.bands[band_].objects[object_];
    const QRectF r(0, 0, rect_.width() * kPx, rect_.height() * kPx);
    p->save();
    // The object as it prints, at the canvas's scale; a barcode bound to a field shows a sample.
    TDrawOp op;
    op.object = &o;
    op.rect = QRectF(0, 0, rect_.width(), rect_.height());
    op.text =
        o.kind == ObjectKind::Barcode && o.text.contains(u'[') ? QStringLiteral("6901234567892") : o.text;
    // This inner save/restore keeps the scale and font used for the printed look away from the
    // designer-only marks, which are drawn afterwards in canvas pixels.
    p->save();
    // The scale maps kRefPerMm painter units per millimetre onto kPx canvas pixels per millimetre.
    p->scale(kPx / kRefPerMm, kPx / kRefPerMm);
    if (o.kind == ObjectKind::Text) p->setFont(ReportFont(o, doc.page));
    TReportPainter::PaintObject(*p, op, QString());
    p->restore();
    // What does not print: the outline of an object without borders, and a caption for a picture
    // or a barcode that has nothing to show yet.
    p->setPen(QPen(QColor(170, 170, 200), 1, Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::Image) && !o.borders) p->drawRect(r);
    if (o.kind == ObjectKind::Image && QImage::fromData(o.image).isNull())
        p->drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
    if (o.kind == ObjectKind::Barcode && op.text.isEmpty())
        p->drawText(r, Qt::AlignCenter, QStringLiteral("条码"));
    if (!problem_.isEmpty()) {
        // Unknown fields, bad expressions, barcodes that cannot be encoded.
        p->setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
        p->setBrush(QColor(0xD0, 0x20, 0x20, 40));
        p->drawRect(r);
    }
    if (selected_) {
        p->setPen(QPen(QColor(0, 120, 215), 1.5, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        p->fillRect(QRectF(r.right() - 4, r.bottom() - 4, 6, 6), QColor(0, 120, 215));
    }
    p->restore();
}

void TObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    const QPointF pos = e->pos();
    // The resize grip is the 6-pixel square at the bottom-right corner, and only an already
    // selected item has one. A press on the grip resizes this object alone and is not passed to
    // pressObject.
    resizing_ = selected_ && pos.x() > rect_.width() * kPx - 6 && pos.y() > rect_.height() * kPx - 6;
    pressScene_ = e->scenePos();
    start_ = rect_;
    moved_ = false;
    if (!resizing_) designer_->pressObject(band_, object_, e->modifiers());
    // dragging_ is decided after pressObject has run, from selected_ as it stands at that point.
    dragging_ = !resizing_ && selected_;
    e->accept();
}

void TObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    // The offset is measured from the press point in millimetres, so each move recomputes the
    // whole change instead of adding up steps.
    const QPointF d = (e->scenePos() - pressScene_) / kPx;
    if (resizing_) {
        prepareGeometryChange();
        // Width stays at least 1 mm, while height may snap down to 0.
        rect_.setWidth(qMax(1.0, designer::Snap(start_.width() + d.x())));
        rect_.setHeight(qMax(0.0, designer::Snap(start_.height() + d.y())));
        moved_ = rect_ != start_;
        update();
    } else if (dragging_) {
        const QPointF s(designer::Snap(d.x()), designer::Snap(d.y()));
        // moved_ is true only while the snapped offset is non-zero, so small jitter below half a
        // grid step counts as no movement.
        moved_ = !s.isNull();
        designer_->dragSelection(s);
    }
}

void TObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    // With no snapped change the release does nothing, so a plain click never adds an undo step.
    if (!moved_) return;
    if (resizing_) {
        designer_->resizeObject(band_, object_, rect_);
    } else if (dragging_) {
        // The final offset is recomputed from the release point with the same snapping as the
        // moves.
        const QPointF d = (e->scenePos() - pressScene_) / kPx;
        designer_->finishDrag(QPointF(designer::Snap(d.x()), designer::Snap(d.y())));
    }
}

TBandCaptionItem::TBandCaptionItem(TReportDesignerFrm* designer, int band, const QRectF& r)
    : QGraphicsRectItem(r), designer_(designer), band_(band) {
    setPen(Qt::NoPen);
    SetSelectedLook(false);
}

void TBandCaptionItem::SetSelectedLook(bool selected) {
    setBrush(QColor(selected ? 0xA8C8F0 : 0xC0C8D8));
}

void TBandCaptionItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    // Selecting the band with object -1 clears any object selection.
    designer_->Select(band_, -1);
    e->accept();
}

TBandItem::TBandItem(TReportDesignerFrm* designer, int band, const QRectF& r)
    : QGraphicsRectItem(r), designer_(designer), band_(band) {
    setAcceptDrops(true);
}

void TBandItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    designer_->Select(band_, -1);
    // press_ anchors the rubber band that mouseMoveEvent draws.
    press_ = e->scenePos();
    e->accept();
}

void TBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    const QRectF area = QRectF(press_, e->scenePos()).normalized();
    if (!rubber_) {
        // The rubber rectangle is created on the first move, as a child of the band, and deleted
        // on release.
        rubber_ = new QGraphicsRectItem(this);
        rubber_->setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        rubber_->setBrush(QColor(0, 120, 215, 30));
    }
    rubber_->setRect(mapRectFromScene(area));
    const QPointF origin = designer_->BandOrigin(band_);
    // The area is turned into millimetres relative to the band's origin, the frame that the
    // objects' rects use.
    const QRectF mm((area.topLeft() - origin) / kPx, area.size() / kPx);
    QList<int> hits;
    // This check comes after the rubber is drawn, so for a band index past the document only the
    // outline appears and the selection is left alone.
    if (band_ >= designer_->doc_.bands.size()) return;
    const auto& objects = designer_->doc_.bands[band_].objects;
    for (int i = 0; i < objects.size(); ++i)
        if (mm.intersects(objects[i].rect.adjusted(0, 0, 0.01, 0.01))) hits << i;
    designer_->SelectObjects(band_, hits);
}

void TBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    delete rubber_;
    rubber_ = nullptr;
}

void TBandItem::dragEnterEvent(QGraphicsSceneDragDropEvent* e) {
    // Only drags carrying the field format are accepted; the plain-text form the tree also offers
    // is not dropped onto a band.
    e->setAccepted(e->mimeData()->hasFormat(QLatin1String(designer::kFieldMime)));
}

void TBandItem::dragMoveEvent(QGraphicsSceneDragDropEvent* e) {
    e->setAccepted(e->mimeData()->hasFormat(QLatin1String(designer::kFieldMime)));
}

void TBandItem::dropEvent(QGraphicsSceneDragDropEvent* e) {
    // The drop is accepted only when DropField returns true.
    e->setAccepted(designer_->DropField(e->mimeData(), e->scenePos()));
}

QStringList TFieldTree::mimeTypes() const {
    return {QLatin1String(designer::kFieldMime), QStringLiteral("text/plain")};
}

QMimeData* TFieldTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Top-level rows have no parent and give no drag data. Only the first dragged row counts, with
    // its source and field taken from the two user roles.
    if (items.isEmpty() || !items.first()->parent()) return nullptr;
    return TReportDesignerFrm::FieldMimeData(items.first()->data(0, Qt::UserRole).toString(),
                                             items.first()->data(0, Qt::UserRole + 1).toString());
}
