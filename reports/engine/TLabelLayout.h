#pragma once

#include "reports/engine/TReportDocument.h"

// The layout of a sheet of item labels: A4 label sheets of 3 columns and 8 rows (70 x 36 mm each,
// 4.5 mm above and below). One data row fills one row of labels: the fields Code1, Title1, Mark1
// for the left label, Code2.. for the middle and Code3.. for the right one. Each label shows the
// title, the item code as a Code 128 barcode with its text, and the call mark.
namespace rpt {

struct TLabelLayout {
    static constexpr int kColumns = 3;
    static constexpr int kRows = 8;
    static constexpr double kLabelWidth = 70;
    static constexpr double kLabelHeight = 36;
    static constexpr double kSheetMargin = 4.5;

    static TReportDocument Generate(const QString& source = QStringLiteral("d0"));
};

}  // namespace rpt
