#pragma once

#include <functional>

#include "holdings/common/THoldingsEditors.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"
#include "holdings/items/THoldingForms.h"
#include "widgets/TaFrm.h"

class IHoldingList;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TDBGridcx;

// The book and journal pickers "选择" of the loan window: the kind's list over everything, the
// catalogue tree behind the tick "中图分类", a keyword box filtering the open rows as the operator
// types, "新添" for a title not yet catalogued, and the choose button handing the current title to
// the list object's pick callback.
class THoldingPickFrm : public TaFrm {
    Q_OBJECT
public:
    THoldingPickFrm(const holdingforms::TForms& forms, IHoldingList* list, QWidget* parent = nullptr);
    ~THoldingPickFrm() override;

    IHoldingList* List() const { return list_; }
    TDBGridcx* Grid() const { return grid_; }
    QLineEdit* KeywordEdit() const { return keyword_; }
    QCheckBox* TreeCheck() const { return treeCheck_; }
    QPushButton* ChooseButton() const { return choose_; }
    QPushButton* AddButton() const { return add_; }
    QWidget* TreePane() const { return treePane_; }

    void SelectNode(const QString& code);
    // "选择" / "确定" and a double click: the current title to the callback; closes when it agrees.
    void Choose();

    // The pickers, modal; true when a title was chosen (the callback returned true).
    static bool PickBook(const std::function<bool(const RBook&)>& onPick, QWidget* parent = nullptr);
    static bool PickJournal(const std::function<bool(const RJournal&)>& onPick, QWidget* parent = nullptr);

private:
    IHoldingList* list_;
    TDBGridcx* grid_;
    QLineEdit* keyword_;
    QCheckBox* treeCheck_;
    QPushButton* choose_;
    QPushButton* add_;
    QWidget* treePane_;
    holdingseditors::TCatalogPane tree_;
};
