#pragma once

#include <QList>
#include <QString>

#include "reports/engine/TPreparedReport.h"
#include "reports/engine/TReportData.h"

// Turns a layout and its data into prepared pages. Data bands run over the view rows of their
// source (the rows a window shows, in its order and filter); the data set's current row is not
// moved. Growing text stretches a row to its tallest cell; page headers repeat, page footers sit at
// the bottom of every page, and a row taller than a page continues on the next pages line by line.
namespace rpt {

// One thing in a layout that cannot print as designed.
struct TLayoutProblem {
    int band = -1;    // index in the document's bands
    int object = -1;  // index in the band's objects; -1: the band itself (its group condition)
    QString message;  // says where and what, for the operator
};

// Reports longer than this are refused with a message rather than filling memory.
inline constexpr int kMaxReportPages = 20000;

class TReportLayouter {
public:
    static TPreparedReport Prepare(const TReportDocument& document, const TReportData& data);
    // Expressions that do not parse, names that no data source or variable answers, constant
    // barcode texts that their symbology cannot encode.
    static QList<TLayoutProblem> Check(const TReportDocument& document, const TReportData& data);
};

}  // namespace rpt
