#pragma once

#include "widgets/TWinFrm.h"

class IViewList;
class QToolBar;
class TDBGridcx;
class TRecordSet;

// The small list window of reader kinds ("读者类别") and publishers ("出版社"): the list object it
// owns in a grid with its layout, the list tool bar, double click to change a row, a status strip.
class TInfoListFrm : public TWinFrm {
    Q_OBJECT
public:
    enum Variant { vaReaderskinds, vaPublishers };

    explicit TInfoListFrm(Variant variant, QWidget* owner = nullptr);
    ~TInfoListFrm() override;

    IViewList* List() const { return list_; }
    TRecordSet* Set() const { return set_; }
    TDBGridcx* Grid() const { return grid_; }
    QToolBar* ToolBar() const { return toolBar_; }

    // Opens a new window of the variant (the actions' opener).
    static TInfoListFrm* Open(Variant variant);

private:
    IViewList* list_ = nullptr;
    TRecordSet* set_ = nullptr;
    TDBGridcx* grid_;
    QToolBar* toolBar_;
};
