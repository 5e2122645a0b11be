#pragma once

#include <QList>
#include <QString>
#include <memory>

class TDataSet;

// Barcode labels of books and journals, printed on A4 label sheets through the report engine
// (print group 1041, whose default layout is the 3 x 8 label sheet; it can be designed like any
// other layout).
struct RItemLabel {
    QString Code;
    QString Title;
    QString CallMark;
};

namespace itemlabels {

// The title cut to fit a label: at most maxUnits wide, counting an ideograph or other wide
// character as two units and any other character as one; a cut title ends with "…".
QString CutTitle(const QString& title, int maxUnits = 34);
// A call mark built from a class mark and a sequence number, joined by "/" (either alone when the
// other is empty).
QString CallMark(const QString& classNumber, const QString& bookNumber);

// The rows of a list a print takes: the chosen view rows that exist, in order; every row when none
// is chosen. Labels and reader cards both print from it.
QList<int> ChosenRows(const TDataSet* list, const QList<int>& rows);

// The labels of rows of a book or journal list: Code, Name, and as call mark the call number
// (Shou) or, without one, the class mark (CataMark) with the sequence number (Zhong) of books.
// rows are view rows; empty means every row.
QList<RItemLabel> FromRows(TDataSet* list, const QList<int>& rows = {});

// The sheet rows the label layout prints: one row per row of labels, with the fields Code1,
// Title1, Mark1, Code2, ... (titles already cut); the last row is filled up with empty labels.
std::unique_ptr<TDataSet> SheetRows(const QList<RItemLabel>& labels);

}  // namespace itemlabels

// The label command of the book and journal lists: the print window over the label group with
// the given labels (nothing happens for none). The print right applies.
void PrintItemLabels(const QList<RItemLabel>& labels);
// The same for rows of a list (view rows; empty: every row).
void PrintItemLabels(TDataSet* list, const QList<int>& rows = {});
