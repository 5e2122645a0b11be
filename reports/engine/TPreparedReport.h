#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/engine/TReportDocument.h"

// The result of laying out a report: pages of drawing operations in millimetres, ready for the
// painter. Operations point to the objects of the document they came from (for fonts, borders and
// images), so the prepared report keeps its own copy of the document.
namespace rpt {

struct TDrawOp {
    const TReportObject* object = nullptr;
    QRectF rect;   // on the page, mm
    QString text;  // text objects: the evaluated text; barcodes: the data
    QRectF clip;   // a band split over pages paints only its part; empty: no clip
    // Text of a row split over pages: where this part's lines go (the rect keeps the cell's
    // borders and fill for the part of the row on this page); empty: the text fills rect.
    QRectF textRect;
    // Image objects bound to a field: the picture bytes of the row; empty: the embedded image.
    QByteArray image;
};

struct TPreparedPage {
    std::vector<TDrawOp> ops;
};

class TPreparedReport {
public:
    std::shared_ptr<const TReportDocument> document;
    std::vector<TPreparedPage> pages;
    // Set when the layout cannot be printed at all; there are no pages then, and the preview
    // shows this instead.
    QString error;
    // What should be mended in the layout (unknown fields, expressions that do not parse, barcode
    // texts their symbology cannot encode), each once; the report still prints.
    QStringList problems;

    int PageCount() const { return int(pages.size()); }
    const TReportPage& Page() const { return document->page; }
    // The texts of a page with [Pages] filled, in drawing order (for tests and searching).
    QStringList PageTexts(int page) const;
};

}  // namespace rpt
