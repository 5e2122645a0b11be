#pragma once

#include "widgets/TWinFrm.h"

class QLineEdit;
class QToolBar;
class TDBGridcx;
class TReaderList;

// The readers window "读者资料": the list tool bar, the keyword search and the advanced search over
// the readers list it owns, in a grid with layout 1008. The keyword search and the advanced search
// share one criteria record, so "刷新" repeats the last search made.
class TReaderListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TReaderListFrm(QWidget* owner = nullptr);
    ~TReaderListFrm() override;

    TReaderList* List() const { return list_; }
    TDBGridcx* Grid() const { return grid_; }
    QLineEdit* KeywordEdit() const { return keyword_; }
    QToolBar* ToolBar() const { return toolBar_; }

    // "搜索一下": all readers whose texts or kind name contain the keyword (all when empty).
    void SearchKeyword();
    // "高级...": the advanced search; searches when it closes with OK.
    void SearchAdvanced();

    // "打印读者证": the cards of the selected readers (the current one when none is selected), or of
    // every reader listed.
    void PrintCards(bool all);

    static TReaderListFrm* Open();

private:
    TReaderList* list_;
    TDBGridcx* grid_;
    QLineEdit* keyword_;
    QToolBar* toolBar_;
};
