#pragma once

#include <QString>

class TDataSet;

namespace rpt {

// Writes the data rows of a data set (not the page layout) as a real .xlsx workbook: row 1 the
// captions of the visible columns, then every row in view order. Numbers are written as numbers
// (with the column's number format), dates and times as dates (yyyy-mm-dd, with the time when it is
// not midnight), booleans as booleans, the rest as text. A text longer than a cell holds is cut and
// warning says so.
bool ExportRowsXlsx(const TDataSet& dataSet, const QString& fileName, QString* error = nullptr,
                    QString* warning = nullptr);

}  // namespace rpt
