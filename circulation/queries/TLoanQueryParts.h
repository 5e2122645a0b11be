#pragma once

#include <QString>

class TDatabase;
class TDataSet;
class TLoanWhere;
class TSqlSet;
struct RLoanRow;

// What the book and the journal loan queries share: their columns, their conditions, the
// calculated columns and the reading of the loan and reader fields.
namespace loanquery {

enum class TItem { Book, Journal };

// Declares the query's columns in order, and the calculation of OverdaysCalc and LoanState.
void AddColumns(TSqlSet& set, TItem item);
// The condition text (it starts with " where ") of the criteria now set.
QString Condition(const TLoanWhere& where, TItem item, TDatabase& db);
// Loans in the order they were lent (by loan date, then by number) on every engine: the server
// engine would otherwise return them in whatever order its storage holds them.
inline const QString kLoanOrder = QStringLiteral(" order by l.LoanDate, l.Id");
// Grid widths that fit what the columns hold (dates, money, codes, names), instead of the wide
// default of query sets, so that a screen shows a row's loan, reader and item at once.
void FitDisplayWidths(TDataSet& ds);
// Criteria of a reader's open loans (not returned, not written off), as the desks list them.
void SetOpenLoansOf(TLoanWhere* where, int readerId);
void ReadLoanRow(const TDataSet& ds, RLoanRow* row);

}  // namespace loanquery
