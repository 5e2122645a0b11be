#pragma once

#include "holdings/common/THoldingsEditors.h"
#include "holdings/items/THoldingForms.h"
#include "widgets/TWinFrm.h"

class IHoldingList;
class QAction;
class QLineEdit;
class QToolBar;
class TDBGridcx;

// The book list "图书资料" and the journal list "期刊资料": the catalogue tree on the left (its node
// lists its subtree, the root everything), the tool bar, the keyword strip and the advanced search
// over the kind's list object, in the kind's grid layout.
class THoldingListFrm : public TWinFrm {
    Q_OBJECT
public:
    THoldingListFrm(const holdingforms::TForms& forms, QWidget* owner = nullptr);
    ~THoldingListFrm() override;

    IHoldingList* List() const { return list_; }
    TDBGridcx* Grid() const { return grid_; }
    QLineEdit* KeywordEdit() const { return keyword_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QWidget* TreePane() const { return treePane_; }
    // A tool bar command by its caption, or null.
    QAction* Command(const QString& caption) const;

    // A node of the tree selected: its subtree ("sys-all": everything), the selection cleared.
    void SelectNode(const QString& code);
    // "搜索一下": every title whose code, title, ISBN/ISSN, initials or author/editor contain the
    // keyword (all when empty), whatever node is selected.
    void SearchKeyword();
    // "查找" and "高级...": the advanced search; searches when it closes with OK.
    void SearchAdvanced();
    // "打印标签...": barcode labels of the selected rows, or of every listed row when none is
    // selected, through the label print group.
    void PrintLabels();

    static THoldingListFrm* OpenBooks();
    static THoldingListFrm* OpenJournals();

private:
    static THoldingListFrm* open(const holdingforms::TForms& forms);
    // Rereads the tree with its root selected (the first search), or searches everything
    // when no tree is installed.
    void reloadTree();
    const holdingforms::TForms& forms_;
    IHoldingList* list_;
    TDBGridcx* grid_;
    QLineEdit* keyword_;
    QToolBar* toolBar_;
    QWidget* treePane_;
    holdingseditors::TCatalogPane tree_;
};
