#pragma once

#include "reports/engine/TReportDocument.h"

// The layout of a letter to a reader on A4: one data row fills one page. The default overdue
// notice: the library's name, the reader's name, code and department, a ruled table of up to
// kLines overdue items (fields Code<n>, Name<n>, Due<n>, Days<n>, Charge<n>), the count and the
// total charge, and the library's name, address, postcode and telephone.
namespace rpt {

struct TNoticeLayout {
    static constexpr int kLines = 15;
    static TReportDocument Generate(const QString& source = QStringLiteral("d0"));
};

}  // namespace rpt
