#pragma once

#include <QString>
#include <vector>

#include "circulation/desk/RLoan.h"
#include "circulation/desk/TDeskSave.h"
#include "core/TZxClientDataSet.h"

class TField;

namespace desk {

// What a column of a desk list shows: the loan's own values, the item's (from RLoanItem) and
// those the desk works out.
enum class TDeskValue {
    LoanId,
    Mark,  // marked for return by scanning the item ("归还")
    LoanDate,
    Loanman,
    ReaderId,
    ItemId,
    Code,
    Name,
    Isbn,  // ISBN, or the journal's ISSN
    Author,
    Price,
    Appendix,
    Publisher,
    YearNo,
    DueDate,
    DayDone,  // the day of the return or the renewal
    Overdays,
    Overfund,
};

// One column of a desk list: field name, kind, text size, grid caption, whether the grid shows
// it, and the value it carries.
struct TDeskColumn {
    const char* Name;
    TFieldKind Kind;
    int Size;
    const char* Caption;  // nullptr: none
    bool Shown;
    TDeskValue Value;
};

// One list of the desk: its grid layout id and its columns in order.
struct TDeskListDecl {
    int Layout;
    std::vector<TDeskColumn> Columns;
};

// Everything in which the book and the journal lists of the loan, return and renew desks differ:
// their column names (kept as saved grid layouts know them), captions, sizes and layouts. The
// descriptions sit in TDeskKinds.cpp.
struct TDeskKind {
    TItemKind Kind;
    TDeskListDecl Loan;
    TDeskListDecl Return;
    TDeskListDecl Renew;
};
const TDeskKind& DeskKind(TItemKind kind);

}  // namespace desk

// An in-memory list of the desk for books or for journals, its columns taken from the kind's
// description; the loan, return and renew sets build on it.
class TDeskList : public TZxClientDataSet {
public:
    desk::TItemKind Kind() const { return kind_; }
    int Layout() const { return layout_; }
    // The column carrying the value; nullptr when this list has none.
    TField* Field(desk::TDeskValue value) const;
    QString FieldName(desk::TDeskValue value) const;

protected:
    TDeskList(desk::TItemKind kind, const desk::TDeskListDecl& decl, QObject* owner);
    // Appends a row (left in the insert state) with the item's cells filled.
    void AppendItem(const RLoanItem& item);
    // The item as the current row shows it (fields the list has no column for stay empty).
    RLoanItem ReadItem() const;

private:
    desk::TItemKind kind_;
    int layout_;
    const std::vector<desk::TDeskColumn>& columns_;
};
