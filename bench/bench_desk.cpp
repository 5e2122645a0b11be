// The circulation desk against the raw engine: a reader's open loans listed as the return and
// renew desks list them, a loan of five books and a return of five committed, and a simulated desk
// doing loan + return cycles (reader and book looked up by code, lent, listed, returned).
//
//   bench_desk SCALE SQLITE_FILE [PG_CONNECTION]
//
// The library is generated into the SQLite file when it holds none yet and into the PostgreSQL
// database when that has no books table. SQLite commits with synchronous=FULL here (durable).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchLibrary.h"
#include "circulation/desk/TDeskLoanSet.h"
#include "circulation/desk/TDeskLookup.h"
#include "circulation/desk/TDeskReturnSet.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TLoanQueryParts.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TEngine.h"
#include "holdings/readers/TReaderSet.h"

namespace {

// The reader's open book loans as the return desk builds its list.
int listOpenLoans(TDeskReturnSet& list, const RReader& reader) {
    list.DataSet()->EmptyDataSet();
    TBookLoanQuery loans;
    loanquery::SetOpenLoansOf(loans.Where(), reader.Id);
    loans.Search();
    for (loans.Query()->First(); !loans.Query()->Eof(); loans.Query()->Next())
        list.AppendReturn(loans.ReadCurrent());
    return list.DataSet()->RecordCount();
}

RReader readerById(int id) {
    RReader r;
    TReaderSet::FindByCodeOrPing(gDatabase
                                     ->Value(QStringLiteral("select Code from readers where Id=:Id"),
                                             {DBParam(QStringLiteral("Id"), id)})
                                     .toString(),
                                 &r);
    return r;
}

void run(const QString& engine, const QString& connection, double scale) {
    bench::OpenLibrary(engine, connection, scale);
    if (engine == QStringLiteral("SQLite")) gDatabase->ExecuteSql(QStringLiteral("pragma synchronous=FULL"));
    const int loanCount = gDatabase->Value(QStringLiteral("select count(*) from loans")).toInt();

    // A reader holding many items: the longest open list there is.
    const int busy =
        gDatabase
            ->Value(QStringLiteral("select ReaderId from loans where ReturnDate is null and BookId "
                                   "is not null group by ReaderId order by count(*) desc, ReaderId"))
            .toInt();
    const RReader holder = readerById(busy);
    TDeskReturnSet list(desk::TItemKind::Book);
    TBookLoanQuery probe;
    loanquery::SetOpenLoansOf(probe.Where(), holder.Id);
    const std::string raw = gDatabase->Engine()->Translate(probe.SearchSql()).toStdString();
    std::vector<double> ours, theirs;
    int rows = 0;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        rows = listOpenLoans(list, holder);
        ours.push_back(bench::Ms(t));
        bench::RawColumns cols;
        t.start();
        bench::RawRead(*gDatabase, raw, cols);
        theirs.push_back(bench::Ms(t));
    }
    std::printf(
        "%-10s %d loans; a reader's open loans listed (%d rows): ours %.2f ms, raw %.2f ms  (target <= 5 "
        "ms)\n",
        qPrintable(engine), loanCount, rows, bench::Median(ours), bench::Median(theirs));

