/*
 * Builds the default overdue notice as a single data band laid out at fixed millimetre positions,
 * so each record prints as one letter page. The heading, the reader line and the body text come
 * first, then a table with one column of kLines numbered field cells per item property, then the
 * totals and the sender block at the foot.
 */
#include "reports/engine/TNoticeLayout.h"

namespace rpt {

TReportDocument TNoticeLayout::Generate(const QString& source) {
    TReportDocument doc;
    doc.page.SetPaper(QStringLiteral("A4"));
    doc.page.marginLeft = doc.page.marginRight = 20;
    doc.page.marginTop = doc.page.marginBottom = 20;
    doc.page.fontSize = 11;
    const double width = doc.page.PrintableWidth();

    TReportBand band;
    band.kind = BandKind::Data;
    band.source = source;
    // Taller than half the page, so that every letter starts a page of its own.
    band.height = doc.page.PrintableHeight() - 2;
    // Returns a reference into band.objects that stays valid only until the next append. Each
    // caller therefore sets the object's properties before calling text again.
    auto text = [&band](double x, double y, double w, double h, const QString& value) -> TReportObject& {
        TReportObject o;
        o.rect = QRectF(x, y, w, h);
        o.text = value;
        band.objects << o;
        return band.objects.last();
    };
    auto field = [&source](const char* name) {
        return QStringLiteral("[%1.%2]").arg(source, QLatin1String(name));
    };

    TReportObject& company = text(0, 0, width, 10, QStringLiteral("[u_Company]"));
    company.fontSize = 16;
    company.bold = true;
    company.hAlign = 1;
    TReportObject& title = text(0, 12, width, 9, QStringLiteral("超期还书通知"));
    title.fontSize = 14;
    title.bold = true;
    title.hAlign = 1;
    text(0, 28, width, 7,
         QStringLiteral("%1 (读者编号 %2, %3): %4")
             .arg(field("ReaderName"), field("ReaderCode"), field("ReaderDept"), field("Continued")));
    TReportObject& body =
        text(0, 36, width, 13,
             QStringLiteral("    您借阅的下列书刊已超过应还日期, 请尽快归还。逾期罚款按天累计, "
                            "截至 [Date] 如下:"));
    body.vAlign = 0;

    // The items: a ruled header and one ruled line per item.
    struct TColumn {
        const char* caption;
        const char* name;
        double width;
        int align;
    };
    // The name column takes whatever the printable width leaves after the other four columns,
    // which together take 106 mm.
    const TColumn columns[] = {{"书刊编号", "Code", 30, 0},
                               {"书刊名称", "Name", width - 30 - 28 - 22 - 26, 0},
                               {"应还日期", "Due", 28, 1},
                               {"逾期天数", "Days", 22, 2},
                               {"罚款(元)", "Charge", 26, 2}};
    // With 7 mm rows, the header sits at 52 mm and the fifteen item lines end at 52 + 16 × 7 = 164
    // mm.
    constexpr double top = 52, row = 7;
    double x = 0;
    for (const TColumn& c : columns) {
        TReportObject& head = text(x, top, c.width, row, QString::fromUtf8(c.caption));
        head.bold = true;
        head.hAlign = c.align;
        head.borders = BorderTop | BorderBottom;
        for (int n = 1; n <= kLines; ++n) {
            // Each cell binds a numbered field, for example [d0.Code1] for the first line with the
            // default source.
            TReportObject& cell =
                text(x, top + n * row, c.width, row,
                     QStringLiteral("[%1.%2%3]").arg(source).arg(QLatin1String(c.name)).arg(n));
            cell.hAlign = c.align;
            cell.wordWrap = false;
            cell.borders = BorderBottom;
            cell.borderWidth = 0.1;
        }
        x += c.width;
    }
    // The totals line follows the table after a 4 mm gap, at 168 mm, and the closing sentence sits
    // 8 mm lower.
    text(0, top + (kLines + 1) * row + 4, width, 7,
         QStringLiteral("共 %1 册, 至今逾期罚款合计 %2 元。").arg(field("ItemCount"), field("TotalCharge")));
    text(0, top + (kLines + 1) * row + 12, width, 7,
         QStringLiteral("    如已归还, 请不必理会本通知。谢谢合作!"));
    // The sender block sits at fixed positions from 222 mm down, whatever the number of items in a
    // letter.
    TReportObject& sender = text(0, 222, width, 7, QStringLiteral("[u_Company]"));
    sender.hAlign = 2;
    TReportObject& address =
        text(0, 229, width, 7, QStringLiteral("地址: [u_Address]  邮编: [u_Zip]  电话: [u_Tel]"));
    address.hAlign = 2;
    TReportObject& date = text(0, 236, width, 7, QStringLiteral("[Date]"));
    date.hAlign = 2;
    date.format = QStringLiteral("yyyy-MM-dd");
    doc.bands << band;
    return doc;
}

}  // namespace rpt
