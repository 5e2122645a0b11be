// The one loan rule through the desk's own sets: the due date at loan and at renewal, the days
// overdue at return and the charge, whatever happens to the reader kind and the rates meanwhile.
#include <QTest>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskRenewSet.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

const QDate kLoanDay(2026, 3, 1);

// Fills a desk list with the reader's open book loans.
template <class Set, class Append>
void fill(Set& set, int readerId, Append append) {
    TBookLoanQuery query;
    loanquery::SetOpenLoansOf(query.Where(), readerId);
    query.Search();
    for (query.Query()->First(); !query.Query()->Eof(); query.Query()->Next())
        append(set, query.ReadCurrent());
}

}  // namespace

class LoanRuleTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Days are counted from the loan day. A renewal after -1 days means none; a rate below 0
    // leaves the book rate at 0.5, otherwise it is saved at another connection before the return.
    void rule_data() {
        QTest::addColumn<int>("loanDays");
        QTest::addColumn<int>("kindDaysLater");
        QTest::addColumn<int>("relet");
        QTest::addColumn<int>("renewAfter");
        QTest::addColumn<int>("returnAfter");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("overdays");
        QTest::addColumn<double>("charge");
        QTest::newRow("returned on the due day") << 14 << 14 << 7 << -1 << 14 << -1.0 << 14 << 0 << 0.0;
        QTest::newRow("a day late") << 14 << 14 << 7 << -1 << 15 << -1.0 << 14 << 1 << 0.5;
        QTest::newRow("kind period lengthened after the loan")
            << 14 << 30 << 7 << -1 << 20 << -1.0 << 14 << 6 << 3.0;
        QTest::newRow("kind period shortened after the loan")
            << 30 << 10 << 7 << -1 << 20 << -1.0 << 30 << 0 << 0.0;
        QTest::newRow("renewed on the day of the loan")
            << 30 << 30 << 15 << 0 << 30 << -1.0 << 30 << 0 << 0.0;
        QTest::newRow("renewed while overdue") << 14 << 14 << 7 << 20 << 25 << -1.0 << 27 << 0 << 0.0;
        QTest::newRow("renewed, then late") << 14 << 14 << 7 << 10 << 20 << -1.0 << 17 << 3 << 1.5;
        QTest::newRow("rate changed at another connection")
            << 14 << 14 << 7 << -1 << 18 << 1.2 << 14 << 4 << 4.8;
    }
    void rule() {
        QFETCH(int, loanDays);
        QFETCH(int, kindDaysLater);
        QFETCH(int, relet);
        QFETCH(int, renewAfter);
        QFETCH(int, returnAfter);
        QFETCH(double, rate);
        QFETCH(int, due);
        QFETCH(int, overdays);
        QFETCH(double, charge);
        CirculationFixture f;
        const int kind = f.AddKind(loanDays, relet);
        const int reader = f.AddReader("R1", kind);
        const int book = f.AddBook("B1");

        TDeskLoanSet loans(desk::TItemKind::Book);
        loans.AppendLoan(f.Book(book), f.Reader(reader), kLoanDay);
        QString message;
        QVERIFY2(desk::SaveLoanRows(desk::TItemKind::Book, loans.CollectLoans(), &message, *gDatabase),
                 qPrintable(message));
        gDatabase->ExecuteSql("update readerskind set BookDays=:D where Id=:Id",
                              {DBParam("D", kindDaysLater), DBParam("Id", kind)});
        if (renewAfter >= 0) {
            const QDate day = kLoanDay.addDays(renewAfter);
            TDeskRenewSet renews(desk::TItemKind::Book);
            fill(renews, reader, [&day](TDeskRenewSet& s, const RBookLoan& l) { s.AppendRenew(l, day); });
            QVERIFY2(desk::SaveRenewRows(desk::TItemKind::Book,
                                         renews.CollectRenews(day, f.Reader(reader).BookRelet), &message,
                                         *gDatabase),
                     qPrintable(message));
        }
        if (rate >= 0) {
            // Another workstation saves the rate; this one reads it once its copy is due for reading.
            TDatabase other;
            other.Open(f.db.ConnectionString());
            TKeyValue2 remote;
            remote.SetDatabase(&other);
            QVERIFY(remote.SetFloat(TKeyValue2::kBookFineRate, rate));
            QCOMPARE(loanrule::FineRate(desk::TItemKind::Book), 0.5);
            f.settings.Settings().MaxAgeMs = 0;
        }
        const QDate returnDay = kLoanDay.addDays(returnAfter);
        TDeskReturnSet returns(desk::TItemKind::Book);
        fill(returns, reader,
             [&returnDay](TDeskReturnSet& s, const RBookLoan& l) { s.AppendReturn(l, returnDay); });
        QCOMPARE(returns.DataSet()->RecordCount(), 1);
        QCOMPARE(desk::DateOf(returns.FieldByName("ShldReturnDate")), kLoanDay.addDays(due));
        QCOMPARE(returns.FieldByName("Overdays")->AsInteger(), overdays);
        QCOMPARE(returns.FieldByName("Overfund")->AsFloat(), charge);
    }
};

QObject* makeLoanRuleTests() {
    return new LoanRuleTests;
}

#include "tst_loanrule.moc"