    // Five books on the shelf lent to a reader holding nothing, then returned: each one click.
    const int idle =
        gDatabase
            ->Value(QStringLiteral("select min(Id) from readers r where not exists (select 1 from "
                                   "loans l where l.ReaderId=r.Id and l.ReturnDate is null)"))
            .toInt();
    const RReader reader = readerById(idle);
    TDataSet shelf;
    gDatabase->Fetch(QStringLiteral("select Id, Code from books where QtyLib>=2 order by Id"), {}, shelf,
                     false);
    std::vector<double> lends, returns;
    QString message;
    int shelfRow = 0;
    auto nextBook = [&](RLoanItem* book) {
        shelf.SetRecNo(shelfRow++ % shelf.RecordCount());
        return desk::FindBook(shelf.Field(1)->AsString(), book, *gDatabase);
    };
    for (int i = 0; i < 21; ++i) {
        TDeskLoanSet pending(desk::TItemKind::Book);
        for (int k = 0; k < 5; ++k) {
            RLoanItem book;
            nextBook(&book);
            pending.AppendLoan(book, reader, QDate::currentDate());
        }
        QElapsedTimer t;
        t.start();
        if (!desk::SaveLoanRows(desk::TItemKind::Book, pending.CollectLoans(), &message, *gDatabase))
            std::printf("lend: %s\n", qPrintable(message));
        lends.push_back(bench::Ms(t));
        listOpenLoans(list, reader);
        const RBookReturns back = list.CollectReturns();
        t.start();
        if (!desk::SaveReturnRows(desk::TItemKind::Book, back, &message, *gDatabase))
            std::printf("return: %s\n", qPrintable(message));
        returns.push_back(bench::Ms(t));
    }
    std::printf(
        "%-10s loan of 5 committed %.2f ms, return of 5 committed %.2f ms (medians of 21)  (target <= 20 "
        "ms)\n",
        qPrintable(engine), bench::Median(lends), bench::Median(returns));

    // Return by scanning: one item of five a reader holds, found by its code, its holder and the
    // holder's loans listed, the loan marked and returned alone; the rest returned afterwards.
    std::vector<double> scans;
    for (int i = 0; i < 21; ++i) {
        TDeskLoanSet pending(desk::TItemKind::Book);
        QStringList codes;
        for (int k = 0; k < 5; ++k) {
            RLoanItem book;
            nextBook(&book);
            codes << book.Code;
            pending.AppendLoan(book, reader, QDate::currentDate());
        }
        if (!desk::SaveLoanRows(desk::TItemKind::Book, pending.CollectLoans(), &message, *gDatabase))
            std::printf("lend: %s\n", qPrintable(message));
        QElapsedTimer t;
        t.start();
        RLoanItem item;
        desk::FindBook(codes[2], &item, *gDatabase);
        const QStringList holders = desk::HoldersOf(desk::TItemKind::Book, item.Id);
        RReader r;
        TReaderSet::FindByCodeOrPing(holders.contains(reader.Code) ? reader.Code : holders.value(0), &r);
        listOpenLoans(list, r);
        list.Mark(item.Id);
        if (!desk::SaveReturnRows(desk::TItemKind::Book,
                                  list.CollectReturns(ptNone, QString(), QDate::currentDate(), true),
                                  &message, *gDatabase))
            std::printf("scan return: %s\n", qPrintable(message));
        scans.push_back(bench::Ms(t));
        listOpenLoans(list, reader);
        desk::SaveReturnRows(desk::TItemKind::Book, list.CollectReturns(), &message, *gDatabase);
    }
    std::printf(
        "%-10s return by scanning one item of 5, scan to commit %.2f ms (median of 21)  (target <= 20 ms)\n",
        qPrintable(engine), bench::Median(scans));

    // The desk: reader typed, a book scanned, lent; the reader again, the list, returned.
    const int cycles = 1000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < cycles; ++i) {
        RReader r;
        TReaderSet::FindByCodeOrPing(reader.Code, &r);
        TDeskLoanSet pending(desk::TItemKind::Book);
        RLoanItem book;
        nextBook(&book);
        pending.AppendLoan(book, r, QDate::currentDate());
        desk::SaveLoanRows(desk::TItemKind::Book, pending.CollectLoans(), &message, *gDatabase);
        TReaderSet::FindByCodeOrPing(reader.Code, &r);
        listOpenLoans(list, r);
        desk::SaveReturnRows(desk::TItemKind::Book, list.CollectReturns(), &message, *gDatabase);
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf(
        "%-10s simulated desk: %d loan + return cycles in %.1f s, %.0f items per second  (aim > 100)\n",
        qPrintable(engine), cycles, seconds, 2 * cycles / seconds);
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::RunOnEngines(argc, argv, "bench_desk", run);
}
