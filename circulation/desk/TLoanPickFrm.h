#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "circulation/desk/RLoan.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "widgets/TaFrm.h"

class QPushButton;
class TBookLoanQuery;
class TDBGridcx;
class TJourLoanQuery;

// The loan picker "选择" of the write-off windows: the open loans (not returned, not written off)
// of one book or journal, or of every item when none is given. "确定" or a double click hands the
// current loan to the callback; the picker closes when the callback agrees.
class TLoanPickFrm : public TaFrm {
    Q_OBJECT
public:
    using TBookPick = std::function<bool(const RBookLoan&)>;
    using TJourPick = std::function<bool(const RJourLoan&)>;

    TLoanPickFrm(std::optional<int> bookId, TBookPick onPick, QWidget* parent = nullptr);
    TLoanPickFrm(std::optional<int> jourId, TJourPick onPick, QWidget* parent = nullptr);
    ~TLoanPickFrm() override;

    TDBGridcx* Grid() const { return grid_; }
    TDataSet* Rows() const;
    QPushButton* OkButton() const { return ok_; }
    // The current loan to the callback; closes with OK when it returns true. Nothing happens on
    // an empty list.
    void Choose();

    // The picker, modal; true when a loan was picked.
    static bool PickBookLoan(std::optional<int> bookId, TBookPick onPick, QWidget* parent = nullptr);
    static bool PickJourLoan(std::optional<int> jourId, TJourPick onPick, QWidget* parent = nullptr);

private:
    void build(loanquery::TItem item, TDataSet* rows);

    std::unique_ptr<TBookLoanQuery> books_;
    std::unique_ptr<TJourLoanQuery> journals_;
    TBookPick onBook_;
    TJourPick onJournal_;
    TDBGridcx* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
};
