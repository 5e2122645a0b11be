#pragma once

#include <QHash>
#include <QList>
#include <QTreeWidget>
#include <optional>

#include "holdings/catalog/RCatalog.h"
#include "holdings/catalog/TCatalogSet.h"

// The classification catalogue as a tree: a root "中图分类简表" (code "sys-all", meaning no
// restriction) and below it the nodes, loaded level by level as they are expanded; a node whose
// children are not loaded yet still shows its expand marker. Every node carries a copy of its
// record. Windows that filter by classification follow SelectionChanged and read the code.
class TCatalogTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCatalogTree(QWidget* parent = nullptr);
    ~TCatalogTree() override;

    // Reads every node, rebuilds the tree with the root and its children, and expands the root.
    void Reload();
    // Adds the children of the node (once; later calls do nothing).
    void LoadChildren(QTreeWidgetItem* node);
    // Selects the first loaded node, in tree order, whose code is the text; false when none has it.
    bool SelectByCode(const QString& code);
    // Reloads and selects again the node that was selected (top-level nodes and the root only
    // can be found again, as deeper levels are not loaded yet).
    void RefreshKeepSelection();

    QTreeWidgetItem* Root() const { return root_; }
    // The record of a node (the root's is RootRecord()); the selected node's, or none.
    static const RCatalog& Record(const QTreeWidgetItem* node);
    std::optional<RCatalog> SelectedRecord() const;
    // The selected node's code: "sys-all" for the root, empty when nothing is selected.
    QString SelectedCode() const;
    // The node text: mark and name written together.
    static QString NodeText(const RCatalog& r);
    // True when the node has child nodes, loaded or not.
    bool HasChildren(const QTreeWidgetItem* node) const;
    static RCatalog RootRecord();
    static const QString kRootCode;
    static const QString kRootName;

    // The catalogue window's commands. Add and edit open the node dialog; delete asks first.
    void AddNode();
    void EditNode();
    void DeleteNode();

    QSize sizeHint() const override;

signals:
    // The selection moved; the code of the selected node ("sys-all" for the root, empty for none).
    void SelectionChanged(const QString& code);

private:
    QTreeWidgetItem* makeNode(const RCatalog& r) const;
    void markExpandable(QTreeWidgetItem* node);
    void forget(const RCatalog& r);

    TCatalogSet set_;
    // The records of every node by parent SlfId, each list in SlfId order.
    QHash<int, QList<RCatalog>> byParent_;
    QTreeWidgetItem* root_ = nullptr;
    QIcon rootIcon_;
    QIcon nodeIcon_;
};
