/*
 * Paints prepared report pages through a QPainter and exports them as PDF or PNG files. RenderPage
 * and PaintPages both end in PaintPage, which scales the painter from reference units (kRefPerMm
 * per millimetre) to device pixels and walks the page's draw ops in order, setting each op's clip
 * and a cached font before calling PaintObject. PaintObject picks the drawing by object kind, and
 * barcodes go through encodeBarcode, which BarcodeEncodable also uses to test data without drawing
 * it. ExportPdf first checks that the file can be written, then paints every page with QPdfWriter
 * and passes the finished file to TPdfTextLayer::MendFile.
 */
#include "reports/engine/TReportPainter.h"

#include <zint.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "reports/engine/TPdfTextLayer.h"
#include "reports/engine/TReportExpr.h"
#include "reports/engine/TReportFonts.h"

namespace rpt {

namespace {

// hAlign 1 centres and 2 right-aligns, and any other value is left. vAlign 0 is top, 2 is bottom,
// and any other value centres vertically.
int alignFlags(const TReportObject& o) {
    int f = o.hAlign == 1 ? Qt::AlignHCenter : (o.hAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    f |= o.vAlign == 0 ? Qt::AlignTop : (o.vAlign == 2 ? Qt::AlignBottom : Qt::AlignVCenter);
    if (o.wordWrap) f |= Qt::TextWordWrap;
    return f;
}

QPen linePen(const TReportObject& o) {
    QPen pen(o.color);
    // The width is held at 0.05 mm or more, so a zero or negative borderWidth still draws a
    // hairline, for example 0 becomes 0.05 * kRefPerMm.
    pen.setWidthF(qMax(0.05, o.borderWidth) * kRefPerMm);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Millimetres become reference units by scaling all four coordinates, and PaintPage's scale then
// maps reference units to device pixels.
QRectF ref(const QRectF& mm) {
    return QRectF(mm.x() * kRefPerMm, mm.y() * kRefPerMm, mm.width() * kRefPerMm, mm.height() * kRefPerMm);
}

void paintBorders(QPainter& p, const TReportObject& o, const QRectF& r) {
    if (!o.borders) return;
    p.setPen(linePen(o));
    // With all four borders set, the edges are drawn as one rectangle with no brush, so it is not
    // filled with whatever brush the painter still holds. Otherwise each set bit draws its own
    // edge.
    if (o.borders == BorderAll) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (o.borders & BorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.borders & BorderTop) p.drawLine(r.topLeft(), r.topRight());
    if (o.borders & BorderRight) p.drawLine(r.topRight(), r.bottomRight());
    if (o.borders & BorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

namespace {

// Encodes the data into a new symbol (with its vector picture when vector is true); null when the
// symbology cannot encode it, with zint's reason in why.
zint_symbol* encodeBarcode(Barcode type, const QString& data, bool vector, QString* why) {
    // The caller owns the returned symbol and must free it with ZBarcode_Delete. EAN-13 maps to
    // BARCODE_EANX, QR to BARCODE_QRCODE, and any other type to Code 128. Only the linear codes
    // show human-readable text.
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) return nullptr;
    symbol->symbology =
        type == Barcode::Ean13 ? BARCODE_EANX : (type == Barcode::QrCode ? BARCODE_QRCODE : BARCODE_CODE128);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = type == Barcode::QrCode ? 0 : 1;
    const QByteArray utf8 = data.toUtf8();
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.constData());
    const int err = vector ? ZBarcode_Encode_and_Buffer_Vector(symbol, bytes, int(utf8.size()), 0)
                           : ZBarcode_Encode(symbol, bytes, int(utf8.size()));
    // Results below ZINT_ERROR are warnings and are accepted. A vector request that yields no
    // vector counts as a failure. errtxt lives inside the symbol, so it is copied before the
    // symbol is deleted.
    if (err >= ZINT_ERROR || (vector && !symbol->vector)) {
        if (why) *why = QString::fromUtf8(symbol->errtxt);
        ZBarcode_Delete(symbol);
        return nullptr;
    }
    return symbol;
}

}  // namespace

QString BarcodeName(Barcode type) {
    switch (type) {
        case Barcode::Code128:
            return QStringLiteral("Code 128");
        case Barcode::Ean13:
            return QStringLiteral("EAN-13");
        case Barcode::QrCode:
            return QStringLiteral("QR");
    }
    // This is reached only for a value outside the listed enumerators, and gives an empty name.
    return QString();
}

bool BarcodeEncodable(Barcode type, const QString& data, QString* why) {
    // Empty data is refused here with a message of its own, before zint is asked.
    if (data.isEmpty()) {
        if (why) *why = QStringLiteral("条码内容为空");
        return false;
    }
    QString reason;
    // The data is encoded only as a test, without a vector picture, and the symbol is freed at
    // once.
    zint_symbol* symbol = encodeBarcode(type, data, false, &reason);
    if (!symbol) {
        if (why)
            *why = QStringLiteral("条码内容 \"%1\" 无法编码为 %2 (%3)")
                       .arg(Abbreviated(data), BarcodeName(type), reason);
        return false;
    }
    ZBarcode_Delete(symbol);
    return true;
}

bool PaintBarcode(QPainter& painter, const QRectF& rect, Barcode type, const QString& data) {
    // Empty data returns false, so PaintObject does not draw the red cross for an empty barcode
    // text.
    if (data.isEmpty() || rect.isEmpty()) return false;
    zint_symbol* symbol = encodeBarcode(type, data, true, nullptr);
    if (!symbol) return false;
    const zint_vector* v = symbol->vector;
    // Scale the symbol into the rectangle; QR codes keep their square shape.
    double sx = rect.width() / v->width, sy = rect.height() / v->height;
    double ox = rect.x(), oy = rect.y();
    if (type == Barcode::QrCode) {
        const double s = qMin(sx, sy);
        ox += (rect.width() - v->width * s) / 2;
        oy += (rect.height() - v->height * s) / 2;
        sx = sy = s;
    }
    // Pen, brush and font are changed below, and restore keeps those changes from reaching later
    // ops.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        painter.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
    // Each string is centred on s->x with width w, or with the full rect width when zint gives
    // none. Its box starts fsize above s->y, is 1.2 font sizes tall and is not clipped. The pixel
    // size is at least 1.
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        QFont f(QStringLiteral("Noto Sans Mono"));
        f.setPixelSize(qMax(1, int(s->fsize * sy)));
        painter.setFont(f);
        painter.setPen(Qt::black);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        const double w = s->width > 0 ? s->width * sx : rect.width();
        painter.drawText(QRectF(ox + s->x * sx - w / 2, oy + (s->y - s->fsize) * sy, w, s->fsize * sy * 1.2),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    }
    painter.restore();
    ZBarcode_Delete(symbol);
    return true;
}

// op.rect is in millimetres. Everything is drawn in reference units, and the caller's painter must
// already hold the text font.
void TReportPainter::PaintObject(QPainter& p, const TDrawOp& op, const QString& pages) {
    const TReportObject& o = *op.object;
    const QRectF r = ref(op.rect);
    switch (o.kind) {
        case ObjectKind::Text: {
            if (o.fill.isValid()) p.fillRect(r, o.fill);
            if (!op.text.isEmpty()) {
                p.setPen(o.color);
                const double pad = o.padding * kRefPerMm;
                QString text = op.text;
                // The page-count token becomes the caller's string, so the same op prints the
                // correct total on every page.
                if (text.contains(kPagesToken)) text.replace(kPagesToken, pages);
                // An op's own text rectangle, when it has one, replaces the object rectangle.
                // Padding then insets all four sides.
                const QRectF box = op.textRect.isEmpty() ? r : ref(op.textRect);
                p.drawText(box.adjusted(pad, pad, -pad, -pad), alignFlags(o), text);
            }
            // Borders are drawn after the fill and the text, so they lie on top.
            paintBorders(p, o, r);
            break;
        }
        case ObjectKind::Line:
            p.setPen(linePen(o));
            // A line runs along the longer side of its rectangle.
            if (r.width() >= r.height())
                p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            else
                p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            break;
        case ObjectKind::Rect:
            p.setPen(linePen(o));
            p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            // The fill brush is cleared so that later ops do not inherit it.
            p.setBrush(Qt::NoBrush);
            break;
        case ObjectKind::Image: {
            QImage image;
            // Image data carried by the op takes precedence over the object's stored image. If
            // loading fails, only the borders are drawn.
            if (image.loadFromData(op.image.isEmpty() ? o.image : op.image)) {
                // For example, a 400x200 image in a 100x100 rect scales to 100x50 and is centred
                // 25 units down.
                const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.x() + (r.width() - size.width()) / 2,
                                   r.y() + (r.height() - size.height()) / 2, size.width(), size.height()),
                            image);
            }
            paintBorders(p, o, r);
            break;
        }
        case ObjectKind::Barcode:
            // A text that cannot be encoded shows as a marked box, not as an empty space.
            if (!PaintBarcode(p, r, o.barcode, op.text) && !op.text.isEmpty()) {
                p.setPen(QPen(Qt::red, 0.3 * kRefPerMm));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                p.drawLine(r.topLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomLeft());
            }
            break;
    }
}

void TReportPainter::PaintPage(QPainter& p, const TPreparedReport& report, int page, double pxPerMm) {
    // A page outside 0..PageCount()-1 is ignored silently.
    if (page < 0 || page >= report.PageCount()) return;
    const TReportPage& setup = report.Page();
    const QString pages = QString::number(report.PageCount());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // For example, with pxPerMm 5.9 each reference unit becomes 5.9 / kRefPerMm device pixels.
    p.scale(pxPerMm / kRefPerMm, pxPerMm / kRefPerMm);
    // Fonts built once per object of the page, not once per cell.
    QHash<const TReportObject*, QFont> fonts;
    const TReportObject* lastFontObject = nullptr;
    for (const TDrawOp& op : report.pages[size_t(page)].ops) {
        const TReportObject& o = *op.object;
        const bool clipped = !op.clip.isEmpty();
        // The clip is nested inside the outer save, so it is dropped after this op alone.
        if (clipped) {
            p.save();
            p.setClipRect(ref(op.clip));
        }
        if (o.kind == ObjectKind::Text && !op.text.isEmpty() && lastFontObject != &o) {
            auto font = fonts.find(&o);
            if (font == fonts.end()) font = fonts.insert(&o, ReportFont(o, setup));
            p.setFont(*font);
            lastFontObject = &o;
        }
        PaintObject(p, op, pages);
        if (clipped) p.restore();
    }
    p.restore();
}

QImage TReportPainter::RenderPage(const TPreparedReport& report, int page, double dpi) {
    // For example, 150 dpi gives about 5.906 px/mm, so a 210 mm page is 1240 pixels wide.
    const double pxPerMm = dpi / 25.4;
    const TReportPage& setup = report.Page();
    // Each side is at least one pixel. RGB32 has no alpha channel, so the image is filled white as
    // paper.
    QImage image(qMax(1, qRound(setup.PageWidth() * pxPerMm)), qMax(1, qRound(setup.PageHeight() * pxPerMm)),
                 QImage::Format_RGB32);
    // For example, 150 dpi is about 5906 dots per metre, which keeps the resolution in the saved
    // file.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    PaintPage(p, report, page, pxPerMm);
    return image;
}

void TReportPainter::PaintPages(QPagedPaintDevice& device, const TPreparedReport& report, int first,
                                int last) {
    // The range is clamped to existing pages. If first > last, nothing is painted, but the device
    // is still opened by the painter.
    first = qMax(0, first);
    last = qMin(last, report.PageCount() - 1);
    QPainter p(&device);
    // Only the horizontal logical DPI is used, for both axes.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int page = first; page <= last; ++page) {
        // newPage comes between pages, never before the first one, which the device starts with.
        if (page > first) device.newPage();
        PaintPage(p, report, page, pxPerMm);
    }
}

QPageLayout ReportPageLayout(const TReportPage& setup) {
    // The page size comes from the report's millimetre width and height along with its paper id.
    // Zero margins put the device origin at the paper corner, where PaintPage expects it.
    return QPageLayout(QPageSize(QSizeF(setup.width, setup.height), QPageSize::Millimeter, setup.paper,
                                 QPageSize::FuzzyOrientationMatch),
                       setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool TReportPainter::ExportPdf(const TPreparedReport& report, const QString& fileName, QString* error) {
    {
        // QPdfWriter gives no error of its own for a file it cannot create.
        QFile probe(fileName);
        // The probe truncates the file and closes it at the end of the block, leaving it empty for
        // the writer.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error) *error = QStringLiteral("无法写入文件 %1").arg(fileName);
            return false;
        }
    }
    {
        // The file is complete once the writer is gone.
        QPdfWriter writer(fileName);
        writer.setCreator(QStringLiteral("澄谷图书管理系统"));
        // At 600 dpi, PaintPages paints at about 23.6 pixels per millimetre.
        writer.setResolution(600);
        writer.setPageLayout(ReportPageLayout(report.Page()));
        PaintPages(writer, report, 0, report.PageCount() - 1);
    }
    // An empty or missing file after writing counts as failure, with the same message as the
    // probe.
    if (!QFileInfo(fileName).exists() || QFileInfo(fileName).size() == 0) {
        if (error) *error = QStringLiteral("无法写入文件 %1").arg(fileName);
        return false;
    }
    // The text layer gives back the ideographs that share a glyph with a radical.
    QList<QFont> fonts;
    for (const TReportBand& band : report.document->bands)
        for (const TReportObject& o : band.objects)
            if (o.kind == ObjectKind::Text) fonts << ReportFont(o, report.Page());
    return TPdfTextLayer::MendFile(fileName, fonts, error);
}

QString TReportPainter::PngPageName(const QString& fileName, int page) {
    // Page 0 keeps the name unchanged. For example, "out/report.png" at page 2 becomes
    // "out/report_3.png", and a name without a suffix gets "png".
    if (page == 0) return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("_%1.").arg(page + 1) + suffix;
}

bool TReportPainter::ExportPng(const TPreparedReport& report, const QString& fileName, double dpi,
                               QString* error) {
    // Export stops at the first page that fails to save, and earlier pages stay written. A report
    // with no pages returns true and writes nothing.
    for (int page = 0; page < report.PageCount(); ++page) {
        const QString name = PngPageName(fileName, page);
        if (!RenderPage(report, page, dpi).save(name, "PNG")) {
            if (error) *error = QStringLiteral("无法写入文件 %1").arg(name);
            return false;
        }
    }
    return true;
}

}  // namespace rpt
