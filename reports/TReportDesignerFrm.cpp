/*
 * A modal layout designer for a TRep. It copies the rep's effective document into doc_ and draws
 * each band as a caption strip above a white area on a QGraphicsScene, using millimetres scaled by
 * kPx. Every edit builds a changed copy of doc_ and hands it to Change, which pushes a
 * TLayoutEditCommand made from the old and new document onto the undo stack. setDocument installs
 * a document and schedules the scene rebuild. The selection is one band index (band_) and object
 * indices within it (objects_). Save writes doc_ to the rep and the report table and marks the
 * stack clean.
 */
#include "reports/TReportDesignerFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "reports/TRep.h"
#include "reports/TReportPreviewFrm.h"
#include "reports/designer/TDesignerCommand.h"
#include "reports/designer/TDesignerItems.h"
#include "reports/designer/TDesignerPanel.h"
#include "reports/engine/TDefaultLayout.h"
#include "reports/engine/TReportExpr.h"
#include "reports/engine/TReportFonts.h"
#include "reports/engine/TReportLayouter.h"
#include "reports/engine/TReportPainter.h"
#include "widgets/TGuard.h"

using namespace rpt;

namespace {

// Document geometry is in millimetres; multiplying by kPx gives scene coordinates.
constexpr double kPx = TReportDesignerFrm::kPx;
constexpr double kCaptionMm = 5.0;  // band caption strip above each band
// Empty space below each band area before the next band's caption.
constexpr double kGapMm = 2.0;
// Only this clipboard format is pasted, so plain text on the clipboard is ignored.
const char* const kObjectsMime = "application/x-lbsys-report-objects";

}  // namespace

