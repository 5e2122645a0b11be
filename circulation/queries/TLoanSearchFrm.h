#pragma once

#include <memory>

#include "circulation/queries/TLoanQueryParts.h"
#include "widgets/TaFrm.h"

class TLoanWhere;
class TzxDateTimePicker;
class TzxEdit;
class TzxRecordComboBox;

// The advanced search "高级查找" of the loan query window, for book or for journal loans: every
// criterion of the loan queries in one dialog. "查找" fills the dialog's own criteria and closes
// with OK.
class TLoanSearchFrm : public TaFrm {
    Q_OBJECT
public:
    TLoanSearchFrm(loanquery::TItem item, QWidget* parent = nullptr);
    ~TLoanSearchFrm() override;

    TLoanWhere* Where() const { return where_.get(); }
    // Resets the criteria and fills them from the fields.
    void FillWhere();

    // The dialog, modal; on "查找" its criteria replace those of into. True then.
    static bool Search(loanquery::TItem item, TLoanWhere* into, QWidget* parent = nullptr);

    TzxEdit* OverdaysFrom() const { return overdays1_; }
    TzxEdit* OverdaysTo() const { return overdays2_; }

private:
    loanquery::TItem item_;
    std::unique_ptr<TLoanWhere> where_;
    TzxDateTimePicker *loan1_, *loan2_, *renew1_, *renew2_, *due1_, *due2_, *return1_, *return2_;
    TzxEdit *code_, *name_, *isbn_, *price1_, *price2_, *readerCode_, *readerName_;
    TzxEdit *overdays1_, *overdays2_, *overfund1_, *overfund2_;
    TzxRecordComboBox *publisher_, *loanman_, *renewman_, *returnman_, *kind_, *dept_, *returned_, *off_;
};
