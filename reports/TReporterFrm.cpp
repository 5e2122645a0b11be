/*
 * Builds the print dialog: a list of one group's report layouts on the left, with a default
 * preview button and four tool buttons on the right. SetGroupId must be called before the list
 * holds anything, because it loads the list through TRepSet. The tool buttons stay disabled until
 * SetCanDesign enables them. Preview and Design pass the selected Id to the TRep given by SetReper
 * and do nothing without one. New, delete and rename call TRep's static functions on gDatabase and
 * then reload the list. The first show places the window near the mouse pointer through Placement.
 */
#include "reports/TReporterFrm.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "reports/TRep.h"
#include "reports/TRepSet.h"
#include "widgets/TGuard.h"

TReporterFrm::TReporterFrm(QWidget* parent) : TaFrm(parent) {
    // The print window has placement rules of its own (Placement).
    SetPosition(poDesigned);
    setWindowTitle(QStringLiteral("打印"));
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("请选择一种打印样式")));
    list_ = new QListWidget;
    left->addWidget(list_);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    previewButton_ = new QPushButton(QStringLiteral("预览"));
    previewButton_->setDefault(true);
    right->addWidget(previewButton_);
    right->addSpacing(12);
    // Each tool button starts disabled and stretches across the column; the lambda adds it to the
    // right-hand layout and returns it so the member field can keep it.
    auto tool = [&](const QString& text) {
        auto* b = new QToolButton;
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setEnabled(false);
        right->addWidget(b);
        return b;
    };
    newButton_ = tool(QStringLiteral("新建"));
    deleteButton_ = tool(QStringLiteral("删除"));
    renameButton_ = tool(QStringLiteral("重命名"));
    designButton_ = tool(QStringLiteral("设计"));
    right->addStretch();
    top->addLayout(right);

    GuardedConnect(previewButton_, &QPushButton::clicked, this, &TReporterFrm::Preview);
    // A double-clicked entry runs the same Preview slot as the button, including its selection
    // check.
    GuardedConnect(list_, &QListWidget::itemDoubleClicked, this, &TReporterFrm::Preview);
    GuardedConnect(newButton_, &QToolButton::clicked, this, &TReporterFrm::NewReport);
    GuardedConnect(deleteButton_, &QToolButton::clicked, this, &TReporterFrm::DeleteReport);
    GuardedConnect(renameButton_, &QToolButton::clicked, this, &TReporterFrm::RenameReport);
    GuardedConnect(designButton_, &QToolButton::clicked, this, &TReporterFrm::Design);
    setFixedSize(360, 260);
}

void TReporterFrm::SetGroupId(int group) {
    group_ = group;
    fillList();
}

void TReporterFrm::SetCanDesign(bool can) {
    for (QToolButton* b : {newButton_, deleteButton_, renameButton_, designButton_})
        b->setEnabled(can);
}

// Rebuilds the list from scratch: each row shows a title and keeps its layout Id under
// Qt::UserRole. The row whose Id equals selectId becomes current. If no row matches, the first row
// is selected. An empty group leaves the list empty with nothing current.
void TReporterFrm::fillList(int selectId) {
    list_->clear();
    TRepSet set;
    set.ListReports(group_);
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto* item = new QListWidgetItem(set.TitleField->AsString(), list_);
        item->setData(Qt::UserRole, set.IdField->AsInteger());
        if (set.IdField->AsInteger() == selectId) list_->setCurrentItem(item);
    }
    if (list_->count() > 0 && !list_->currentItem()) list_->setCurrentRow(0);
}

int TReporterFrm::SelectedId() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool TReporterFrm::needSelection() {
    if (list_->currentItem()) return true;
    MessageBox(TMsgKind::Plain, TMsgButtons::Ok, QStringLiteral("请先从左框列表中选中您要操作的项目."));
    return false;
}

void TReporterFrm::Preview() {
    if (!needSelection() || !rep_) return;
    // The Id is read before accept(), while the dialog still holds its selection.
    const int id = SelectedId();
    // The print window closes first: the preview replaces it.
    accept();
    rep_->Preview(id);
}

void TReporterFrm::NewReport() {
    QString title;
    // A cancelled input dialog changes nothing; otherwise the new layout's Id goes to fillList so
    // that layout is the selected row afterwards.
    if (!InputQuery(QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), &title)) return;
    const int id = TRep::NewReport(group_, title, *gDatabase);
    fillList(id);
}

void TReporterFrm::DeleteReport() {
    if (!needSelection()) return;
    const QString title = list_->currentItem()->text();
    if (MessageBox(TMsgKind::Warning, TMsgButtons::OkCancel,
                   QStringLiteral("确定要删除") + title + QStringLiteral("吗?")) != TMsgResult::Ok)
        return;
    TRep::DeleteReport(SelectedId(), *gDatabase);
    // fillList runs without an Id here, so the first remaining row becomes selected.
    fillList();
}

void TReporterFrm::RenameReport() {
    if (!needSelection()) return;
    QString title = list_->currentItem()->text();
    if (!InputQuery(QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), &title))
        return;
    // The Id is taken before fillList rebuilds the list, so the renamed layout is selected again
    // even if its new title moves it in the order.
    const int id = SelectedId();
    TRep::RenameReport(id, title, *gDatabase);
    fillList(id);
}

void TReporterFrm::Design() {
    if (!needSelection() || !rep_) return;
    rep_->Design(SelectedId());
}

// Puts the window's horizontal centre on the pointer and its top a quarter of its height above it.
// If a window with its top-left at the pointer would run past the screen's right or bottom edge,
// the window is centred on the screen instead. Example: size 360x260, pointer (500, 400), screen
// 1920x1080 at the origin: the test rect ends at 859, 659, so the window goes to left 320, top
// 335. A pointer at (1800, 400) gives a right edge of 2159, past 1919, so the window is centred.
QRect TReporterFrm::Placement(const QSize& size, const QPoint& pointer, const QRect& screen) {
    QRect r(QPoint(0, 0), size);
    const QRect atPointer(pointer, size);
    if (atPointer.right() > screen.right() || atPointer.bottom() > screen.bottom()) {
        r.moveCenter(screen.center());
    } else {
        r.moveTop(pointer.y() - size.height() / 4);
        r.moveLeft(pointer.x() - size.width() / 2);
    }
    // An edge above or left of the screen gets 10 pixels of space, while bottom and right are only
    // pulled back to the edge. Top and left are applied first, so on a screen smaller than the
    // window the bottom and right clamps win.
    if (r.top() < screen.top()) r.moveTop(screen.top() + 10);
    if (r.left() < screen.left()) r.moveLeft(screen.left() + 10);
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.right() > screen.right()) r.moveRight(screen.right());
    return r;
}

void TReporterFrm::showEvent(QShowEvent* event) {
    TaFrm::showEvent(event);
    // placed_ makes positioning happen on the first show only, so a window shown again stays where
    // it was.
    if (placed_) return;
    placed_ = true;
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    // When no screen contains the pointer the primary screen is used; with no screen at all the
    // window is not moved.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // frameGeometry's size includes the window frame, so the whole frame is fitted to the screen.
    move(Placement(frameGeometry().size(), pointer, screen->geometry()).topLeft());
}