TReportDesignerFrm::TReportDesignerFrm(TRep* rep, QWidget* parent) : QDialog(parent), rep_(rep) {
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // This starts from EffectiveDocument, so a layout with nothing stored opens on the generated
    // table. The stack starts clean, so that table is written only if the operator saves.
    doc_ = rep_->EffectiveDocument();
    undo_ = new QUndoStack(this);
    // Undo/redo enablement and the " *" of the title follow both signals.
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { updateActions(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { updateActions(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar;
    GuardedConnect(bar->addAction(QStringLiteral("打开")), &QAction::triggered, this,
                   &TReportDesignerFrm::Open);
    QAction* save = bar->addAction(QStringLiteral("保存"));
    GuardedConnect(save, &QAction::triggered, this, &TReportDesignerFrm::Save);
    save->setShortcut(QKeySequence::Save);
    GuardedConnect(bar->addAction(QStringLiteral("另存为")), &QAction::triggered, this,
                   &TReportDesignerFrm::SaveAs);
    bar->addSeparator();
    undoAction_ = bar->addAction(QStringLiteral("撤销"), this, &TReportDesignerFrm::Undo);
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = bar->addAction(QStringLiteral("重做"), this, &TReportDesignerFrm::Redo);
    redoAction_->setShortcut(QKeySequence::Redo);
    bar->addAction(QStringLiteral("剪切"), this, &TReportDesignerFrm::Cut)->setShortcut(QKeySequence::Cut);
    bar->addAction(QStringLiteral("复制"), this, &TReportDesignerFrm::Copy)->setShortcut(QKeySequence::Copy);
    bar->addAction(QStringLiteral("粘贴"), this, &TReportDesignerFrm::Paste)
        ->setShortcut(QKeySequence::Paste);
    QAction* del = bar->addAction(QStringLiteral("删除"), this, &TReportDesignerFrm::DeleteSelected);
    del->setShortcut(QKeySequence::Delete);
    bar->addSeparator();
    bar->addAction(QStringLiteral("文本"), this, [this] { AddObject(ObjectKind::Text); });
    bar->addAction(QStringLiteral("线条"), this, [this] { AddObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("矩形"), this, [this] { AddObject(ObjectKind::Rect); });
    bar->addAction(QStringLiteral("图片"), this, [this] { AddObject(ObjectKind::Image); });
    bar->addAction(QStringLiteral("条码"), this, [this] { AddObject(ObjectKind::Barcode); });
    auto* bandMenu = new QMenu(this);
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::GroupHeader, BandKind::Data,
                       BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter})
        bandMenu->addAction(TReportDocument::BandKindCaption(k), this, [this, k] { AddBand(k); });
    auto* bandButton = new QToolButton;
    bandButton->setText(QStringLiteral("添加栏"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    bar->addSeparator();
    const QList<QPair<QString, AlignKind>> aligns = {
        {QStringLiteral("左对齐"), AlignKind::Left},    {QStringLiteral("右对齐"), AlignKind::Right},
        {QStringLiteral("顶端对齐"), AlignKind::Top},   {QStringLiteral("底端对齐"), AlignKind::Bottom},
        {QStringLiteral("同宽"), AlignKind::SameWidth}, {QStringLiteral("同高"), AlignKind::SameHeight}};
    for (const auto& [caption, kind] : aligns) {
        // The binding is copied into k because a C++17 lambda cannot capture a structured binding.
        const AlignKind k = kind;
        // Kept so that showSelection can enable them only while two or more objects are selected.
        alignActions_ << bar->addAction(caption, this, [this, k] { AlignSelected(k); });
    }
    bar->addSeparator();
    bar->addAction(QStringLiteral("页面设置"), this, &TReportDesignerFrm::PageSetup);
    bar->addAction(QStringLiteral("默认样式"), this, &TReportDesignerFrm::GenerateDefault);
    GuardedConnect(bar->addAction(QStringLiteral("预览")), &QAction::triggered, this,
                   &TReportDesignerFrm::PreviewReport);
    layout->addWidget(bar);

    auto* split = new QSplitter;
    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_);
    view_->setBackgroundBrush(QColor(0xD8, 0xD8, 0xD8));
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_->setAcceptDrops(true);
    split->addWidget(view_);
    auto* side = new QSplitter(Qt::Vertical);
    fields_ = new TFieldTree;
    fields_->setHeaderLabel(QStringLiteral("字段 (拖到栏上或双击插入)"));
    fields_->setDragEnabled(true);
    fields_->setDragDropMode(QAbstractItemView::DragOnly);
    GuardedConnect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only child items carry a source and field; the data-set and variable group nodes do
        // nothing.
        if (item->parent())
            InsertField(item->data(0, Qt::UserRole).toString(), item->data(0, Qt::UserRole + 1).toString());
    });
    side->addWidget(fields_);
    panel_ = new TDesignerPanel(this);
    side->addWidget(panel_);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    auto* statusBar = new QStatusBar;
    status_ = new QLabel;
    problemLabel_ = new QLabel;
    problemLabel_->setStyleSheet(QStringLiteral("QLabel { color: #c01010; }"));
    statusBar->addWidget(status_, 1);
    statusBar->addPermanentWidget(problemLabel_);
    layout->addWidget(statusBar);
    resize(1200, 800);

    fillFields();
    // The rebuild runs directly here rather than scheduled, so the scene is drawn before the
    // dialog first shows.
    rebuild();
    panel_->Rebuild();
    updateActions();
}

TReportDesignerFrm::~TReportDesignerFrm() {
    // The stack's commands point back to this window: free them first.
    undo_->disconnect(this);
    delete undo_;
    undo_ = nullptr;
}

QString TReportDesignerFrm::FileFilter() {
    return QStringLiteral("报表样式文件 (*.lbrpt);;所有文件 (*)");
}

QMimeData* TReportDesignerFrm::FieldMimeData(const QString& source, const QString& field) {
    auto* mime = new QMimeData;
    // DropField splits these bytes on the newline and needs exactly two parts. The text form
    // ("[d0.Title]", or "[Page]" without a source) serves other drop targets.
    mime->setData(QLatin1String(designer::kFieldMime), (source + u'\n' + field).toUtf8());
    mime->setText(source.isEmpty() ? QStringLiteral("[%1]").arg(field)
                                   : QStringLiteral("[%1.%2]").arg(source, field));
    return mime;
}

bool TReportDesignerFrm::Modified() const {
    // undo_ is null once the destructor has run.
    return undo_ && !undo_->isClean();
}

bool TReportDesignerFrm::CanUndo() const {
    return undo_->canUndo();
}

bool TReportDesignerFrm::CanRedo() const {
    return undo_->canRedo();
}

void TReportDesignerFrm::fillFields() {
    fields_->clear();
    const rpt::TReportData& data = rep_->Data();
    for (int i = 0; i < data.dataSets.size(); ++i) {
        // The names follow the index in the rep's data sets, the same "d0", "d1" that AddDataSets
        // gives.
        const QString source = QStringLiteral("d%1").arg(i);
        auto* top = new QTreeWidgetItem(fields_, {source});
        const TDataSet* ds = data.dataSets[i];
        for (int f = 0; f < ds->FieldCount(); ++f) {
            const TField* field = ds->Field(f);
            auto* item = new QTreeWidgetItem(
                top, {QStringLiteral("%1 (%2)").arg(field->FieldName(), field->Caption())});
            item->setData(0, Qt::UserRole, source);
            item->setData(0, Qt::UserRole + 1, field->FieldName());
        }
        // Only the first data set starts expanded.
        top->setExpanded(i == 0);
    }
    auto* vars = new QTreeWidgetItem(fields_, {QStringLiteral("变量")});
    for (const auto& v : data.variables) {
        auto* item = new QTreeWidgetItem(vars, {v.first});
        item->setData(0, Qt::UserRole, QString());
        item->setData(0, Qt::UserRole + 1, v.first);
    }
    // Built-in names with an empty source, so they insert as "[Page]" and the like.
    for (const char* name : {"Page", "Pages", "Date", "Time", "Row"}) {
        auto* item = new QTreeWidgetItem(vars, {QLatin1String(name)});
        item->setData(0, Qt::UserRole, QString());
        item->setData(0, Qt::UserRole + 1, QLatin1String(name));
    }
    vars->setExpanded(true);
}

QPointF TReportDesignerFrm::BandOrigin(int band) const {
    // bandTops_ holds the top of each band's area in mm, below its caption. value() gives 0 for a
    // band index out of range.
    return QPointF(0, bandTops_.value(band) * kPx);
}

QPointF TReportDesignerFrm::CaptionOrigin(int band) const {
    return QPointF(0, (bandTops_.value(band) - kCaptionMm) * kPx);
}

void TReportDesignerFrm::rebuild() {
    // Cleared first so that a queued rebuild firing after this one does nothing.
    rebuildPending_ = false;
    scene_->clear();
    bandTops_.clear();
    items_.clear();
    captions_.clear();
    // The layout problems are recomputed on every rebuild and shown on the objects they name.
    problems_ = TReportLayouter::Check(doc_, rep_->Data());
    const double width = doc_.page.PrintableWidth();
    double y = 0;
    // With two bands of 20 and 30 mm, the first caption takes 0 to 5 and its area 5 to 25, the gap
    // reaches 27, the second caption takes 27 to 32 and its area 32 to 62, ending at 64. This
    // gives bandTops_ = {5, 32}.
    for (int b = 0; b < doc_.bands.size(); ++b) {
        const TReportBand& band = doc_.bands[b];
        auto* caption = new TBandCaptionItem(this, b, QRectF(0, y * kPx, width * kPx, kCaptionMm * kPx));
        scene_->addItem(caption);
        captions_ << caption;
        auto* label = new QGraphicsSimpleTextItem(
            TReportDocument::BandKindCaption(band.kind) +
                (band.kind == BandKind::Data ? QStringLiteral(": ") + band.source : QString()) +
                (band.kind == BandKind::GroupHeader ? QStringLiteral(": ") + band.condition : QString()),
            caption);
        label->setPos(4, y * kPx + 2);
        label->setAcceptedMouseButtons(Qt::NoButton);
        y += kCaptionMm;
        bandTops_ << y;
        auto* area = new TBandItem(this, b, QRectF(0, y * kPx, width * kPx, band.height * kPx));
        area->setBrush(Qt::white);
        area->setPen(QPen(QColor(0x90, 0x90, 0x90)));
        scene_->addItem(area);
        QList<TObjectItem*> items;
        for (int i = 0; i < band.objects.size(); ++i) {
            const TReportObject& o = band.objects[i];
            auto* item = new TObjectItem(this, b, i, o.rect);
            // The scene position is the object's rect offset by its band's top, in scene units.
            item->setPos(o.rect.x() * kPx, (y + o.rect.y()) * kPx);
            QStringList why;
            for (const TLayoutProblem& p : problems_)
                if (p.band == b && p.object == i) why << p.message;
            item->SetProblem(why.join(u'\n'));
            scene_->addItem(item);
            items << item;
        }
        items_ << items;
        y += band.height + kGapMm;
    }
    // A 10-unit margin around the page width and the total height.
    scene_->setSceneRect(QRectF(-10, -10, width * kPx + 20, y * kPx + 20));
    if (problems_.isEmpty()) {
        problemLabel_->clear();
        problemLabel_->setToolTip(QString());
    } else {
        QStringList all;
        for (const TLayoutProblem& p : problems_)
            all << p.message;
        problemLabel_->setText(
            QStringLiteral("有 %1 处问题: %2").arg(problems_.size()).arg(Abbreviated(all.first(), 60)));
        problemLabel_->setToolTip(all.join(u'\n'));
    }
    // scene_->clear() deleted the old items, so the selection looks are applied again to the new
    // ones.
    showSelection();
}

void TReportDesignerFrm::scheduleRebuild() {
    // Items may call in from their own mouse handlers: rebuild once they have returned.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // A zero timeout runs after the current event is handled; further calls before then add
    // nothing while the flag is set.
    QTimer::singleShot(0, this, [this] {
        // The flag is checked again because a direct rebuild may have run in between.
        if (rebuildPending_) rebuild();
    });
}

void TReportDesignerFrm::showSelection() {
    for (int b = 0; b < items_.size(); ++b) {
        for (int i = 0; i < items_[b].size(); ++i)
            items_[b][i]->SetSelectedLook(b == band_ && objects_.contains(i));
        // A band selected with no objects is the band itself, which DeleteSelected then removes.
        if (b < captions_.size()) captions_[b]->SetSelectedLook(b == band_ && objects_.isEmpty());
    }
    // Alignment needs at least two objects.
    for (QAction* a : alignActions_)
        a->setEnabled(objects_.size() >= 2);
}

void TReportDesignerFrm::updateActions() {
    undoAction_->setEnabled(CanUndo());
    redoAction_->setEnabled(CanRedo());
    setWindowTitle(QStringLiteral("报表设计") + (Modified() ? QStringLiteral(" *") : QString()));
}

void TReportDesignerFrm::setStatus(const QString& text) {
    status_->setText(text);
}

QString TReportDesignerFrm::StatusText() const {
    return status_->text();
}

void TReportDesignerFrm::Select(int band, int object) {
    SelectObjects(band, object >= 0 ? QList<int>{object} : QList<int>{});
}

void TReportDesignerFrm::SelectObjects(int band, const QList<int>& objects) {
    // An out-of-range band becomes -1, which also empties the object list.
    if (band < 0 || band >= doc_.bands.size()) {
        band = -1;
    }
    QList<int> valid;
    // Out-of-range and repeated indices are dropped and the order is kept. With band 1 holding
    // three objects, {2, 5, 2} becomes {2}.
    for (int i : objects)
        if (band >= 0 && i >= 0 && i < doc_.bands[band].objects.size() && !valid.contains(i)) valid << i;
    const bool same = band == band_ && valid == objects_;
    band_ = band;
    objects_ = valid;
    showSelection();
    // The property panel is rebuilt only when the selection really changed.
    if (!same) panel_->Rebuild();
}

void TReportDesignerFrm::pressObject(int band, int object, Qt::KeyboardModifiers modifiers) {
    // Ctrl or Shift toggles the object in the selection. A press in another band starts a new list
    // there.
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
        QList<int> objects = band == band_ ? objects_ : QList<int>{};
        if (objects.contains(object))
            objects.removeAll(object);
        else
            objects << object;
        SelectObjects(band, objects);
        return;
    }
    // A press on an object of the selection keeps it, so that all of it can be dragged.
    if (band == band_ && objects_.contains(object)) return;
    Select(band, object);
}

void TReportDesignerFrm::dragSelection(const QPointF& deltaMm) {
    if (band_ < 0 || band_ >= items_.size()) return;
    // The selection moves as one and stays inside the band's left and top edges.
    double minX = 1e9, minY = 1e9;
    for (int i : objects_) {
        minX = qMin(minX, doc_.bands[band_].objects[i].rect.x());
        minY = qMin(minY, doc_.bands[band_].objects[i].rect.y());
    }
    const QPointF d(qMax(-minX, deltaMm.x()), qMax(-minY, deltaMm.y()));
    for (int i : objects_) {
        TObjectItem* item = items_[band_].value(i);
        if (!item) continue;
        // data(0) marks items whose origin is already remembered for this drag. The rebuild after
        // the move creates new items, which start unmarked.
        if (!item->data(0).toBool()) {
            item->RememberOrigin();
            item->setData(0, true);
        }
        item->ShowDragged(d);
    }
}

void TReportDesignerFrm::finishDrag(const QPointF& deltaMm) {
    if (band_ < 0 || objects_.isEmpty()) return;
    // The same clamp is applied to doc_, so the committed move matches what the drag showed, and
    // the whole selection moves in one undo step.
    TReportDocument d = doc_;
    double minX = 1e9, minY = 1e9;
    for (int i : objects_) {
        minX = qMin(minX, d.bands[band_].objects[i].rect.x());
        minY = qMin(minY, d.bands[band_].objects[i].rect.y());
    }
    const QPointF delta(qMax(-minX, deltaMm.x()), qMax(-minY, deltaMm.y()));
    for (int i : objects_)
        d.bands[band_].objects[i].rect.translate(delta);
    Change(d, QStringLiteral("移动"));
}

void TReportDesignerFrm::resizeObject(int band, int object, const QRectF& rect) {
    // The rect is taken as given and makes one undo step.
    if (band >= doc_.bands.size() || object >= doc_.bands[band].objects.size()) return;
    TReportDocument d = doc_;
    d.bands[band].objects[object].rect = rect;
    Change(d, QStringLiteral("改变大小"));
}

void TReportDesignerFrm::setDocument(const TReportDocument& doc) {
    doc_ = doc;
    // The selection is trimmed to what exists in the new document.
    if (band_ >= doc_.bands.size()) band_ = -1;
    QList<int> keep;
    for (int i : objects_)
        if (band_ >= 0 && i < doc_.bands[band_].objects.size()) keep << i;
    objects_ = keep;
    // The scene rebuild is deferred, while the panel and the actions are updated at once.
    scheduleRebuild();
    panel_->Rebuild();
    updateActions();
}

void TReportDesignerFrm::Change(const TReportDocument& changed, const QString& what) {
    // An unchanged document pushes nothing, so a press without a move leaves the stack and the
    // title as they were.
    if (changed == doc_) return;
    undo_->push(new TLayoutEditCommand(this, doc_, changed, what.isEmpty() ? QStringLiteral("修改") : what));
}

void TReportDesignerFrm::Undo() {
    undo_->undo();
}

void TReportDesignerFrm::Redo() {
    undo_->redo();
}

bool TReportDesignerFrm::OpenFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowInfo(QStringLiteral("无法打开文件 %1").arg(fileName));
        return false;
    }
    TReportDocument d;
    QString error;
    if (!d.FromJson(f.readAll(), &error)) {
        ShowInfo(QStringLiteral("报表样式无法读取: %1").arg(error));
        return false;
    }
    // The report's key stays: the file replaces the stored layout when it is next saved.
    band_ = -1;
    objects_.clear();
    Change(d, QStringLiteral("打开文件"));
    return true;
}

