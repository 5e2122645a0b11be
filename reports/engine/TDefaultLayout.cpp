#include "reports/engine/TDefaultLayout.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <functional>

#include "core/TDataSet.h"
#include "reports/engine/TReportFonts.h"

namespace rpt {

namespace {

// Width of a text in character cells: characters outside ASCII take two.
int textCells(const QString& text) {
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 128 ? 1 : 2;
    return n;
}

// The widest text a cell of the column cannot break, over its first rows: a text column's longest
// run without a blank or an ideograph (codes, ISBNs, telephone numbers), any other column's whole
// value (dates, numbers). Measured in millimetres by the given measure.
double widestUnbroken(const TDataSet& ds, int column, bool text,
                      const std::function<double(const QString&)>& measure) {
    double widest = 0;
    const int rows = qMin(ds.RecordCount(), 200);
    for (int row = 0; row < rows; ++row) {
        // Amounts print with two decimals whatever the grid shows.
        const QString value = ds.Field(column)->Kind() == TFieldKind::Float && !ds.CellIsNull(row, column)
                                  ? QString::number(ds.CellValue(row, column).toDouble(), 'f', 2)
                                  : ds.CellText(row, column);
        if (!text) {
            widest = qMax(widest, measure(value));
            continue;
        }
        qsizetype start = 0;
        for (qsizetype i = 0; i <= value.size(); ++i) {
            if (i < value.size() && !value[i].isSpace() && value[i].unicode() < 0x2E80) continue;
            if (i > start) widest = qMax(widest, measure(value.mid(start, i - start)));
            start = i + 1;
        }
    }
    return widest;
}

QString literal(const QString& text) {
    return QString(text).replace(u'[', QStringLiteral("[["));
}

TReportObject cell(double x, double w, double h, const QString& text, double size) {
    TReportObject o;
    o.rect = QRectF(x, 0, w, h);
    o.text = text;
    o.fontSize = size;
    return o;
}

}  // namespace

bool TDefaultLayout::IsMoney(const TField& field) {
    if (field.Kind() != TFieldKind::Float) return false;
    static const QRegularExpression names(
        QStringLiteral("fund|fine|price|money|amount|charge|cost|deposit|fee|pay"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression captions(QStringLiteral("金额|罚款|押金|价格|单价|定价|费|款"));
    return field.DisplayFormat == QLatin1String("0.00") || names.match(field.FieldName()).hasMatch() ||
           captions.match(field.Caption()).hasMatch();
}

TReportDocument TDefaultLayout::Generate(const TDataSet& ds, const QString& title, const QString& source) {
    TReportDocument doc;
    QList<const TField*> fields;
    // Each column's text width at 9 points in millimetres: what its caption and values need
    // (natural) and what it can shrink to (least). Dates, numbers and codes do not break, so they
    // keep the width of their widest value; other texts wrap in their cell and may give up width
    // down to a few character cells; captions wrap.
    TReportObject probe;
    probe.fontSize = 9;
    const QFontMetricsF metrics(ReportFont(probe, doc.page));
    // With the room of one more character, as a cell's edges are not its text's.
    auto measure = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text + u'0') / kRefPerMm;
    };
    constexpr double cellMm = 1.9;  // a character cell at 9 points, half an ideograph with room
    QList<double> natural, least, unbrokenAt9;
    QList<bool> wraps;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField* f = ds.Field(i);
        if (!f->Visible || f->Kind() == TFieldKind::Blob) continue;
        fields << f;
        const double cells = qBound(4, qMax(f->DisplayWidth, textCells(f->Caption())), 40) * cellMm;
        const bool text = f->Kind() == TFieldKind::Text;
        const double unbroken = qMin(widestUnbroken(ds, i, text, measure), 60.0);
        natural << qMax(cells, unbroken);
        unbrokenAt9 << unbroken;
        wraps << text;
    }
    // What each column may shrink to when the wrapping texts keep at least the given cells.
    auto leastWith = [&](int textCells) {
        QList<double> out;
        for (int i = 0; i < natural.size(); ++i)
            out << qMax(qMin(natural[i], (wraps[i] ? textCells : 4) * cellMm), unbrokenAt9[i]);
        return out;
    };
    // A cell's width at a body font size: its text scaled from 9 points, with the padding.
    auto mm = [](double at9, double size) { return at9 * size / 9 + 2; };
    auto total = [&](const QList<double>& at9, double size) {
        double sum = 0;
        for (double w : at9)
            sum += mm(w, size);
        return sum;
    };

