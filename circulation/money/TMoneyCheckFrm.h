#pragma once

#include "widgets/TWinFrm.h"

class QLabel;
class TDBGridcx;
class TZxClientDataSet;

// The list of what does not add up ("账目核对"): each reader whose deposit or loan counters, and
// each book or journal whose counters, differ from the records behind them. Checks on opening
// and again on "重新核对".
class TMoneyCheckFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TMoneyCheckFrm(QWidget* owner = nullptr);
    ~TMoneyCheckFrm() override;

    TZxClientDataSet* Table() const { return table_; }
    QLabel* Summary() const { return summary_; }
    void Check();

    static TMoneyCheckFrm* Open();

private:
    TZxClientDataSet* table_;
    TDBGridcx* grid_;
    QLabel* summary_;
};