bool TReportDesignerFrm::SaveAsFile(const QString& fileName) {
    QFile f(fileName);
    // A failed open, write or flush counts as failure. Saving to a file never marks the stack
    // clean, so the stored layout still counts as unsaved.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(doc_.ToJson()) < 0 || !f.flush()) {
        ShowInfo(QStringLiteral("无法写入文件 %1").arg(fileName));
        return false;
    }
    setStatus(QStringLiteral("已另存为 %1").arg(fileName));
    return true;
}

bool TReportDesignerFrm::Open() {
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), FileFilter());
    // A cancelled dialog gives an empty name and returns false without a message.
    return !name.isEmpty() && OpenFile(name);
}

bool TReportDesignerFrm::SaveAs() {
    QFileDialog dialog(this, QStringLiteral("另存为"), QString(), FileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("lbrpt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveAsFile(dialog.selectedFiles().first());
}

bool TReportDesignerFrm::Save() {
    // The rep's Document takes doc_ even when the write fails. The stack then stays unclean, so
    // closing still asks.
    rep_->Document = doc_;
    if (!Guarded([this] { rep_->SaveReport(*gDatabase); })) return false;
    undo_->setClean();
    setStatus(
        QStringLiteral("报表样式已保存 (%1)").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    updateActions();
    return true;
}

int TReportDesignerFrm::targetBand(TReportDocument* d) {
    // The selected band is used if there is one, otherwise the first data band. When there is
    // none, a default band is appended to d, so adding it belongs to the same undo step as the
    // insertion.
    if (band_ >= 0 && band_ < d->bands.size()) return band_;
    const QList<int> data = d->BandsOf(BandKind::Data);
    if (!data.isEmpty()) return data.first();
    d->bands.append(TReportBand());
    d->SortBands();
    return d->BandsOf(BandKind::Data).first();
}

void TReportDesignerFrm::InsertField(const QString& source, const QString& field) {
    TReportDocument d = doc_;
    const int b = targetBand(&d);
    TReportBand& band = d.bands[b];
    TReportObject o;
    o.text =
        source.isEmpty() ? QStringLiteral("[%1]").arg(field) : QStringLiteral("[%1.%2]").arg(source, field);
    // The field is 30 mm wide, and its height follows the band clamped to 4 to 6 mm. A 3 mm band
    // gives 4 mm; a 20 mm band gives 6 mm.
    const QSizeF size(30, qMax(4.0, qMin(band.height, 6.0)));
    o.rect = QRectF(TLayoutEdits::PlaceInFreeSpace(&band, size, d.page.PrintableWidth()), size);
    band.objects.append(o);
    band_ = b;
    objects_ = {int(band.objects.size()) - 1};
    Change(d, QStringLiteral("插入字段"));
}

bool TReportDesignerFrm::DropField(const QMimeData* mime, const QPointF& scenePos) {
    if (!mime || !mime->hasFormat(QLatin1String(designer::kFieldMime))) return false;
    const QStringList parts = QString::fromUtf8(mime->data(QLatin1String(designer::kFieldMime))).split(u'\n');
    if (parts.size() != 2 || parts[1].isEmpty()) return false;
    int b = -1;
    // Only a band's area counts, not its caption or the gap. On a shared edge the later band wins.
    // With bandTops_ {5} and a 20 mm band, y must lie in 5 to 25 mm times kPx.
    for (int i = 0; i < bandTops_.size() && i < doc_.bands.size(); ++i) {
        const double top = bandTops_[i] * kPx, bottom = (bandTops_[i] + doc_.bands[i].height) * kPx;
        if (scenePos.y() >= top && scenePos.y() <= bottom) b = i;
    }
    if (b < 0) return false;
    TReportDocument d = doc_;
    TReportBand& band = d.bands[b];
    TReportObject o;
    o.text = parts[0].isEmpty() ? QStringLiteral("[%1]").arg(parts[1])
                                : QStringLiteral("[%1.%2]").arg(parts[0], parts[1]);
    const double width = d.page.PrintableWidth();
    const QSizeF size(30, qMax(4.0, qMin(band.height, 6.0)));
    // The position is snapped and in mm. x is kept so the object fits inside the printable width;
    // y is measured from the band's top and never negative.
    const QPointF at(qBound(0.0, designer::Snap(scenePos.x() / kPx), qMax(0.0, width - size.width())),
                     qMax(0.0, designer::Snap(scenePos.y() / kPx - bandTops_[b])));
    QRectF rect(at, size);
    bool free = true;
    for (const TReportObject& other : band.objects)
        if (rect.adjusted(0.01, 0.01, -0.01, -0.01).intersects(other.rect)) free = false;
    // On a free spot the band grows to the object's bottom, up to kMaxBandMm. A drop at 18 mm into
    // a 20 mm band with a 6 mm object makes the band 24 mm. An occupied spot lets PlaceInFreeSpace
    // choose.
    if (free)
        band.height = qMin(kMaxBandMm, qMax(band.height, rect.bottom()));
    else
        rect.moveTopLeft(TLayoutEdits::PlaceInFreeSpace(&band, size, width));
    o.rect = rect;
    band.objects.append(o);
    band_ = b;
    objects_ = {int(band.objects.size()) - 1};
    Change(d, QStringLiteral("插入字段"));
    return true;
}

void TReportDesignerFrm::AddObject(ObjectKind kind) {
    TReportDocument d = doc_;
    const int b = targetBand(&d);
    TReportBand& band = d.bands[b];
    TReportObject o;
    o.kind = kind;
    // A line is 40 mm wide with zero height; a barcode gets a 10 mm height and sample text.
    QSizeF size = kind == ObjectKind::Line ? QSizeF(40, 0) : QSizeF(30, qMax(4.0, qMin(6.0, band.height)));
    if (kind == ObjectKind::Text) o.text = QStringLiteral("文本");
    if (kind == ObjectKind::Barcode) {
        o.text = QStringLiteral("123456");
        size.setHeight(10);
    }
    o.rect = QRectF(TLayoutEdits::PlaceInFreeSpace(&band, size, d.page.PrintableWidth()), size);
    band.objects.append(o);
    band_ = b;
    objects_ = {int(band.objects.size()) - 1};
    Change(d, QStringLiteral("添加对象"));
}

void TReportDesignerFrm::AddBand(BandKind kind) {
    TReportDocument d = doc_;
    TReportBand band;
    band.kind = kind;
    // A group header starts with the condition "d0." for the operator to complete.
    if (kind == BandKind::GroupHeader) band.condition = QStringLiteral("d0.");
    d.bands.append(band);
    d.SortBands();
    // Sorting may renumber the bands, so the selection is cleared.
    band_ = -1;
    objects_.clear();
    Change(d, QStringLiteral("添加栏"));
}

void TReportDesignerFrm::DeleteSelected() {
    if (band_ < 0 || band_ >= doc_.bands.size()) return;
    TReportDocument d = doc_;
    if (!objects_.isEmpty()) {
        QList<int> sorted = objects_;
        // Removal goes from the highest index down. With {1, 3}, removing 1 first would move
        // object 3 to index 2.
        std::sort(sorted.begin(), sorted.end(), std::greater<int>());
        for (int i : sorted)
            d.bands[band_].objects.removeAt(i);
    } else {
        // With no objects selected, the selected band itself is deleted.
        d.bands.removeAt(band_);
        band_ = -1;
    }
    objects_.clear();
    Change(d, QStringLiteral("删除"));
}

void TReportDesignerFrm::Copy() {
    if (band_ < 0 || objects_.isEmpty()) return;
    QList<TReportObject> copied;
    for (int i : objects_)
        copied << doc_.bands[band_].objects[i];
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kObjectsMime), TLayoutEdits::ObjectsToBytes(copied));
    // The clipboard takes ownership of mime.
    QApplication::clipboard()->setMimeData(mime);
    setStatus(QStringLiteral("已复制 %1 个对象").arg(copied.size()));
}

void TReportDesignerFrm::Cut() {
    if (band_ < 0 || objects_.isEmpty()) return;
    // Copy leaves the document alone, so a cut is one undo step, made by DeleteSelected.
    Copy();
    DeleteSelected();
}

void TReportDesignerFrm::Paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QList<TReportObject> pasted;
    // Without the designer's own format on the clipboard, or with bytes that cannot be read,
    // nothing is pasted.
    if (!mime || !TLayoutEdits::ObjectsFromBytes(mime->data(QLatin1String(kObjectsMime)), &pasted)) return;
    TReportDocument d = doc_;
    const int b = targetBand(&d);
    TReportBand& band = d.bands[b];
    // The objects keep their places to each other and land together in free space of the band.
    QRectF bounds = pasted.first().rect;
    for (const TReportObject& o : pasted)
        bounds = bounds.united(o.rect);
    const double width = d.page.PrintableWidth();
    // The size used to find a spot is capped at the printable width, and its height is at least
    // 0.5 mm so zero-height lines still get one.
    const QSizeF size(qMin(bounds.width(), width), qMax(bounds.height(), 0.5));
    const QPointF spot = TLayoutEdits::PlaceInFreeSpace(&band, size, width);
    QList<int> added;
    for (TReportObject o : pasted) {
        // Every object moves by the same offset, so a group copied at (10, 4) and landing at (0,
        // 12) moves by (-10, 8).
        o.rect.translate(spot - bounds.topLeft());
        added << int(band.objects.size());
        band.objects.append(o);
    }
    band_ = b;
    objects_ = added;
    Change(d, QStringLiteral("粘贴"));
    setStatus(QStringLiteral("已粘贴 %1 个对象").arg(added.size()));
}

