/*
 * Generates a ready-made A4 layout of reader cards. It uses a single data band over source, one
 * card high, repeated kColumns across at the card's width, with cutting marks. Each card has a
 * coloured head with the company field, a title line, a framed photo, four text lines and a Code
 * 128 barcode. The photo, text lines and barcode are bound to fields of source.
 */
#include "reports/engine/TCardLayout.h"

namespace rpt {

TReportDocument TCardLayout::Generate(const QString& source) {
    TReportDocument doc;
    doc.page.SetPaper(QStringLiteral("A4"));
    // The block of cards centred on the sheet; the margins hold the cutting marks.
    doc.page.marginLeft = doc.page.marginRight = (doc.page.width - kColumns * kCardWidth) / 2;
    doc.page.marginTop = doc.page.marginBottom = (doc.page.height - kRows * kCardHeight) / 2;
    doc.page.fontSize = 8;

    TReportBand band;
    band.kind = BandKind::Data;
    band.source = source;
    band.height = kCardHeight;
    band.columns = kColumns;
    band.columnWidth = kCardWidth;
    band.cutMarks = true;
    const QColor ink(0x1f, 0x3c, 0x88);
    // The lambda appends to band.objects and returns a pointer to the new last entry. A later
    // append may reallocate the list, so each caller sets its extra fields right away.
    auto text = [&](const QRectF& rect, const QString& value, double size, bool bold = false) {
        TReportObject o;
        o.rect = rect;
        o.text = value;
        o.fontSize = size;
        o.bold = bold;
        o.wordWrap = false;
        o.padding = 0.5;
        band.objects << o;
        return &band.objects.last();
    };
    // The library's name on a coloured head, "读者证" under it.
    TReportObject* head = text(QRectF(0, 0, kCardWidth, 9), QStringLiteral("[u_Company]"), 11, true);
    head->fill = ink;
    head->color = Qt::white;
    head->hAlign = 1;
    TReportObject* title = text(QRectF(0, 9, kCardWidth, 5), QStringLiteral("读 者 证"), 8, true);
    title->color = ink;
    title->hAlign = 1;

    // The photo inside a thin frame, which stays as a neat empty frame for a reader without one.
    const QRectF photo(4, 15, 24, 32);
    TReportObject frame;
    frame.kind = ObjectKind::Rect;
    frame.rect = photo;
    frame.borderWidth = 0.25;
    frame.color = QColor(0x80, 0x80, 0x80);
    band.objects << frame;
    TReportObject picture;
    picture.kind = ObjectKind::Image;
    picture.rect = photo.adjusted(0.4, 0.4, -0.4, -0.4);
    // %1 puts the source name in front of each field, so source "Reader" gives "[Reader.Photo]".
    picture.text = QStringLiteral("[%1.Photo]").arg(source);
    band.objects << picture;

    // Text beside the photo starts at 31 mm, 3 mm right of the photo's edge at 28, and stops 3 mm
    // short of the card's right side.
    const double x = 31, w = kCardWidth - x - 3;
    text(QRectF(x, 14.5, w, 7), QStringLiteral("[%1.Name]").arg(source), 13, true);
    text(QRectF(x, 21.5, w, 4.5), QStringLiteral("类别: [%1.KindName]").arg(source), 8);
    text(QRectF(x, 26, w, 4.5), QStringLiteral("部门: [%1.Dept]").arg(source), 8);
    TReportObject* date = text(QRectF(x, 30.5, w, 4.5), QStringLiteral("登记: [%1.Adddate]").arg(source), 8);
    date->format = QStringLiteral("yyyy-MM-dd");

    TReportObject code;
    code.kind = ObjectKind::Barcode;
    code.barcode = Barcode::Code128;
    code.rect = QRectF(x, 36, w, 15);
    code.text = QStringLiteral("[%1.Code]").arg(source);
    band.objects << code;

    doc.bands << band;
    return doc;
}

}  // namespace rpt
