#pragma once

#include "reports/engine/TReportDocument.h"

// The layout of a sheet of reader cards: ID-1 cards (85.6 x 54 mm, the size of a bank card), two
// across and five down on A4, edge to edge with cutting marks in the margins. One data row is one
// card: the library's name, the photo (a neat empty frame without one), the name, kind,
// department, registration date and the reader code as a Code 128 barcode with its text. Fields:
// Code, Name, KindName, Dept, Adddate and Photo (picture bytes).
namespace rpt {

struct TCardLayout {
    static constexpr int kColumns = 2;
    static constexpr int kRows = 5;
    static constexpr double kCardWidth = 85.6;
    static constexpr double kCardHeight = 54;

    static TReportDocument Generate(const QString& source = QStringLiteral("d0"));
};

}  // namespace rpt