    // Landscape when the columns would have to shrink noticeably on a portrait page.
    if (total(natural, 9) > doc.page.PrintableWidth() * 1.15) doc.page.landscape = true;
    const double printable = doc.page.PrintableWidth();
    QList<double> widths;
    // The largest font, from 9 points down to 6.5, at which the columns fit at their natural
    // width, widened to the printable width; failing that, the largest at which the columns that
    // do not wrap fit and the wrapping texts share what is left in proportion to what they need.
    double bodySize = 9;
    while (bodySize > 6.5 && total(natural, bodySize) > printable)
        bodySize -= 0.5;
    if (total(natural, bodySize) <= printable) {
        const double scale = printable / total(natural, bodySize);
        for (double w : natural)
            widths << mm(w, bodySize) * scale;
    } else {
        // Wrapping texts keep four ideographs a line at the largest font that allows it, else
        // three, else two.
        for (int keep : {8, 6, 4}) {
            least = leastWith(keep);
            bodySize = 9;
            while (bodySize > 6.5 && total(least, bodySize) > printable)
                bodySize -= 0.5;
            if (total(least, bodySize) <= printable) break;
        }
        const double fixed = total(least, bodySize);
        double slack = 0;
        for (int i = 0; i < natural.size(); ++i)
            slack += mm(natural[i], bodySize) - mm(least[i], bodySize);
        const double spare = printable - fixed;
        for (int i = 0; i < natural.size(); ++i) {
            const double base = mm(least[i], bodySize);
            if (spare < 0)
                widths << base * printable / fixed;  // even the smallest font does not fit: squeeze all
            else
                widths << base + (slack > 0 ? spare * (mm(natural[i], bodySize) - base) / slack : 0);
        }
    }

    const double rowH = bodySize * 0.6 + 1.2;

    TReportBand titleBand;
    titleBand.kind = BandKind::ReportTitle;
    titleBand.height = 20;
    TReportObject company = cell(0, printable, 9, QStringLiteral("[u_Company]"), 16);
    company.bold = true;
    company.hAlign = 1;
    TReportObject heading = cell(0, printable, 7, literal(title), 12);
    heading.rect.moveTop(10);
    heading.hAlign = 1;
    titleBand.objects << company << heading;
    doc.bands << titleBand;

    TReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = rowH + 1;
    TReportBand data;
    data.kind = BandKind::Data;
    data.source = source;
    data.height = rowH;
    double x = 0;
    QList<int> moneyColumns;
    for (int i = 0; i < fields.size(); ++i) {
        const TField* f = fields[i];
        TReportObject caption = cell(x, widths[i], header.height, literal(f->Caption()), bodySize);
        caption.bold = true;
        caption.hAlign = 1;
        caption.borders = BorderAll;
        caption.fill = QColor(0xEE, 0xEE, 0xEE);
        caption.canGrow = true;
        caption.stretch = true;
        header.objects << caption;

        TReportObject value =
            cell(x, widths[i], rowH, QStringLiteral("[%1.%2]").arg(source, f->FieldName()), bodySize);
        value.borders = BorderAll;
        value.canGrow = true;
        value.stretch = true;
        switch (f->Kind()) {
            case TFieldKind::Integer:
            case TFieldKind::Float:
                value.hAlign = 2;
                break;
            case TFieldKind::DateTime:
            case TFieldKind::Boolean:
                value.hAlign = 1;
                break;
            default:
                break;
        }
        if (IsMoney(*f)) {
            value.format = QStringLiteral("0.00");
            moneyColumns << i;
        }
        data.objects << value;
        x += widths[i];
    }
    doc.bands << header << data;

    TReportBand summary;
    summary.kind = BandKind::Summary;
    summary.height = rowH + 1;
    const int firstMoney = moneyColumns.isEmpty() ? int(fields.size()) : moneyColumns.first();
    double countWidth = 0;
    for (int i = 0; i < firstMoney; ++i)
        countWidth += widths[i];
    if (countWidth <= 0)
        countWidth = printable;  // the first column holds money: the count goes on its own line
    TReportObject count =
        cell(0, countWidth, summary.height, QStringLiteral("合计: 共 [COUNT()] 条"), bodySize);
    count.bold = true;
    count.borders = BorderAll;
    summary.objects << count;
    double mx = 0;
    for (int i = 0; i < fields.size(); ++i) {
        if (moneyColumns.contains(i) && !(firstMoney == 0 && countWidth == printable)) {
            TReportObject sum =
                cell(mx, widths[i], summary.height,
                     QStringLiteral("[SUM(%1.%2)]").arg(source, fields[i]->FieldName()), bodySize);
            sum.format = QStringLiteral("0.00");
            sum.hAlign = 2;
            sum.bold = true;
            sum.borders = BorderAll;
            summary.objects << sum;
        }
        mx += widths[i];
    }
    doc.bands << summary;

    TReportBand footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 8;
    TReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.rect = QRectF(0, 1, printable, 0);
    rule.borderWidth = 0.3;
    const double third = printable / 3;
    TReportObject op = cell(0, third, 6, QStringLiteral("制表人: [u_Operator]"), 9);
    op.rect.moveTop(2);
    TReportObject pages = cell(third, third, 6, QStringLiteral("[Page] / [Pages]"), 9);
    pages.rect.moveTop(2);
    pages.hAlign = 1;
    TReportObject date = cell(2 * third, third, 6, QStringLiteral("打印日期: [Date]"), 9);
    date.rect.moveTop(2);
    date.hAlign = 2;
    date.format = QStringLiteral("yyyy-MM-dd");
    footer.objects << rule << op << pages << date;
    doc.bands << footer;
    return doc;
}

}  // namespace rpt
