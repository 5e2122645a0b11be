#pragma once

#include <functional>

#include "holdings/catalog/RCatalog.h"
#include "widgets/TaFrm.h"

class QCheckBox;
class QLabel;
class QToolBar;
class QAction;
class TCatalogTree;
class TzxEdit;

// The catalogue window "中图分类", in one of two modes:
// - tree mode: the tool bar "添加", "修改", "删除", "选择", "  退出  " over the catalogue tree;
//   "选择" (and a double click on a node without children) hands the node to the pick callback;
// - node dialog: the parent's text, the mark, name and note of one node, and for a new node the
//   tick box "连续添加模式", which keeps the dialog open for the next sibling after each save.
class TCatalogEditFrm : public TaFrm {
    Q_OBJECT
public:
    using TPick = std::function<bool(const RCatalog&)>;
    using TSave = std::function<bool(RCatalog&)>;

    // Tree mode; "选择" is enabled only with a pick callback.
    explicit TCatalogEditFrm(TPick pick, QWidget* parent = nullptr);
    // Node dialog over a copy of the record; save stores it (true: stored).
    TCatalogEditFrm(const RCatalog& record, TSave save, QWidget* parent = nullptr);
    ~TCatalogEditFrm() override;

    // Tree mode.
    TCatalogTree* Tree() const { return tree_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // Hands the selected node to the pick callback and closes with OK when it takes it.
    void PickSelected();

    // Node dialog.
    TzxEdit* MarkEdit() const { return mark_; }
    TzxEdit* NameEdit() const { return name_; }
    TzxEdit* NoteEdit() const { return note_; }
    QCheckBox* ContinuousBox() const { return continuous_; }
    QLabel* ParentLabel() const { return parentText_; }
    void Confirm();

    // Opens the catalogue window modally after checking the catalogue right (1001); with a pick
    // callback its "选择" hands the chosen node over. On an empty catalogue it first offers the
    // basic classes. True when it closed with OK (only a pick does).
    static bool Open(const TPick& pick = {}, QWidget* owner = nullptr);
    // Opens the node dialog modally; true when it closed with OK.
    static bool EditNode(const RCatalog& record, const TSave& save);

private:
    void offerStarterClasses();

    TPick pick_;
    TSave save_;
    RCatalog record_;
    TCatalogTree* tree_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    TzxEdit* mark_ = nullptr;
    TzxEdit* name_ = nullptr;
    TzxEdit* note_ = nullptr;
    QCheckBox* continuous_ = nullptr;
    QLabel* parentText_ = nullptr;
};