void TReportDesignerFrm::AlignSelected(AlignKind kind) {
    if (band_ < 0 || objects_.size() < 2) return;
    TReportDocument d = doc_;
    TLayoutEdits::Align(&d.bands[band_], objects_, kind);
    Change(d, QStringLiteral("对齐"));
}

// The whole document is replaced by the generated table in one undoable step; without data sets
// nothing happens.
void TReportDesignerFrm::GenerateDefault() {
    if (rep_->Data().dataSets.isEmpty()) return;
    band_ = -1;
    objects_.clear();
    Change(TDefaultLayout::Generate(*rep_->Data().dataSets.first(), rep_->ListTitle),
           QStringLiteral("默认样式"));
}

bool TReportDesignerFrm::ApplyPage(const TReportPage& page) {
    // The operator is asked only when the new page would leave objects beyond its printable width.
    // The message names the switch from landscape to portrait separately.
    const int off = TLayoutEdits::ObjectsOffPage(doc_, page);
    if (off > 0) {
        const QString change = doc_.page.landscape && !page.landscape ? QStringLiteral("改为纵向后")
                                                                      : QStringLiteral("页面改变后");
        const QString text =
            QStringLiteral(
                "%1, 有 %2 个对象超出了页面的可打印宽度 (%3 毫米), 打印时会被截掉.\n仍要修改页面吗?")
                .arg(change)
                .arg(off)
                .arg(page.PrintableWidth(), 0, 'f', 1);
        if (MessageBox(TMsgKind::Warning, TMsgButtons::YesNo, text) != TMsgResult::Yes) return false;
    }
    TReportDocument d = doc_;
    d.page = page;
    Change(d, QStringLiteral("页面设置"));
    return true;
}

