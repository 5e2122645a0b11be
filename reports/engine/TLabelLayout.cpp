/*
 * Builds a fixed A4 layout with one data band that prints a row of three labels for each record,
 * each label from that record's numbered fields. The side margins are zero because three 70 mm
 * labels exactly fill the 210 mm width of an A4 sheet.
 */
#include "reports/engine/TLabelLayout.h"

namespace rpt {

TReportDocument TLabelLayout::Generate(const QString& source) {
    TReportDocument doc;
    doc.page.SetPaper(QStringLiteral("A4"));
    doc.page.marginLeft = doc.page.marginRight = 0;
    doc.page.marginTop = doc.page.marginBottom = kSheetMargin;
    doc.page.fontSize = 9;

    TReportBand band;
    band.kind = BandKind::Data;
    band.source = source;
    band.height = kLabelHeight;
    // Each label keeps 4 mm clear on both sides, leaving 62 mm for its texts. The barcode is inset
    // another 4 mm, so it is 54 mm wide.
    const double inset = 4;
    const double inner = kLabelWidth - 2 * inset;
    for (int c = 0; c < kColumns; ++c) {
        const double x = c * kLabelWidth + inset;
        const QString n = QString::number(c + 1);
        TReportObject title;
        title.rect = QRectF(x, 2.5, inner, 6);
        title.text = QStringLiteral("[%1.Title%2]").arg(source, n);
        title.bold = true;
        title.wordWrap = false;
        title.hAlign = 1;
        title.padding = 0;
        band.objects << title;

        // Title 2.5 to 8.5 mm, barcode 9.5 to 26.5 mm, mark 27.5 to 33.5 mm: all fit inside the 36
        // mm label height.
        TReportObject code;
        code.kind = ObjectKind::Barcode;
        code.barcode = Barcode::Code128;
        code.rect = QRectF(x + 4, 9.5, inner - 8, 17);
        code.text = QStringLiteral("[%1.Code%2]").arg(source, n);
        band.objects << code;

        TReportObject mark;
        mark.rect = QRectF(x, 27.5, inner, 6);
        mark.text = QStringLiteral("[%1.Mark%2]").arg(source, n);
        mark.fontSize = 10;
        mark.bold = true;
        mark.wordWrap = false;
        mark.hAlign = 1;
        mark.padding = 0;
        band.objects << mark;
    }
    doc.bands << band;
    return doc;
}

}  // namespace rpt
