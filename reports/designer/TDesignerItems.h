#pragma once

#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QTreeWidget>

class TReportDesignerFrm;

// The designer's canvas items and its field list. Items call back into the designer while the
// mouse is used; every change of the layout goes through it, so it can be undone.
namespace designer {

// What the field list gives a drag: "source\nfield".
inline constexpr char kFieldMime[] = "application/x-lbsys-report-field";
// A length in millimetres on the designer's grid.
double Snap(double mm);

}  // namespace designer

// One object on the canvas, painted through the report painter. A press selects it (Ctrl or Shift
// adds it to or takes it from the selection) and dragging moves every selected object; dragging
// the bottom-right corner resizes it. Both snap to the grid and become one undoable edit when the
// mouse is released.
class TObjectItem : public QGraphicsItem {
public:
    TObjectItem(TReportDesignerFrm* designer, int band, int object, const QRectF& mm);

    void SetSelectedLook(bool selected);
    void SetProblem(const QString& text);
    // Moves the item's picture by a drag of the selection (mm), from where the drag began.
    void ShowDragged(const QPointF& deltaMm);
    void RememberOrigin() { origin_ = pos(); }
    const QRectF& Rect() const { return rect_; }

    QRectF boundingRect() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    TReportDesignerFrm* designer_;
    int band_, object_;
    QRectF rect_, start_;
    QPointF pressScene_, origin_;
    QString problem_;
    bool selected_ = false;
    bool resizing_ = false;
    bool dragging_ = false;
    bool moved_ = false;
};

// The caption strip above a band: a click selects the band.
class TBandCaptionItem : public QGraphicsRectItem {
public:
    TBandCaptionItem(TReportDesignerFrm* designer, int band, const QRectF& r);
    void SetSelectedLook(bool selected);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;

private:
    TReportDesignerFrm* designer_;
    int band_;
};

// A band's area: a click selects the band, dragging draws a rubber band that selects the objects
// it touches, and a field dropped from the field list becomes a text object.
class TBandItem : public QGraphicsRectItem {
public:
    TBandItem(TReportDesignerFrm* designer, int band, const QRectF& r);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* e) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* e) override;
    void dropEvent(QGraphicsSceneDragDropEvent* e) override;

private:
    TReportDesignerFrm* designer_;
    int band_;
    QPointF press_;
    QGraphicsRectItem* rubber_ = nullptr;
};

// The field list: fields are dragged out as "[source.field]".
class TFieldTree : public QTreeWidget {
protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};
