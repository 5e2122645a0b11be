/*
 * Builds the catalogue window in either of its two modes. In tree mode each tool button runs one
 * of the tree's add, edit and delete commands or PickSelected, and the window closes with OK only
 * when the pick callback takes a node. Open checks the right, offers the basic classes on an empty
 * catalogue, loads the tree and selects the root before showing it. The node dialog edits a copy
 * of one record and hands it to the save callback on OK; in continuous mode a saved new node
 * clears the fields instead of closing the dialog.
 */
#include "holdings/catalog/TCatalogEditFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/TOperator.h"
#include "core/TMessages.h"
#include "holdings/catalog/TCatalogSet.h"
#include "holdings/catalog/TCatalogTree.h"
#include "holdings/common/TDialogRows.h"
#include "widgets/TGuard.h"
#include "widgets/TzxEdit.h"

TCatalogEditFrm::TCatalogEditFrm(TPick pick, QWidget* parent) : TaFrm(parent), pick_(std::move(pick)) {
    setObjectName(QStringLiteral("CatalogEditFrm"));
    setWindowTitle(QStringLiteral("中图分类"));
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tree_ = new TCatalogTree(this);
    // Each tool button is an action with the given object name whose trigger runs the command
    // through GuardedConnect; the action is returned so the caller can adjust it further.
    auto addTool = [this](const QString& caption, const QString& name, const std::function<void()>& run) {
        QAction* a = toolBar_->addAction(caption);
        a->setObjectName(name);
        GuardedConnect(a, &QAction::triggered, this, [run](bool) { run(); });
        return a;
    };
    addTool(QStringLiteral("添加"), QStringLiteral("AddBtn1"), [this] { tree_->AddNode(); });
    addTool(QStringLiteral("修改"), QStringLiteral("EditBtn1"), [this] { tree_->EditNode(); });
    addTool(QStringLiteral("删除"), QStringLiteral("DeleteBtn1"), [this] { tree_->DeleteNode(); });
    toolBar_->addSeparator();
    QAction* pickAction =
        addTool(QStringLiteral("选择"), QStringLiteral("PickBtn1"), [this] { PickSelected(); });
    // Without a pick callback there is nobody to hand a node to, so this button stays disabled.
    pickAction->setEnabled(bool(pick_));
    toolBar_->addSeparator();
    addTool(QStringLiteral("  退出  "), QStringLiteral("ExitBtn1"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(tree_, 1);
    // A node with children expands or collapses on a double click (the tree's own behaviour);
    // one without children is picked.
    GuardedConnect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (!pick_ || !item || tree_->HasChildren(item)) return;
        tree_->setCurrentItem(item);
        PickSelected();
    });
    tree_->setFocus();
    resize(360, 480);
}

TCatalogEditFrm::TCatalogEditFrm(const RCatalog& record, TSave save, QWidget* parent)
    : TaFrm(parent), save_(std::move(save)), record_(record) {
    setObjectName(QStringLiteral("CatalogNodeFrm"));
    setWindowTitle(QStringLiteral("中图分类"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    auto* form = new QFormLayout;
    parentText_ = new QLabel(record.Path, this);
    parentText_->setObjectName(QStringLiteral("lblParent"));
    parentText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* parentCaption = new QLabel(QStringLiteral("上级分类名称"), this);
    parentCaption->setBuddy(parentText_);
    form->addRow(parentCaption, parentText_);
    mark_ = dialogrows::AddEdit(form, this, QStringLiteral("中图分类号"), QStringLiteral("edtMark"));
    name_ = dialogrows::AddEdit(form, this, QStringLiteral("分类名称"), QStringLiteral("edtName"));
    note_ = dialogrows::AddEdit(form, this, QStringLiteral("备注"), QStringLiteral("edtNote"));
    mark_->setText(record.Mark);
    name_->setText(record.Name);
    note_->setText(record.Note);
    continuous_ = new QCheckBox(QStringLiteral("连续添加模式"), this);
    continuous_->setObjectName(QStringLiteral("chkContinuous"));
    // The tick box matters only for a new node (Id below 1); an edited node closes after its one
    // save.
    continuous_->setVisible(record.Id < 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(continuous_);
    layout->addLayout(dialogrows::OkCancel(this, [this] { Confirm(); }));
    // A dialog border: the size follows the contents and cannot be changed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    mark_->setMinimumWidth(240);
    mark_->setFocus();
}

TCatalogEditFrm::~TCatalogEditFrm() = default;

void TCatalogEditFrm::PickSelected() {
    if (!pick_) return;
    const std::optional<RCatalog> r = tree_->SelectedRecord();
    if (r && pick_(*r)) accept();
}

void TCatalogEditFrm::Confirm() {
    // Starts from the dialog's record, so Id, PrtId and the other fields not shown reach the save
    // callback unchanged.
    RCatalog r = record_;
    r.Mark = mark_->text();
    r.Name = name_->text();
    r.Note = note_->text();
    // A missing or failed save keeps the dialog open with the typed texts still in place.
    if (!save_ || !save_(r)) return;
    if (record_.Id < 1 && continuous_->isChecked()) {
        // The next sibling: again a new node under the same parent.
        mark_->clear();
        name_->clear();
        note_->clear();
        mark_->setFocus();
        // record_ is left as it was, so the next OK again saves a new node with the same PrtId.
        return;
    }
    record_ = r;
    accept();
}

bool TCatalogEditFrm::EditNode(const RCatalog& record, const TSave& save) {
    TCatalogEditFrm frm(record, save, QApplication::activeWindow());
    return frm.exec() == QDialog::Accepted;
}

void TCatalogEditFrm::offerStarterClasses() {
    // Asks only while the catalogue has no node; AddStarterClasses checks again inside its own
    // transaction, and its count is not used here.
    if (!TCatalogSet::IsEmpty()) return;
    if (MessageBox(TMsgKind::Question, TMsgButtons::YesNo,
                   QStringLiteral("\r\n分类目录还是空的. 是否添加中图分类法的22个基本大类(A 至 Z)?\t")) !=
        TMsgResult::Yes)
        return;
    TCatalogSet::AddStarterClasses();
}

bool TCatalogEditFrm::Open(const TPick& pick, QWidget* owner) {
    if (!CheckRight(rtCatalog, false)) return false;
    TCatalogEditFrm frm(pick, owner ? owner : QApplication::activeWindow());
    // Runs before Reload so that any basic classes just added appear in the tree.
    frm.offerStarterClasses();
    frm.tree_->Reload();
    // With the root selected, 添加 creates a top-level node until another node is chosen.
    frm.tree_->setCurrentItem(frm.tree_->Root());
    // Exit rejects, so only a pick that the callback accepted gives true.
    return frm.exec() == QDialog::Accepted;
}
