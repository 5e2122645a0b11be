// The shared input rules: amounts that are not numbers, out of bounds or finer than a fen,
// impossible and out-of-range dates, codes with blanks and control characters, texts wider than
// their column.
#include <QTest>
#include <cmath>
#include <limits>

#include "core/TInputRules.h"
#include "tests/support/TestSupport.h"

// Each private slot is run by QTest; a slot ending in _data supplies the rows for the slot of the
// same name, which reads them back with QFETCH.
class InputRulesTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Typed or pasted amounts on both money rules: a payment (top-up, fine) and a daily rate.
    void amounts_data() {
        // typed is the raw text, payment picks ParsePayment when true and ParseDailyRate when
        // false, ok is the expected verdict and stored the expected value, which is read only when
        // ok is true.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("stored");
        // Non-numbers, infinities and magnitudes far over any bound are refused, whether they are
        // written as words, with an exponent or as 400 plain digits.
        QTest::newRow("nan") << "nan" << true << false << 0.0;
        QTest::newRow("NaN rate") << "NaN" << false << false << 0.0;
        QTest::newRow("inf") << "inf" << true << false << 0.0;
        QTest::newRow("exponent") << "1e308" << true << false << 0.0;
        QTest::newRow("huge plain") << QString(400, u'9') << true << false << 0.0;
        QTest::newRow("minus one") << "-1" << true << false << 0.0;
        QTest::newRow("minus one rate") << "-1" << false << false << 0.0;
        // A payment must be at least one fen, so zero, empty text and 0.004 are refused, while a
        // daily rate accepts zero and a blank box and stores 0.
        QTest::newRow("zero payment") << "0" << true << false << 0.0;
        QTest::newRow("empty payment") << "" << true << false << 0.0;
        QTest::newRow("below a fen") << "0.004" << true << false << 0.0;
        QTest::newRow("zero rate") << "0" << false << true << 0.0;
        QTest::newRow("empty rate") << " " << false << true << 0.0;
        // Half a fen rounds up: 12.345 becomes 12.35 and 0.125 becomes 0.13, even though the
        // nearest double to 12.345 lies just below the half.
        QTest::newRow("half fen up") << "12.345" << true << true << 12.35;
        QTest::newRow("half fen rate") << "0.125" << false << true << 0.13;
        // Blanks around the number are trimmed before it is parsed.
        QTest::newRow("blanks") << " 50 " << true << true << 50.0;
        // Both bounds are inclusive: 100000 passes as a payment and 100 as a rate, and one fen
        // more fails on each.
        QTest::newRow("upper bound") << "100000" << true << true << 100000.0;
        QTest::newRow("over bound") << "100000.01" << true << false << 0.0;
        QTest::newRow("rate bound") << "100" << false << true << 100.0;
        QTest::newRow("rate over") << "100.01" << false << false << 0.0;
        // Trailing letters and digit-group commas make the whole text invalid; they are not
        // skipped.
        QTest::newRow("letters") << "12a" << true << false << 0.0;
        QTest::newRow("comma") << "1,000" << true << false << 0.0;
    }
    void amounts() {
        QFETCH(QString, typed);
        QFETCH(bool, payment);
        QFETCH(bool, ok);
        QFETCH(double, stored);
        // Each parser gets a label that ends in a colon, so the else branch can check that the
        // message drops it.
        const inputrules::TAmount a =
            payment ? inputrules::ParsePayment(typed, QStringLiteral("充值金额:"))
                    : inputrules::ParseDailyRate(typed, QStringLiteral("图书逾期罚款:"));
        QCOMPARE(a.Ok(), ok);
        if (ok) {
            // Only accepted rows compare the value; refused rows are judged by their message
            // alone.
            QCOMPARE(a.value, stored);
        } else {
            // The message names the field without its colon, and says what was typed.
            QVERIFY2(
                a.error.startsWith(payment ? QStringLiteral("充值金额 ") : QStringLiteral("图书逾期罚款 ")),
                qPrintable(a.error));
        }
    }

    // The same rules on values that arrive as numbers (a computed charge, an imported cell).
    void amountValues() {
        // Payment and DailyRate apply the same rules to doubles; 1e308 is finite but far over the
        // payment bound, so it fails here just as it does when typed.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QVERIFY(!inputrules::Payment(nan, QStringLiteral("罚款")).Ok());
        QVERIFY(!inputrules::Payment(inf, QStringLiteral("罚款")).Ok());
        QVERIFY(!inputrules::Payment(1e308, QStringLiteral("罚款")).Ok());
        QVERIFY(!inputrules::DailyRate(-0.5, QStringLiteral("罚款")).Ok());
        // 43.005 rounds up to 43.01, and for negatives RoundFen rounds the half away from zero:
        // -2.675 gives -2.68, not -2.67.
        QCOMPARE(inputrules::Payment(43.005, QStringLiteral("罚款")).value, 43.01);
        QCOMPARE(inputrules::RoundFen(-2.675), -2.68);
        // In doubles the sum carries error past the second decimal, and rounding to the fen is
        // expected to give 3.3.
        QCOMPARE(inputrules::RoundFen(1.1 + 2.2), 3.3);
        // NaN passes through RoundFen unchanged, so rejecting it is left to Payment and DailyRate.
        QVERIFY(std::isnan(inputrules::RoundFen(nan)));
    }

    void dates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        // A date is year-month-day with an optional hh:mm, one-digit months and days are accepted,
        // and the expected text adds seconds of 00.
        QTest::newRow("plain") << "2026-02-28"
                               << "2026-02-28 00:00:00";
        QTest::newRow("short digits") << "2026-3-5"
                                      << "2026-03-05 00:00:00";
        QTest::newRow("with time") << "2026-03-05 14:30"
                                   << "2026-03-05 14:30:00";
        // Impossible calendar dates are refused: February 30, February 29 of 2025 and month 13.
        // 2024-02-29 passes because 2024 is a leap year.
        QTest::newRow("february 30") << "2026-02-30"
                                     << "";
        QTest::newRow("not a leap year") << "2025-02-29"
                                         << "";
        QTest::newRow("leap year") << "2024-02-29"
                                   << "2024-02-29 00:00:00";
        QTest::newRow("month 13") << "2026-13-01"
                                  << "";
        // Hour 25 is refused, not rolled over into the next day.
        QTest::newRow("hour 25") << "2026-01-01 25:00"
                                 << "";
        // From these rows, accepted dates run from 1900-01-01 to 2100-12-31 inclusive; 1899, 9999
        // and a five-digit year all fall outside.
        QTest::newRow("year 9999") << "9999-12-31"
                                   << "";
        QTest::newRow("year 1899") << "1899-12-31"
                                   << "";
        QTest::newRow("first day") << "1900-01-01"
                                   << "1900-01-01 00:00:00";
        QTest::newRow("last day") << "2100-12-31"
                                  << "2100-12-31 00:00:00";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("five digit year") << "10000-01-30"
                                         << "";
    }
    void dates() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const inputrules::TDateValue d = inputrules::ParseDate(typed, QStringLiteral("借书日期:"));
        // An empty stored column means the row expects a refusal.
        QCOMPARE(d.Ok(), !stored.isEmpty());
        if (d.Ok())
            QCOMPARE(d.value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), stored);
        else
            QVERIFY2(d.error.startsWith(QStringLiteral("借书日期 ")), qPrintable(d.error));
        // An empty box is no date, not an error.
        QVERIFY(inputrules::ParseDate(QStringLiteral("  "), {}).Ok());
        // A blank box is Ok but holds an invalid QDateTime, so Ok() alone does not show that a
        // date was given.
        QVERIFY(!inputrules::ParseDate(QStringLiteral("  "), {}).value.isValid());
    }

    void texts() {
        QCOMPARE(inputrules::Code(QStringLiteral("  B001\t ")), QStringLiteral("B001"));
        QCOMPARE(inputrules::Code(QStringLiteral("R0\u200b01\r\n")), QStringLiteral("R001"));
        // SingleLine removes the newline and the 0x1b escape and joins the pieces without putting
        // a blank in their place.
        QCOMPARE(inputrules::SingleLine(QStringLiteral("红楼\n梦\x1b")), QStringLiteral("红楼梦"));
        // Blanks inside a name stay; only the control characters go.
        QCOMPARE(inputrules::SingleLine(QStringLiteral(" 张 三 ")), QStringLiteral(" 张 三 "));

        // Width looks up the size of a table's column; BOOKS and name still match, so both names
        // are matched in any case.
        QCOMPARE(inputrules::Width(QStringLiteral("books"), QStringLiteral("Belongs")), 250);
        QCOMPARE(inputrules::Width(QStringLiteral("BOOKS"), QStringLiteral("name")), 50);
        QCOMPARE(inputrules::Width(QStringLiteral("readerskind"), QStringLiteral("Name")), 30);
        // catalogs.Code gives the separate constant kUnsizedWidth, while books.Contents and
        // books.Price give 0, and the checks keep these two answers apart.
        QCOMPARE(inputrules::Width(QStringLiteral("catalogs"), QStringLiteral("Code")),
                 inputrules::kUnsizedWidth);
        QCOMPARE(inputrules::Width(QStringLiteral("books"), QStringLiteral("Contents")), 0);
        QCOMPARE(inputrules::Width(QStringLiteral("books"), QStringLiteral("Price")), 0);

        // Fifty copies of one character fill books.Name with no message; one more gives a message
        // that starts with the label and 太长 and quotes the limit 50.
        const QString fifty(50, u'书');
        QVERIFY(inputrules::CheckWidth(QStringLiteral("books"), QStringLiteral("Name"), fifty, {}).isEmpty());
        const QString error = inputrules::CheckWidth(QStringLiteral("books"), QStringLiteral("Name"),
                                                     fifty + u'x', QStringLiteral("图书名称:"));
        QVERIFY2(error.startsWith(QStringLiteral("图书名称 太长")) && error.contains(QStringLiteral("50")),
                 qPrintable(error));
        // FitWidth cuts the 51-character text to its first 50 and reports the cut through the flag
        // pointer, which the later call shows to be optional.
        bool cut = false;
        QCOMPARE(inputrules::FitWidth(QStringLiteral("books"), QStringLiteral("Name"), fifty + u'x', &cut),
                 fifty);
        QVERIFY(cut);
        // A character outside the basic plane is never cut in half.
        const QString wide = QString(49, u'a') + QString::fromUtf8("\xF0\x9F\x93\x9A");
        QCOMPARE(inputrules::FitWidth(QStringLiteral("books"), QStringLiteral("Name"), wide),
                 QString(49, u'a'));
    }
};

// Factory that gives the runner a new instance of this suite.
QObject* makeInputRulesTests() {
    return new InputRulesTests;
}

#include "tst_inputrules.moc"
