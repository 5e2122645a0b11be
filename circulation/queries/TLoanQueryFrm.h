#pragma once

#include <array>
#include <memory>

#include "circulation/queries/TLoanQueryParts.h"
#include "widgets/TWinFrm.h"

class QCheckBox;
class QTabWidget;
class TBookLoanQuery;
class TDBGridcx;
class TDataSet;
class TJourLoanQuery;
class TLoanWhere;
class TzxDateTimePicker;
class TzxEdit;
class TzxLookupEdit;
class TzxRecordComboBox;

// The loan query window "借阅查询": a tab for book loans and one for journal loans, each with its
// grid; one quick filter bar searching the current tab, the advanced search, printing, and the
// overdue notices of the readers found.
class TLoanQueryFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TLoanQueryFrm(QWidget* owner = nullptr);
    ~TLoanQueryFrm() override;

    // A new window, maximised.
    static TLoanQueryFrm* Open();

    loanquery::TItem CurrentItem() const;
    void SetCurrentItem(loanquery::TItem item);
    TBookLoanQuery* BookQuery() const { return books_.get(); }
    TJourLoanQuery* JourQuery() const { return journals_.get(); }
    TLoanWhere* Where(loanquery::TItem item) const;
    TDataSet* Rows(loanquery::TItem item) const;
    TDBGridcx* Grid(loanquery::TItem item) const;

    // The buttons of the bar.
    void Search();
    void ResetBar();
    void SearchAdvanced();
    void Print();
    void PrintNotices();

    // The fields of the quick bar.
    TzxDateTimePicker* LoanDate1() const { return loanDate1_; }
    TzxDateTimePicker* LoanDate2() const { return loanDate2_; }
    TzxLookupEdit* ReaderEdit() const { return reader_; }
    TzxRecordComboBox* IsReturnBox() const { return isReturn_; }
    TzxRecordComboBox* IsWriteoffBox() const { return isWriteoff_; }
    TzxRecordComboBox* OverdaysBox() const { return overdays_; }
    TzxRecordComboBox* OverfundBox() const { return overfund_; }
    TzxEdit* CodeEdit() const { return code_; }
    QCheckBox* IsOverCheck() const { return isOver_; }
    TzxDateTimePicker* TodayBiz() const { return todayBiz_; }

private:
    void runSearch(loanquery::TItem item);

    std::unique_ptr<TBookLoanQuery> books_;
    std::unique_ptr<TJourLoanQuery> journals_;
    QTabWidget* tabs_;
    std::array<TDBGridcx*, 2> grids_{};
    TzxDateTimePicker* loanDate1_;
    TzxDateTimePicker* loanDate2_;
    TzxLookupEdit* reader_;
    TzxRecordComboBox* isReturn_;
    TzxRecordComboBox* isWriteoff_;
    TzxRecordComboBox* overdays_;
    TzxRecordComboBox* overfund_;
    TzxEdit* code_;
    QCheckBox* isOver_;
    TzxDateTimePicker* todayBiz_;
};
