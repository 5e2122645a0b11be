#pragma once

#include <QString>
#include <vector>

class TDatabase;
class TZxClientDataSet;

// One difference the money check found: what is stored and what the records behind it add up to.
struct RMoneyDiff {
    QString Kind;  // "读者", "图书" or "期刊"
    int Id = 0;
    QString Code;
    QString Name;
    QString Item;  // the stored column, by its caption: "押金余额", "在借数量", ...
    double Stored = 0;
    double Expected = 0;
};

// The check that the library's money and counters add up:
// - every reader's deposit equals the sum of the reader's top-ups minus the fines paid from the
//   deposit (overdue fines through their loan, write-off fines through the write-off's loan);
// - every reader's Loaning, Loanall and Loanover equal the open loans, all loans, and the late
//   returns plus written-off loans;
// - every book's and journal's QtyLoan, QtyOff and TimesLoan equal its open loans (not returned,
//   not written off), its write-offs and all its loans.
// Reads grouped counts and sums and compares in memory. The counts of all loans come from the
// reader's and items' loan indexes and the loans on loan from the index of open loans; only the
// late returns read the loan rows, once.
namespace moneycheck {

std::vector<RMoneyDiff> Run(TDatabase& db);
// The columns of the list window's table, filled with the differences.
void Fill(TZxClientDataSet& table, const std::vector<RMoneyDiff>& diffs);
void AddColumns(TZxClientDataSet& table);

}  // namespace moneycheck
