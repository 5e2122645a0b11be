#pragma once

#include <QDialog>
#include <QList>

#include "reports/engine/TLayoutEdits.h"
#include "reports/engine/TReportDocument.h"
#include "reports/engine/TReportLayouter.h"

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QMimeData;
class QTreeWidget;
class QUndoStack;
class TRep;
class TDesignerPanel;
class TObjectItem;
class TBandCaptionItem;

// The layout designer: bands and objects placed, moved and resized with the mouse on a millimetre
// grid with snapping; several objects selected (rubber band, Ctrl or Shift and a click), aligned,
// copied, cut and pasted; fields dragged in from the field list; a property panel; undo and redo;
// page setup; preview; open and save-as of layout files; save into the database under the report's
// key. Unknown fields and barcode texts that cannot be encoded are marked on the canvas.
class TReportDesignerFrm : public QDialog {
    Q_OBJECT
public:
    TReportDesignerFrm(TRep* rep, QWidget* parent = nullptr);
    ~TReportDesignerFrm() override;

    static QString FileFilter();
    static constexpr double kSnapMm = 1.0;
    static constexpr double kPx = 4.0;  // scene pixels per millimetre
    // What the field list gives a drag: the field as "[source.field]".
    static QMimeData* FieldMimeData(const QString& source, const QString& field);

    const rpt::TReportDocument& Document() const { return doc_; }
    bool Modified() const;
    // The selected band (-1 when none) and objects of it; SelectedObject() is the only selected object
    // (-1 when none or several).
    int SelectedBand() const { return band_; }
    int SelectedObject() const { return objects_.size() == 1 ? objects_.first() : -1; }
    const QList<int>& SelectedObjects() const { return objects_; }
    void Select(int band, int object);
    void SelectObjects(int band, const QList<int>& objects);

    // Replaces the document with an edit that can be undone.
    void Change(const rpt::TReportDocument& changed, const QString& what = QString());
    bool CanUndo() const;
    bool CanRedo() const;

    // Commands without their file dialogs (the dialogs call these).
    bool OpenFile(const QString& fileName);
    bool SaveAsFile(const QString& fileName);
    // Inserts a text object "[source.field]" (or "[name]" with an empty source) into free space of
    // the selected band, or of the data band when none is selected.
    void InsertField(const QString& source, const QString& field);
    // A field dropped at a scene position: a text object where it was dropped (or in free space of
    // that band when it would cover another object). False when the drop is not a field or not on a band.
    bool DropField(const QMimeData* mime, const QPointF& scenePos);
    void AddObject(rpt::ObjectKind kind);
    void AddBand(rpt::BandKind kind);
    // Takes a new page setup; when objects would reach beyond the printable width (a landscape
    // layout turned portrait), asks first. False when the operator keeps the old setup.
    bool ApplyPage(const rpt::TReportPage& page);
    // The status line (what was last done: saved, pasted ...) and the layout's problems as marked.
    QString StatusText() const;
    const QList<rpt::TLayoutProblem>& Problems() const { return problems_; }
    QGraphicsView* Canvas() const { return view_; }
    // The scene point of a band's top-left corner (below its caption strip), and of its caption strip.
    QPointF BandOrigin(int band) const;
    QPointF CaptionOrigin(int band) const;

public slots:
    void Undo();
    void Redo();
    // "Open": a file-open dialog; true only when a file was chosen and read.
    bool Open();
    // "Save": into the database under the report's key; the status line says it was saved. A database
    // error is shown and the designer stays open.
    bool Save();
    // "Save as": a file-save dialog; the database is not touched.
    bool SaveAs();
    void PageSetup();
    void PreviewReport();
    void GenerateDefault();
    void DeleteSelected();
    void Copy();
    void Cut();
    void Paste();
    void AlignSelected(rpt::AlignKind kind);
    // Closing asks whether to save a modified layout (Cancel keeps the designer open).
    void reject() override;

private:
    friend class TDesignerPanel;
    friend class TObjectItem;
    friend class TBandItem;
    friend class TBandCaptionItem;
    friend class TLayoutEditCommand;
    void setDocument(const rpt::TReportDocument& doc);
    void rebuild();
    void scheduleRebuild();
    void showSelection();
    void fillFields();
    void updateActions();
    void setStatus(const QString& text);
    // The band new objects go to: the selected one, else the first data band (added when missing).
    int targetBand(rpt::TReportDocument* doc);
    // Canvas items call these while the mouse is used.
    void pressObject(int band, int object, Qt::KeyboardModifiers modifiers);
    void dragSelection(const QPointF& deltaMm);
    void finishDrag(const QPointF& deltaMm);
    void resizeObject(int band, int object, const QRectF& rect);

    TRep* rep_;
    rpt::TReportDocument doc_;
    QUndoStack* undo_;
    int band_ = -1;
    QList<int> objects_;
    QList<double> bandTops_;  // scene y of each band's top, mm
    QList<QList<TObjectItem*>> items_;
    QList<TBandCaptionItem*> captions_;
    QList<rpt::TLayoutProblem> problems_;
    bool rebuildPending_ = false;

    QGraphicsScene* scene_;
    QGraphicsView* view_;
    QTreeWidget* fields_;
    TDesignerPanel* panel_;
    QLabel* status_;
    QLabel* problemLabel_;
    QAction* undoAction_;
    QAction* redoAction_;
    QList<QAction*> alignActions_;
};
