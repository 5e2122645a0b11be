// The report engine without a database: expressions and formats, the layout document, pagination,
// aggregates, barcodes, the default layout and its PDF.
#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDataSet.h"
#include "reports/engine/TDefaultLayout.h"
#include "reports/engine/TReportExpr.h"
#include "reports/engine/TReportFonts.h"
#include "reports/engine/TReportLayouter.h"
#include "reports/engine/TReportPainter.h"
#include "tests/reports/ReportFixtures.h"
#include "tests/support/TestSupport.h"

using namespace rpt;
using reportfixtures::LoanList;

namespace {

// A text object at x, y with size w by h, in millimetres within its band, holding text with
// expressions in brackets.
TReportObject text(double x, double y, double w, double h, const QString& t) {
    TReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = t;
    return o;
}

// A band of the given kind and height holding the objects.
TReportBand band(BandKind kind, double height, QList<TReportObject> objects) {
    TReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = objects;
    return b;
}

// The ops of a page whose text starts with the prefix.
QList<TDrawOp> opsStarting(const TPreparedReport& r, int page, const QString& prefix) {
    // Only text ops count; lines, barcodes and images on the page are skipped.
    QList<TDrawOp> out;
    for (const TDrawOp& op : r.pages[size_t(page)].ops)
        if (op.object->kind == ObjectKind::Text && op.text.startsWith(prefix)) out << op;
    return out;
}

// Report data with the one data set, which expressions call d0, and the given variables as name
// and value pairs.
TReportData dataOf(TDataSet* ds, QList<QPair<QString, QString>> vars = {}) {
    TReportData d;
    d.dataSets << ds;
    d.variables = vars;
    return d;
}

}  // namespace

class ReportEngineTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each row gives a text with bracketed expressions, a format (empty for none) and the output
    // expected from row 2 of the loan list.
    void expressions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Row 2 of the loan list: Code B0002, Name 书名2, Fine 3.0, Qty 2, LoanDate 2026-01-03.
        QTest::newRow("field") << "书: [d0.Name]"
                               << ""
                               << "书: 书名2";
        // Both the data set name and the field name match regardless of case.
        QTest::newRow("field case-insensitive") << "[D0.name]"
                                                << ""
                                                << "书名2";
        // 3.0 * 2 + 1 = 7.
        QTest::newRow("arithmetic") << "[d0.Fine * 2 + 1]"
                                    << ""
                                    << "7";
        // (2 + 1) * 2 - 10 / 4 = 6 - 2.5 = 3.5.
        QTest::newRow("precedence and parens") << "[(d0.Qty + 1) * 2 - 10 / 4]"
                                               << ""
                                               << "3.5";
        QTest::newRow("unary minus") << "[-d0.Qty]"
                                     << ""
                                     << "-2";
        // Division by zero gives neither a value nor an error text.
        QTest::newRow("division by zero is empty") << "[d0.Fine / 0]"
                                                   << ""
                                                   << "";
        // + with text on one side joins, so Qty 2 becomes No.2.
        QTest::newRow("text joins") << "['No.' + d0.Qty]"
                                    << ""
                                    << "No.2";
        QTest::newRow("iif") << "[IIF(d0.Qty >= 2, '多', '少')]"
                             << ""
                             << "多";
        // An unknown field gives nothing, and the text around it stays.
        QTest::newRow("unknown field is empty") << "<[d0.Nothing]>"
                                                << ""
                                                << "<>";
        QTest::newRow("variable") << "[u_Company]"
                                  << ""
                                  << "澄谷图书馆";
        QTest::newRow("variable via u") << "[u.u_Company]"
                                        << ""
                                        << "澄谷图书馆";
        // Through u, a name that is no variable comes back as the name itself.
        QTest::newRow("u gives other names back") << "[u.Other]"
                                                  << ""
                                                  << "Other";
        QTest::newRow("space variable") << "[[[u_Tel]]"
                                        << ""
                                        << "[ ]";
        // An expression that does not parse is printed as written, brackets included.
        QTest::newRow("syntax error stays visible") << "x[d0.Fine *]"
                                                    << ""
                                                    << "x[d0.Fine *]";
        QTest::newRow("unclosed bracket is literal") << "a[b"
                                                     << ""
                                                     << "a[b";
        QTest::newRow("format 0.00") << "[d0.Fine]"
                                     << "0.00"
                                     << "3.00";
        // Groups every three digits and rounds to two decimals.
        QTest::newRow("format grouping") << "[1234567.891]"
                                         << "#,##0.00"
                                         << "1,234,567.89";
        QTest::newRow("format optional decimals") << "[2.50]"
                                                  << "0.##"
                                                  << "2.5";
        // With no decimals, 2.6 rounds to 3.
        QTest::newRow("format no decimals") << "[2.6]"
                                            << "0"
                                            << "3";
        // The minus sign goes before the literal text, not between the literal and the digits.
        QTest::newRow("format literal around") << "[-1234.5]"
                                               << "¥#,##0.00元"
                                               << "-¥1,234.50元";
        // -0.001 rounds to zero and prints without a sign.
        QTest::newRow("format zero not negative") << "[-0.001]"
                                                  << "0.00"
                                                  << "0.00";
        QTest::newRow("format date") << "[d0.LoanDate]"
                                     << "yyyy年MM月dd日"
                                     << "2026年01月03日";
        QTest::newRow("plain date") << "[d0.LoanDate]"
                                    << ""
                                    << "2026-01-03";
        // 3.0 / 4 = 0.75, printed without trailing zeros when no format is given.
        QTest::newRow("plain float") << "[d0.Fine / 4]"
                                     << ""
                                     << "0.75";
        // A variable holding the text 12 takes a number format and prints as 12.00.
        QTest::newRow("number text formatted") << "[u_Zip]"
                                               << "0.00"
                                               << "12.00";
    }
    void expressions() {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        auto ds = LoanList(5);
        // Selects row 2, whose values the data comments list.
        ds->SetRecNo(2);
        // Evaluated through the layouter's context: a title band on a one-page report.
        TReportDocument doc;
        TReportObject o = ::text(0, 0, 100, 6, text);
        o.format = format;
        doc.bands << band(BandKind::ReportTitle, 6, {o});
        // The report's variables here are u_Company, u_Tel holding a single space, and u_Zip
        // holding 12 as text.
        const TPreparedReport r = TReportLayouter::Prepare(
            doc, dataOf(ds.get(), {{"u_Company", "澄谷图书馆"}, {"u_Tel", " "}, {"u_Zip", "12"}}));
        QCOMPARE(r.PageCount(), 1);
        const QStringList texts = r.PageTexts(0);
        // value(0) gives an empty string when nothing was printed, which the rows expecting empty
        // output rely on.
        QCOMPARE(texts.value(0), expected);
    }

    // Paper, orientation, margins, text style, borders, format, grow and stretch, fill, a line, a
    // QR code and image bytes must all survive a write and a read.
    void documentRoundTripAndRejects() {
        TReportDocument doc;
        doc.page.SetPaper("B5");
        doc.page.landscape = true;
        doc.page.marginLeft = 15;
        TReportObject t = text(1, 2, 30, 6, "[d0.Name]");
        t.bold = true;
        t.borders = BorderLeft | BorderBottom;
        t.format = "0.00";
        t.canGrow = t.stretch = true;
        t.fill = QColor("#eeeeee");
        TReportObject line;
        line.kind = ObjectKind::Line;
        line.rect = QRectF(0, 1, 100, 0);
        TReportObject code;
        code.kind = ObjectKind::Barcode;
        code.barcode = Barcode::QrCode;
        code.rect = QRectF(0, 0, 20, 20);
        code.text = "[d0.Code]";
        TReportObject image;
        image.kind = ObjectKind::Image;
        image.rect = QRectF(0, 0, 10, 10);
        image.image = QByteArray("\x89PNG fake", 9);
        // Bands are put into printing order when read.
        doc.bands << band(BandKind::PageFooter, 8, {line}) << band(BandKind::Data, 6, {t, code, image});
        TReportBand group = band(BandKind::GroupHeader, 7, {});
        group.condition = "d0.Reader";
        doc.bands << group;
        // Sorting before writing puts doc into the order a read gives back, so the two documents
        // compare equal.
        doc.SortBands();
        TReportDocument back;
        QVERIFY(back.FromJson(doc.ToJson()));
        QCOMPARE(back.ToJson(), doc.ToJson());
        QVERIFY(back == doc);
        // The group header comes first, though it was added last.
        QCOMPARE(back.bands[0].kind, BandKind::GroupHeader);

        // Each of these must be refused: not JSON, an unknown version, an unknown band type, a
        // text object with nothing but its type, margins wider than the paper, and sizes far
        // beyond any paper.
        const QList<QByteArray> bad = {
            "not json", R"({"version":2,"bands":[]})", R"({"version":1,"bands":[{"type":"nonsense"}]})",
            R"({"version":1,"bands":[{"type":"data","objects":[{"type":"text"}]}]})",
            R"({"version":1,"page":{"paper":"A4","margins":[200,0,20,0]},"bands":[]})",
            // Sizes beyond any paper: a band of 1e9 mm once made 108 million pages.
            R"({"version":1,"bands":[{"type":"data","height":1e9}]})",
            R"({"version":1,"page":{"paper":"Custom","width":1e6,"height":297},"bands":[]})",
            R"({"version":1,"bands":[{"type":"data","objects":[{"type":"text","rect":[0,0,10,1e9]}]}]})",
            R"({"version":1,"bands":[{"type":"data","objects":[{"type":"text","rect":[0,0,10,5],"size":1e9}]}]})"};
        // A failed read must give a message and leave the document it read into exactly as it was.
        for (const QByteArray& b : bad) {
            TReportDocument kept = doc;
            QString error;
            QVERIFY2(!kept.FromJson(b, &error), b.constData());
            QVERIFY(!error.isEmpty());
            QVERIFY(kept == doc);
        }
    }

    // Page header on every page, footer at the bottom with "page / pages", every row once and in order,
    // no row running into the footer, page sums per page, the summary total over all.
    void paginationRepeatsHeaderAndKeepsFooterAtBottom() {
        // 100 rows. The checks below take each row's quantity as its number modulo 3 and its fine
        // as 1.5 times its number.
        auto ds = LoanList(100);
        TReportDocument doc;
        doc.bands << band(BandKind::ReportTitle, 20, {text(0, 0, 190, 20, "TITLE")})
                  << band(BandKind::PageHeader, 8, {text(0, 0, 190, 8, "HDR")})
                  << band(BandKind::Data, 10,
                          {text(0, 0, 100, 10, "ROW [d0.Code]"), text(100, 0, 50, 10, "[Row]")})
                  << band(BandKind::Summary, 8, {text(0, 0, 190, 8, "SUM [SUM(d0.Fine)] [COUNT()]")})
                  << band(BandKind::PageFooter, 10,
                          {text(0, 0, 100, 10, "PAGE [Page] / [Pages]"),
                           text(100, 0, 90, 10, "PSUM [SUM(d0.Qty)]")});
        const TPreparedReport r = TReportLayouter::Prepare(doc, dataOf(ds.get()));
        // The 297 mm page less the 10 mm bottom margin and the 10 mm footer band: footers start at
        // 277.
        const double footerTop = 297 - 10 - 10;
        // 277 - 10 printable-footer: first page 20 + 8 header, then rows of 10.
        QVERIFY(r.PageCount() >= 4);
        QStringList codes;
        for (int p = 0; p < r.PageCount(); ++p) {
            QCOMPARE(opsStarting(r, p, "TITLE").size(), p == 0 ? 1 : 0);
            const auto hdr = opsStarting(r, p, "HDR");
            QCOMPARE(hdr.size(), 1);
            // On page one the header sits under the 20 mm title, at 10 + 20 = 30; later pages
            // start it at the 10 mm top margin.
            QCOMPARE(hdr[0].rect.top(), p == 0 ? 30.0 : 10.0);
            const auto foot = opsStarting(r, p, "PAGE");
            QCOMPARE(foot.size(), 1);
            QCOMPARE(foot[0].rect.top(), footerTop);
            // [Pages] needs the final count, so every footer reads its own page number out of the
            // real total.
            QCOMPARE(r.PageTexts(p).filter("PAGE").value(0),
                     QStringLiteral("PAGE %1 / %2").arg(p + 1).arg(r.PageCount()));
            int qty = 0;
            for (const TDrawOp& op : opsStarting(r, p, "ROW ")) {
                QVERIFY(op.rect.bottom() <= footerTop + 1e-6);
                QVERIFY(op.rect.top() >= hdr[0].rect.bottom() - 1e-6);
                // mid(4) drops ROW and its space, leaving the code, such as B0042. mid(5) then
                // takes 0042, so the sum adds 42 % 3 = 0, that row's quantity.
                codes << op.text.mid(4);
                qty += op.text.mid(5).toInt() % 3;
            }
            // PSUM sums only the rows on its own page.
            QCOMPARE(r.PageTexts(p).filter("PSUM").value(0), QStringLiteral("PSUM %1").arg(qty));
        }
        // Every row is printed once and in order, B0000 to B0099.
        QCOMPARE(codes.size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(codes[i], QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')));
        // 1.5 * (0 + ... + 99) = 7425
        QCOMPARE(r.PageTexts(r.PageCount() - 1).filter("SUM ").value(0), QStringLiteral("SUM 7425 100"));
    }

    // Rows side by side in three columns, five rows to a page, the summary under the last row;
    // cutting marks only in the margins, at every edge of the cells on the page.
    void multiColumnRowsWithCutMarks() {
        // 25 cards at 3 to a row need 9 rows. At 50 mm and five rows to a page (250 of the 277
        // printable mm), that is 15 cards on page one and 10 on page two.
        auto ds = LoanList(25);
        TReportDocument doc;
        TReportBand cards = band(BandKind::Data, 50, {text(0, 0, 60, 10, "CARD [d0.Code]")});
        cards.columns = 3;
        cards.columnWidth = 60;
        cards.cutMarks = true;
        doc.bands << cards << band(BandKind::Summary, 8, {text(0, 0, 100, 8, "END")});
        // The layout is prepared from the document read back, so the column settings must survive
        // JSON.
        TReportDocument back;
        QVERIFY(back.FromJson(doc.ToJson()));
        QCOMPARE(back, doc);
        const TPreparedReport r = TReportLayouter::Prepare(back, dataOf(ds.get()));
        QCOMPARE(r.PageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            const auto placed = opsStarting(r, p, "CARD");
            QCOMPARE(placed.size(), p == 0 ? 15 : 10);
            for (int i = 0; i < placed.size(); ++i) {
                QCOMPARE(placed[i].text, QStringLiteral("CARD B%1").arg(p * 15 + i, 4, 10, QLatin1Char('0')));
                // Column i % 3 starts 60 mm right of the one before, from the 10 mm margin; row i
                // / 3 starts 50 mm below the one before.
                QCOMPARE(placed[i].rect.topLeft(), QPointF(10 + (i % 3) * 60, 10 + (i / 3) * 50));
            }
            int vertical = 0, horizontal = 0;
            for (const TDrawOp& op : r.pages[size_t(p)].ops) {
                if (op.object->kind != ObjectKind::Line) continue;
                const QRectF& m = op.rect;
                // A zero-width op is a vertical mark at a column edge. It must lie above the 10 mm
                // margin or below the last row: page one's rows end at 10 + 250, page two's four
                // rows at 10 + 200.
                if (m.width() == 0) {
                    ++vertical;
                    QVERIFY(m.bottom() <= 9 + 1e-6 || m.top() >= 10 + (p == 0 ? 250 : 200) + 1 - 1e-6);
                } else {
                    // Horizontal marks lie in the left margin or beyond the cells' right edge at
                    // 10 + 180 = 190 mm, plus 1 mm.
                    ++horizontal;
                    QVERIFY(m.right() <= 9 + 1e-6 || m.left() >= 191 - 1e-6);
                }
            }
            // Four column edges (10, 70, 130 and 190 mm), each marked at top and bottom.
            QCOMPARE(vertical, 2 * 4);
            // Each row edge is marked on both sides: page one's five rows have six edges, page
            // two's four rows have five.
            QCOMPARE(horizontal, 2 * (p == 0 ? 6 : 5));
        }
        // The summary starts under page two's fourth row.
        QCOMPARE(opsStarting(r, 1, "END").value(0).rect.top(), 10 + 4 * 50.0);
    }

    // A long text grows its row; the cells that stretch keep the row's lines; the next row follows.
    void growingRowStretchesItsCells() {
        auto ds = LoanList(3);
        TReportDocument doc;
        TReportObject grow =
            text(0, 0, 30, 6,
                 "[d0.Name][IIF(d0.Qty = 1, ' 一本很长很长的书名需要换行显示在多行里面才能放得下', '')]");
        grow.canGrow = true;
        grow.borders = BorderAll;
        TReportObject cell = text(30, 0, 20, 6, "[d0.Code]");
        cell.stretch = true;
        cell.borders = BorderAll;
        doc.bands << band(BandKind::Data, 6, {grow, cell});
        const TPreparedReport r = TReportLayouter::Prepare(doc, dataOf(ds.get()));
        const auto& ops = r.pages[0].ops;
        // Two ops per row for three rows, in row order, so ops[2] and ops[3] belong to row 1.
        QCOMPARE(int(ops.size()), 6);
        QCOMPARE(ops[0].rect.height(), 6.0);  // short name: design height
        QVERIFY2(ops[2].rect.height() > 10, qPrintable(QString::number(ops[2].rect.height())));
        QCOMPARE(ops[3].rect.height(), ops[2].rect.height());  // stretched to the tallest cell
        QCOMPARE(ops[4].rect.top(), ops[2].rect.bottom());     // next row below the grown one
    }

    // A row taller than a page continues on the next pages line by line: no line is cut or printed
    // twice, the row's other cells stay with its first part, stretched cells frame every part, and
    // the next row follows the last part.
    void rowTallerThanPageContinuesLineByLine() {
        auto ds = LoanList(3);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("第%1行").arg(i);
        TReportDocument doc;
        // Row 1 (quantity 1, code B0001) holds 200 lines; the other rows print 短.
        TReportObject big = text(0, 0, 100, 5, "[IIF(d0.Qty = 1, '" + lines.join('\n') + "', '短')]");
        big.canGrow = true;
        big.borders = BorderAll;
        TReportObject side = text(130, 0, 30, 5, "[d0.Reader]");  // centred in the whole row before
        side.stretch = true;
        side.borders = BorderAll;
        doc.bands << band(BandKind::PageHeader, 8, {text(0, 0, 190, 8, "HDR")})
                  << band(BandKind::Data, 5, {big, text(100, 0, 30, 5, "[d0.Code]"), side})
                  << band(BandKind::Summary, 6, {text(0, 0, 50, 6, "END")})
                  << band(BandKind::PageFooter, 6, {text(0, 0, 50, 6, "[Page]/[Pages]")});
        const TPreparedReport r = TReportLayouter::Prepare(doc, dataOf(ds.get()));
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.PageCount() >= 3 && r.PageCount() < 20);
        // The body runs from the 10 mm margin plus the 8 mm header down to the page height less
        // the 10 mm margin and the 6 mm footer.
        const double bodyTop = 18, bodyBottom = 297 - 10 - 6;
        QStringList printed;
        int firstPage = -1, lastPage = -1;
        double lastBottom = 0;
        for (int p = 0; p < r.PageCount(); ++p) {
            QCOMPARE(opsStarting(r, p, "HDR").size(), 1);
            const auto parts = opsStarting(r, p, "第");
            // Pages before the tall row starts, or after it ends, carry none of its lines.
            if (parts.isEmpty()) continue;
            if (firstPage < 0) firstPage = p;
            lastPage = p;
            for (const TDrawOp& op : parts) {
                // Each part is an op of its own with its own lines, not one tall op clipped to
                // each page.
                QVERIFY(op.clip.isEmpty());
                // The lines (inside the padding) lie between the page header and the footer.
                const QRectF lines = op.textRect.adjusted(0, big.padding, 0, -big.padding);
                QVERIFY(lines.top() >= bodyTop - 1e-6 && lines.bottom() <= bodyBottom + 1e-6);
                printed << op.text;
                // The last part's bottom; the next row must not start above it.
                lastBottom = op.rect.bottom();
            }
            // The stretched cell frames this part of the row.
            bool framed = false;
            // A stretched cell must span this page's part, from its first op to its last.
            for (const TDrawOp& op : r.pages[size_t(p)].ops)
                if (op.object->stretch && op.rect.top() <= parts[0].rect.top() + 1e-6 &&
                    op.rect.bottom() >= parts.last().rect.bottom() - 1e-6)
                    framed = true;
            QVERIFY(framed);
        }
        // Joined in page order, the parts give back exactly the 200 lines: none lost, cut in two
        // or repeated.
        QCOMPARE(printed.join('\n'), lines.join('\n'));
        QVERIFY(lastPage > firstPage);
        // The row's short cells print once, with its first part.
        for (const QString& cell : {QStringLiteral("B0001"), QStringLiteral("读者1")}) {
            for (int p = 0; p < r.PageCount(); ++p)
                QCOMPARE(opsStarting(r, p, cell).size(), p == firstPage ? 1 : 0);
        }
        // Row 2 follows on the page where the tall row ends.
        const auto next = opsStarting(r, lastPage, "B0002");
        QCOMPARE(next.size(), 1);
        QVERIFY(next[0].rect.top() >= lastBottom - 1e-6);
        QCOMPARE(opsStarting(r, r.PageCount() - 1, "END").size(), 1);
    }

    // Layouts that cannot print give a message and no pages, instead of "1 / 1" with no rows or
    // millions of pages.
    void layoutsThatCannotPrint_data() {
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("data");
        QTest::addColumn<QString>("message");
        // A 270 mm header and an 8 mm footer together exceed the 277 mm printable height.
        QTest::newRow("header and footer fill the page") << 270.0 << 8.0 << "占满了整页";
        // The message for this layout must contain this text.
        QTest::newRow("a data band a million pages tall") << 8.0 << 1e9 << "20000";
    }
    void layoutsThatCannotPrint() {
        QFETCH(double, header);
        QFETCH(double, data);
        QFETCH(QString, message);
        auto ds = LoanList(3);
        TReportDocument doc;
        doc.bands << band(BandKind::PageHeader, header, {text(0, 0, 190, 8, "HDR")})
                  << band(BandKind::Data, data, {text(0, 0, 50, 5, "[d0.Code]")})
                  << band(BandKind::PageFooter, 8, {text(0, 0, 50, 6, "[Page]/[Pages]")});
        const TPreparedReport r = TReportLayouter::Prepare(doc, dataOf(ds.get()));
        // No pages at all, only the message.
        QCOMPARE(r.PageCount(), 0);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
    }

    // A stored layout with an absurdly deep expression previews with a message in place of the
    // value; the parser and the evaluator never recurse past the limit.
    void deepExpressions_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("valid");
        // Each invalid row goes past the depth limit in a different way: nesting, a long chain of
        // +, repeated signs, or nested IIF.
        QTest::newRow("10,000 nested parentheses")
            << QString(10000, '(') + "1" + QString(10000, ')') << false;
        QTest::newRow("50,000 +1 terms") << "1" + QString("+1").repeated(50000) << false;
        QTest::newRow("10,000 signs") << QString(10000, '-') + "1" << false;
        QTest::newRow("2,000 nested IIF")
            << QString("IIF(1,").repeated(2000) + "1" + QString(",0)").repeated(2000) << false;
        // 100 parentheses around 2, plus a hundred +1 terms, gives 102 within the limit.
        QTest::newRow("deep but allowed")
            << QString(100, '(') + "2" + QString(100, ')') + QString("+1").repeated(100) << true;
    }
    void deepExpressions() {
        QFETCH(QString, expression);
        QFETCH(bool, valid);
        TReportDocument doc;
        // The same expression is both a group condition, on a band of height 0, and a text.
        TReportBand group = band(BandKind::GroupHeader, 0, {});
        group.condition = expression;
        doc.bands << group << band(BandKind::Data, 6, {text(0, 0, 100, 6, "[" + expression + "]")});
        TReportDocument stored;  // as a crafted layout arrives: through its stored form
        // The layout is prepared from its stored form, which must accept the deep expression when
        // read.
        QVERIFY(stored.FromJson(doc.ToJson()));
        auto ds = LoanList(2);
        const TPreparedReport r = TReportLayouter::Prepare(stored, dataOf(ds.get()));
        QCOMPARE(r.PageCount(), 1);
        if (valid) {
            QVERIFY(r.problems.isEmpty());
            // 102 once for each of the two rows.
            QCOMPARE(r.PageTexts(0), QStringList({"102", "102"}));
            return;
        }
        // One problem each, not one per row.
        QCOMPARE(r.problems.size(), 2);  // the group condition and the text
        for (const QString& p : r.problems)
            QVERIFY2(p.contains(QStringLiteral("表达式嵌套过深 (超过 %1 层)").arg(kMaxExprDepth)),
                     qPrintable(p));
        // The expression is printed shortened: it starts at its bracket, ends with an ellipsis,
        // and stays under 100 characters.
        const QString shown = r.PageTexts(0).value(0);
        QVERIFY(shown.startsWith("[") && shown.endsWith(QStringLiteral("…")) && shown.size() < 100);
    }

    // Unknown names, expressions that do not parse and barcode texts their symbology cannot encode
    // are named with their band and object by the check, and listed (once each) by the layout,
    // which still prints.
    void layoutProblems() {
        // Seven objects in band 0, numbered 0 to 6 in the order listed below.
        auto ds = LoanList(3);
        TReportObject ean;
        ean.kind = ObjectKind::Barcode;
        ean.barcode = Barcode::Ean13;
        ean.rect = QRectF(0, 8, 30, 10);
        ean.text = "[d0.Name]";  // Chinese names: no EAN-13
        // The fixed text abc cannot be EAN-13 whatever the row.
        TReportObject fixedEan = ean;
        fixedEan.text = "abc";
        // Code 128 can encode every row's code, so this object raises nothing.
        TReportObject code = ean;
        code.barcode = Barcode::Code128;
        code.text = "[d0.Code]";
        TReportDocument doc;
        doc.bands << band(BandKind::Data, 20,
                          {text(0, 0, 30, 6, "[d0.Nope]"), text(30, 0, 30, 6, "[d1.Code]"),
                           text(60, 0, 30, 6, "[NoSuchVar][Page][u.Any][u_Company][D0.code]"),
                           text(90, 0, 30, 6, "[d0.Fine *]"), ean, fixedEan, code});
        const TReportData data = dataOf(ds.get(), {{"u_Company", "澄谷"}});
        // Check looks at the layout, not the rows. Object 2 is reported only for NoSuchVar, since
        // [Page], [u.Any], [u_Company] and [D0.code] are accepted. Object 4 depends on each row's
        // name and is not reported.
        const QList<TLayoutProblem> problems = TReportLayouter::Check(doc, data);
        QList<int> objects;
        for (const TLayoutProblem& p : problems) {
            QCOMPARE(p.band, 0);
            objects << p.object;
        }
        QCOMPARE(objects, QList<int>({0, 1, 2, 3, 5}));
        const QStringList expected = {"未知的字段 d0.Nope", "没有数据源 d1", "未知的变量 NoSuchVar",
                                      "[d0.Fine *]", "\"abc\" 无法编码为 EAN-13"};
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(problems[i].message.contains(expected[i]), qPrintable(problems[i].message));

        // Prepare evaluates the rows, so it adds the EAN-13 failure of the first row's name,
        // listed once although all three rows fail.
        const TPreparedReport r = TReportLayouter::Prepare(doc, data);
        QCOMPARE(r.PageCount(), 1);
        QCOMPARE(r.problems.size(), 6);  // and the data barcode, once for all rows
        QVERIFY2(r.problems.last().contains(QStringLiteral("\"书名0\" 无法编码为 EAN-13")),
                 qPrintable(r.problems.last()));
    }

    // Group footers sum their group; headers print when the break value changes.
    void groupsAndScopedSums() {
        auto ds = LoanList(9);
        // Sorted by quantity, then by code, so each quantity forms one unbroken run.
        ds->SetSortText("Qty ASC,Code ASC");
        TReportDocument doc;
        TReportBand gh = band(BandKind::GroupHeader, 6, {text(0, 0, 50, 6, "G[d0.Qty]")});
        gh.condition = "d0.Qty";
        doc.bands << gh << band(BandKind::Data, 5, {text(0, 0, 50, 5, "[d0.Code]")})
                  << band(BandKind::GroupFooter, 6,
                          {text(0, 0, 80, 6, "F[SUM(d0.Fine)]/[COUNT()]/[MAX(d0.Code)]")})
                  << band(BandKind::Summary, 6, {text(0, 0, 80, 6, "T[SUM(d0.Fine)]/[AVG(d0.Qty)]")});
        // The total is 13.5 + 18 + 22.5 = 54, and the average quantity is (0·3 + 1·3 + 2·3) / 9 =
        // 1. MAX of the codes gives each group's last code.
        const TPreparedReport r = TReportLayouter::Prepare(doc, dataOf(ds.get()));
        // Qty 0: rows 0,3,6 (fines 0+4.5+9); Qty 1: 1,4,7 (1.5+6+10.5); Qty 2: 2,5,8 (3+7.5+12).
        QCOMPARE(r.PageTexts(0), QStringList({"G0", "B0000", "B0003", "B0006", "F13.5/3/B0006", "G1", "B0001",
                                              "B0004", "B0007", "F18/3/B0007", "G2", "B0002", "B0005",
                                              "B0008", "F22.5/3/B0008", "T54/1"}));
    }

    void barcodes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        // Code 128 takes letters and the hyphen.
        QTest::newRow("code128") << int(Barcode::Code128) << "B0001-ab" << true;
        // Twelve digits for EAN-13.
        QTest::newRow("ean13") << int(Barcode::Ean13) << "690123456789" << true;
        QTest::newRow("ean13 letters") << int(Barcode::Ean13) << "abc" << false;
        QTest::newRow("qr chinese") << int(Barcode::QrCode) << "澄谷图书馆 B0001" << true;
        // An empty text cannot be encoded.
        QTest::newRow("empty") << int(Barcode::Code128) << "" << false;
    }
    void barcodes() {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(bool, ok);
        // A white image on which the code is painted into a 280 by 180 rectangle.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QCOMPARE(PaintBarcode(p, QRectF(10, 10, 280, 180), Barcode(type), data), ok);
        p.end();
        // Every second pixel in each direction is sampled. More than 100 dark samples count as a
        // painted code, so a failed encode must leave the image nearly white.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        QCOMPARE(dark > 100, ok);
    }

    // The generated layout: landscape and scaled widths for a wide list; PDF text with the
    // library's name, title, captions, values, the money sum and "page / pages".
    void defaultLayoutPdf() {
        // 120 rows through the generated layout; its six visible columns fit portrait.
        auto ds = LoanList(120);
        TReportDocument doc = TDefaultLayout::Generate(*ds, "借阅记录查询日文长人金门");
        QVERIFY(!doc.page.landscape);
        const TReportBand& data = doc.bands[doc.BandsOf(BandKind::Data).first()];
        QCOMPARE(data.objects.size(), 6);
        QCOMPARE(data.objects.last().rect.right(), doc.page.PrintableWidth());
        // Fine counts as money, so it gets the two-decimal sum checked in the PDF; Qty does not.
        QVERIFY(TDefaultLayout::IsMoney(*ds->FieldByName("Fine")));
        QVERIFY(!TDefaultLayout::IsMoney(*ds->FieldByName("Qty")));

        const TPreparedReport r = TReportLayouter::Prepare(
            doc, dataOf(ds.get(), {{"u_Company", "澄谷市第一中学图书馆"}, {"u_Operator", "admin"}}));
        QVERIFY(r.PageCount() >= 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("list.pdf");
        QVERIFY(TReportPainter::ExportPdf(r, pdf));
        // The exact code points: ideographs whose glyph a radical shares (谷, 一, 日, 长, 门) are not
        // given back as the radicals.
        const QString t = reportfixtures::PdfText(pdf);
        // Code points from U+2E80 to U+31EF are refused except U+3000 to U+318F, which keeps CJK
        // punctuation and kana; the radical blocks fall inside the refused range.
        for (QChar c : t)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x31EF ||
                         (c.unicode() >= 0x3000 && c.unicode() < 0x3190),
                     qPrintable(QString::number(c.unicode(), 16)));
        // 10710.00 is the Fine total, 1.5 * (0 + ... + 119) = 1.5 * 7140. 178.50 is the last row's
        // fine, 1.5 * 119.
        for (const QString& want :
             {QStringLiteral("澄谷市第一中学图书馆"), QStringLiteral("借阅记录查询日文长人金门"),
              QStringLiteral("书名"), QStringLiteral("借书日期"), QStringLiteral("罚款"),
              QStringLiteral("书名117"), QStringLiteral("B0042"), QStringLiteral("2026-01-05"),
              QStringLiteral("制表人: admin"), QStringLiteral("共 120 条"), QStringLiteral("10710.00"),
              QStringLiteral("178.50")})
            QVERIFY2(t.contains(want), qPrintable(want));
        // The caption row repeats once per page.
        QCOMPARE(t.count(QStringLiteral("借书日期")), r.PageCount());  // header row on every page
        // "page / pages" (pdftotext may drop the spaces around the slash).
        for (int page = 1; page <= r.PageCount(); ++page)
            QVERIFY(t.contains(
                QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\b").arg(page).arg(r.PageCount()))));

        // The same report also exports as PNG pages: the first image is wider than 400 pixels, and
        // a file exists for the last page.
        QVERIFY(TReportPainter::ExportPng(r, dir.filePath("list.png"), 60));
        QVERIFY(QImage(dir.filePath("list.png")).width() > 400);
        QVERIFY(QFile::exists(TReportPainter::PngPageName(dir.filePath("list.png"), r.PageCount() - 1)));

        // Many columns: landscape, widths scaled to the printable width.
        TDataSet wide;
        // 14 visible columns, 12 wide each, plus a hidden one that must get no column.
        for (int i = 0; i < 14; ++i)
            wide.AddField(TFieldKind::Text, QStringLiteral("C%1").arg(i))->DisplayWidth = 12;
        wide.AddField(TFieldKind::Text, "Hidden")->Visible = false;
        wide.CreateDataSet();
        const TReportDocument w = TDefaultLayout::Generate(wide, "宽表");
        QVERIFY(w.page.landscape);
        const TReportBand& wd = w.bands[w.BandsOf(BandKind::Data).first()];
        QCOMPARE(wd.objects.size(), 14);
        QVERIFY(qAbs(wd.objects.last().rect.right() - w.page.PrintableWidth()) < 1e-6);
        // With no rows, the report still gives one page with a zero total.
        const TPreparedReport empty = TReportLayouter::Prepare(w, dataOf(&wide));
        QCOMPARE(empty.PageCount(), 1);
        QVERIFY(empty.PageTexts(0).contains("合计: 共 0 条"));
    }

    // A list too wide for the page: dates, amounts and texts that cannot break (codes, ISBNs,
    // telephone numbers) keep the width their values need at the font the layout chose; the
    // texts that wrap give up the rest.
    void defaultLayoutKeepsUnbrokenValuesWhole() {
        // One row with a date, an ISBN, a telephone number and an amount, followed by 20 wide name
        // columns that force landscape and scaling.
        TDataSet ds;
        ds.AddField(TFieldKind::DateTime, "Day");
        ds.AddField(TFieldKind::Text, "Isbn")->DisplayWidth = 6;
        ds.AddField(TFieldKind::Text, "Tel")->DisplayWidth = 6;
        ds.AddField(TFieldKind::Float, "Fine")->DisplayWidth = 8;
        for (int i = 0; i < 20; ++i)
            ds.AddField(TFieldKind::Text, QStringLiteral("Name%1").arg(i))->DisplayWidth = 30;
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("Day")->SetValue(QDateTime(QDate(2025, 12, 28), QTime(0, 0)));
        ds.FieldByName("Isbn")->SetValue(QStringLiteral("978-7-153-01754-8"));
        ds.FieldByName("Tel")->SetValue(QStringLiteral("13421985819"));
        ds.FieldByName("Fine")->SetValue(1234.5);
        for (int i = 0; i < 20; ++i)
            ds.FieldByName(QStringLiteral("Name%1").arg(i))
                ->SetValue(QStringLiteral("中国图书馆分类法第五版"));
        ds.Post();
        const TReportDocument doc = TDefaultLayout::Generate(ds, "宽表");
        QVERIFY(doc.page.landscape);
        const TReportBand& data = doc.bands[doc.BandsOf(BandKind::Data).first()];
        QVERIFY(qAbs(data.objects.last().rect.right() - doc.page.PrintableWidth()) < 1e-6);
        const QStringList whole{"2025-12-28", "978-7-153-01754-8", "13421985819", "1234.50"};
        for (int i = 0; i < whole.size(); ++i) {
            const TReportObject& o = data.objects[i];
            const QFontMetricsF metrics(ReportFont(o, doc.page));
            // The text's advance in the font's reference units, divided by kRefPerMm, gives
            // millimetres; the padding on both sides is added.
            const double needed = metrics.horizontalAdvance(whole[i]) / kRefPerMm + 2 * o.padding;
            QVERIFY2(o.rect.width() >= needed,
                     qPrintable(
                         QStringLiteral("%1: %2 mm < %3 mm").arg(whole[i]).arg(o.rect.width()).arg(needed)));
        }
    }
};

// Returns a new test object for the test runner.
QObject* makeReportEngineTests() {
    return new ReportEngineTests;
}

#include "tst_reportengine.moc"
