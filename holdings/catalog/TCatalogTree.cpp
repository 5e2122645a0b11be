/*
 * Shows the catalogue as a tree that is filled lazily. Reload reads every row once into byParent_,
 * the lists of records under each parent SlfId, and builds only the root and its children.
 * Expanding a node runs LoadChildren, which turns that node's cached list into items once. Add,
 * edit and delete go through the node dialog and TCatalogSet, then patch both byParent_ and the
 * items in place without reloading. The two must therefore stay in step, because HasChildren,
 * makeNode and markExpandable read byParent_ to set the expand markers of nodes whose children are
 * not loaded yet.
 */
#include "holdings/catalog/TCatalogTree.h"

#include <QApplication>
#include <QStyle>

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "holdings/catalog/TCatalogEditFrm.h"

namespace {

// A tree node with its record and whether its children have been loaded.
class TCatalogNode : public QTreeWidgetItem {
public:
    // Every item this tree makes, the root included, has type UserType; node() relies on this to
    // cast an item back.
    TCatalogNode(const RCatalog& r) : QTreeWidgetItem(UserType), record(r) {}
    RCatalog record;
    bool loaded = false;
};

TCatalogNode* node(QTreeWidgetItem* item) {
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<TCatalogNode*>(item) : nullptr;
}

const TCatalogNode* node(const QTreeWidgetItem* item) {
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<const TCatalogNode*>(item)
                                                             : nullptr;
}

}  // namespace

const QString TCatalogTree::kRootCode = QStringLiteral("sys-all");
const QString TCatalogTree::kRootName = QStringLiteral("中图分类简表");

TCatalogTree::TCatalogTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("CatalogTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setAccessibleName(kRootName);
    // The selection stays visible when the tree loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    QStyle* s = style();
    rootIcon_ = s->standardIcon(QStyle::SP_DirHomeIcon);
    nodeIcon_.addPixmap(s->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
    nodeIcon_.addPixmap(s->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    // Children are added on a node's first expansion, not when the tree is built.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { LoadChildren(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem*, QTreeWidgetItem*) { emit SelectionChanged(SelectedCode()); });
}

TCatalogTree::~TCatalogTree() = default;

QSize TCatalogTree::sizeHint() const {
    return {180, QTreeWidget::sizeHint().height()};
}

RCatalog TCatalogTree::RootRecord() {
    RCatalog r;
    // Id -1 matches no row, and SlfId 0 makes the root's children the rows with PrtId 0, the top
    // level.
    r.Id = -1;
    r.SlfId = 0;
    r.Code = kRootCode;
    r.Name = kRootName;
    r.Path = kRootName;
    return r;
}

QString TCatalogTree::NodeText(const RCatalog& r) {
    // Example: mark "B" and name "哲学、宗教" give "B哲学、宗教"; the root shows its fixed name.
    return r.Code == kRootCode ? kRootName : r.Mark + r.Name;
}

const RCatalog& TCatalogTree::Record(const QTreeWidgetItem* item) {
    // Items that are not catalogue nodes get a shared record with default values (Id 0, empty
    // Code).
    static const RCatalog none;
    const TCatalogNode* n = node(item);
    return n ? n->record : none;
}

void TCatalogTree::Reload() {
    set_.OpenAll();
    byParent_.clear();
    TDataSet* ds = set_.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const RCatalog r = set_.ReadCurrent();
        // Rows arrive in SlfId order, so each parent's list is already in that order.
        byParent_[r.PrtId].append(r);
    }
    // Signals stay blocked while the items are replaced, so neither SelectionChanged nor the
    // expansion handler runs; that is why the root's children are loaded by the direct call below.
    const QSignalBlocker block(this);
    clear();
    root_ = new TCatalogNode(RootRecord());
    root_->setText(0, kRootName);
    root_->setIcon(0, rootIcon_);
    addTopLevelItem(root_);
    LoadChildren(root_);
    root_->setExpanded(true);
}

void TCatalogTree::markExpandable(QTreeWidgetItem* item) {
    item->setChildIndicatorPolicy(HasChildren(item) ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* TCatalogTree::makeNode(const RCatalog& r) const {
    auto* n = new TCatalogNode(r);
    n->setText(0, NodeText(r));
    n->setIcon(0, nodeIcon_);
    if (byParent_.contains(r.SlfId)) n->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return n;
}

void TCatalogTree::LoadChildren(QTreeWidgetItem* item) {
    TCatalogNode* n = node(item);
    if (!n || n->loaded) return;
    // Set before adding, and also when the node has no children, so a later expansion never adds
    // the stored children a second time.
    n->loaded = true;
    const auto it = byParent_.constFind(n->record.SlfId);
    if (it == byParent_.constEnd()) return;
    QList<QTreeWidgetItem*> children;
    children.reserve(it->size());
    for (const RCatalog& r : *it)
        children << makeNode(r);
    item->addChildren(children);
}

bool TCatalogTree::HasChildren(const QTreeWidgetItem* item) const {
    if (!item) return false;
    // Loaded children answer first; for a node not yet loaded, the cache is asked by its SlfId.
    if (item->childCount() > 0) return true;
    const TCatalogNode* n = node(item);
    return n && byParent_.contains(n->record.SlfId);
}

bool TCatalogTree::SelectByCode(const QString& code) {
    // Only items already created are visited, so a node under a parent that was never expanded is
    // not found.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (Record(*it).Code == code) {
            setCurrentItem(*it);
            scrollToItem(*it);
            return true;
        }
    }
    return false;
}

std::optional<RCatalog> TCatalogTree::SelectedRecord() const {
    QTreeWidgetItem* item = currentItem();
    if (!item) return std::nullopt;
    return Record(item);
}

QString TCatalogTree::SelectedCode() const {
    QTreeWidgetItem* item = currentItem();
    return item ? Record(item).Code : QString();
}

void TCatalogTree::RefreshKeepSelection() {
    const QString code = SelectedCode();
    Reload();
    if (!code.isEmpty()) SelectByCode(code);
}

void TCatalogTree::forget(const RCatalog& r) {
    auto it = byParent_.find(r.PrtId);
    if (it == byParent_.end()) return;
    // Drops the record from its parent's list, and drops the list itself once it is empty, so the
    // parent no longer counts as having children.
    it->removeIf([&](const RCatalog& c) { return c.Id == r.Id; });
    if (it->isEmpty()) byParent_.erase(it);
}

void TCatalogTree::AddNode() {
    if (!root_) return;
    QTreeWidgetItem* parent = currentItem();
    RCatalog r;
    if (parent) {
        const RCatalog& p = Record(parent);
        r.PrtId = p.SlfId;
        // Code and Mark are taken from the parent as a start: Insert works Code out again from
        // PrtId, and the mark is what the dialog shows first. Path carries the parent's text for
        // the dialog's parent label.
        r.Code = p.Code;
        r.Mark = p.Mark;
        r.Path = parent->text(0);
        // The children already stored appear before the new ones, and loading them later would
        // otherwise be skipped because the node has children by then.
        LoadChildren(parent);
    }
    // Runs once per save, several times in continuous mode, and each run adds one item under the
    // same parent.
    TCatalogEditFrm::EditNode(r, [this, parent](RCatalog& added) {
        if (!TCatalogSet::Insert(added)) {
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                       QStringLiteral("\r\n添加失败: 上级分类已不存在, 请刷新后再试\t"));
            return false;
        }
        added.Path = added.Name;
        byParent_[added.PrtId].append(added);
        QTreeWidgetItem* under = parent ? parent : root_;
        under->addChild(makeNode(added));
        markExpandable(under);
        return true;
    });
    (parent ? parent : root_)->setExpanded(true);
}

