#pragma once

#include "reports/engine/TReportDocument.h"

// The layout of a letter to a reader on A4: one data row fills one page. The default overdue
// notice: the library's name, the reader's name, code and department, a table of the overdue
// items (one line per item in each of the fields ItemCodes, ItemNames, DueDates, Days, Charges),
// the count and the total charge, and the library's name, address, postcode and telephone.
namespace rpt {

struct TNoticeLayout {
    static TReportDocument Generate(const QString& source = QStringLiteral("d0"));
};

}  // namespace rpt
