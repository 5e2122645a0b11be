#pragma once

#include "circulation/queries/TQueryBar.h"
#include "widgets/TWinFrm.h"

class TDBGridcx;
class TFineQuery;
class TzxRecordComboBox;

// The fine management window "罚款管理": the fines of all kinds under a filter bar, opening on the
// fines still to be collected; "罚款" (or a double click) collects the current one.
class TFineQueryFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TFineQueryFrm(QWidget* owner = nullptr);
    ~TFineQueryFrm() override;

    TFineQuery* Query() const { return query_; }
    TDBGridcx* Grid() const { return grid_; }
    TQueryBar& Bar() { return bar_; }
    TzxRecordComboBox* PayTypeBox() const { return payType_; }

    // "查找": the criteria from the bar, then the search.
    void Find();
    void Reset();
    // "罚款": the collection window on the current fine (view only for a paid one).
    void Collect();
    void Print();

    static TFineQueryFrm* Open();

private:
    TFineQuery* query_;
    TDBGridcx* grid_;
    TQueryBar bar_;
    TzxRecordComboBox* payType_;
};