void TCatalogTree::EditNode() {
    QTreeWidgetItem* item = currentItem();
    TCatalogNode* n = node(item);
    if (!n || item == root_) return;
    RCatalog r = n->record;
    // Used by the dialog only, to show the parent's text in its parent label.
    r.Path = item->parent() ? item->parent()->text(0) : QString();
    TCatalogEditFrm::EditNode(r, [this, item](RCatalog& changed) {
        if (!TCatalogSet::Update(changed)) {
            MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                       QStringLiteral("\r\n修改失败: 该分类已被删除, 请刷新后再试\t"));
            return false;
        }
        // The item is cast again through node(); its record, its text and the cached copy under
        // its parent all take the saved values.
        TCatalogNode* edited = node(item);
        changed.Path = changed.Name;
        edited->record = changed;
        edited->setText(0, NodeText(changed));
        for (RCatalog& c : byParent_[changed.PrtId])
            if (c.Id == changed.Id) c = changed;
        return true;
    });
}

void TCatalogTree::DeleteNode() {
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n请选择要删除的分类\t"));
        return;
    }
    if (HasChildren(item)) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok, QStringLiteral("\r\n该分类下有子类, 不能删除!\t"));
        return;
    }
    if (MessageBox(TMsgKind::Question, TMsgButtons::OkCancel,
                   QStringLiteral("\r\n确定要删除 %1 吗?").arg(item->text(0))) != TMsgResult::Ok)
        return;
    const RCatalog r = Record(item);
    // The root is no row: with an empty catalogue there is nothing to delete.
    if (item == root_) return;
    if (!TCatalogSet::Remove(r.Id, r.SlfId)) {
        MessageBox(TMsgKind::Warning, TMsgButtons::Ok,
                   QStringLiteral("\r\n删除失败: 该分类已不存在或其下已有子类, 请刷新后再试\t"));
        return;
    }
    // The cache is updated first, so markExpandable below sees whether the parent still has
    // children.
    forget(r);
    QTreeWidgetItem* parent = item->parent() ? item->parent() : invisibleRootItem();
    const int at = parent->indexOfChild(item);
    // Next selection: the previous sibling, else the next sibling, else the parent. Deleting the
    // first of three children selects the former second, which then becomes the first.
    QTreeWidgetItem* next = at > 0 ? parent->child(at - 1) : parent->child(at + 1);
    if (!next && item->parent()) next = item->parent();
    delete parent->takeChild(at);
    if (next) setCurrentItem(next);
    // A parent left without children loses its expand marker.
    if (parent != invisibleRootItem()) markExpandable(parent);
}