void TReportDesignerFrm::PageSetup() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox;
    paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"),
                     QStringLiteral("Letter"), QStringLiteral("Custom")});
    paper->setCurrentText(doc_.page.paper);
    auto spin = [](double v, double min, double max) {
        auto* s = new QDoubleSpinBox;
        s->setRange(min, max);
        s->setDecimals(1);
        s->setValue(v);
        return s;
    };
    auto* width = spin(doc_.page.width, kMinPaperMm, kMaxPaperMm);
    auto* height = spin(doc_.page.height, kMinPaperMm, kMaxPaperMm);
    auto* orientation = new QComboBox;
    orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    orientation->setCurrentIndex(doc_.page.landscape ? 1 : 0);
    auto* left = spin(doc_.page.marginLeft, 0, 100);
    auto* top = spin(doc_.page.marginTop, 0, 100);
    auto* right = spin(doc_.page.marginRight, 0, 100);
    auto* bottom = spin(doc_.page.marginBottom, 0, 100);
    form->addRow(QStringLiteral("纸张(&P)"), paper);
    form->addRow(QStringLiteral("宽 (mm)"), width);
    form->addRow(QStringLiteral("高 (mm)"), height);
    form->addRow(QStringLiteral("方向(&O)"), orientation);
    form->addRow(QStringLiteral("左边距"), left);
    form->addRow(QStringLiteral("上边距"), top);
    form->addRow(QStringLiteral("右边距"), right);
    form->addRow(QStringLiteral("下边距"), bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    paper->setFocus();
    if (dialog.exec() != QDialog::Accepted) return;
    TReportPage page = doc_.page;
    // The width and height boxes are used only when SetPaper does not accept the chosen paper,
    // which then becomes Custom.
    if (!page.SetPaper(paper->currentText())) {
        page.paper = QStringLiteral("Custom");
        page.width = width->value();
        page.height = height->value();
    }
    page.landscape = orientation->currentIndex() == 1;
    page.marginLeft = left->value();
    page.marginTop = top->value();
    page.marginRight = right->value();
    page.marginBottom = bottom->value();
    // A printable area of 10 mm or less either way is refused with a message, and the page is left
    // as it was.
    if (page.PrintableWidth() <= 10 || page.PrintableHeight() <= 10) {
        ShowInfo(QStringLiteral("页边距过大,没有可打印的区域."));
        return;
    }
    ApplyPage(page);
}

void TReportDesignerFrm::PreviewReport() {
    // This previews the current unsaved doc_, not the stored layout.
    TReportPreviewFrm::ShowModal(TReportLayouter::Prepare(doc_, rep_->Data()), rep_->Data().dataSets.value(0),
                                 this);
}

void TReportDesignerFrm::reject() {
    // Escape and closing the window come here. Cancel keeps the designer open, Yes keeps it open
    // when saving fails, and No discards the changes.
    if (Modified()) {
        const TMsgResult answer = MessageBox(TMsgKind::Question, TMsgButtons::YesNoCancel,
                                             QStringLiteral("报表样式已修改,要保存吗?"));
        if (answer == TMsgResult::Cancel) return;
        if (answer == TMsgResult::Yes && !Save()) return;
    }
    QDialog::reject();
}
