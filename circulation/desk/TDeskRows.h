#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "circulation/desk/RReturn.h"

class TDataSet;
class TField;

// Small helpers the desk's in-memory lists share.
namespace desk {

QVariant DateCell(const QDate& date);
QVariant MoneyCell(const std::optional<double>& value);
QDate DateOf(const TField* field);
std::optional<double> MoneyOf(const TField* field);
// The logged-in operator's login id; empty when nobody is logged in.
QString OperatorId();
// Visits every row in order, then puts the current row back where it was; views are not
// repainted meanwhile.
void ForEachRow(TDataSet* ds, const std::function<void()>& visit);

// Fills the overdue cells (Overdays, Overfund) of the row being appended: the days and the
// charge at the rate per day (rounded to the fen) when the item is overdue, empty otherwise.
void SetOverdue(TDataSet* ds, int overdueDays, double rate);
// Rows of a return list marked for return by scanning their item carry a mark in the column
// Returning ("归还").
bool HasMarks(TDataSet* ds);
// Whether the current row carries that mark.
bool IsMarked(const TDataSet* ds);
// Marks the first unmarked row whose column holds the id and makes it the current row; false
// when there is none.
bool MarkRow(TDataSet* ds, const QString& idColumn, int id);

// The sum of the Overfund column (of the marked rows only when markedOnly).
double TotalOverfund(TDataSet* ds, bool markedOnly);

}  // namespace desk
