#include "circulation/TMoneyCheck.h"

#include <QHash>
#include <cmath>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

namespace moneycheck {

namespace {

// Sums below a cent apart are the same amount (the balances are floats added up over years).
constexpr double kCent = 0.005;

struct TSums {
    double a = 0;
    double b = 0;
    double c = 0;
};

// Rows of (key, up to three numbers) summed per key. The grouped reads of all loans group on
// "+column": on a plain column the file engine walks the column's index and fetches the millions
// of loan rows one by one in its order, ten times slower than reading the table once.
QHash<int, TSums> grouped(TDatabase& db, const QString& sql) {
    QHash<int, TSums> sums;
    TDataSet ds;
    db.Fetch(sql, {}, ds, false);
    const int columns = ds.FieldCount();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.Field(0)->IsNull()) continue;
        TSums& s = sums[ds.Field(0)->AsInteger()];
        if (columns > 1) s.a += ds.Field(1)->AsFloat();
        if (columns > 2) s.b += ds.Field(2)->AsFloat();
        if (columns > 3) s.c += ds.Field(3)->AsFloat();
    }
    return sums;
}

void compare(std::vector<RMoneyDiff>& out, const QString& kind, const TDataSet& row, const char* column,
             const char* caption, double expected) {
    const TField* f = row.FieldByName(QString::fromLatin1(column));
    const double stored = f->IsNull() ? 0.0 : f->AsFloat();
    if (std::fabs(stored - expected) < kCent) return;
    out.push_back({kind, row.FieldByName(QStringLiteral("Id"))->AsInteger(),
                   row.FieldByName(QStringLiteral("Code"))->AsString(),
                   row.FieldByName(QStringLiteral("Name"))->AsString(), QString::fromUtf8(caption), stored,
                   expected});
}

// The loans that were written off (few), to take out of the open loans counted per reader and
// item and to add to the readers' late loans.
struct TOffLoan {
    int readerId = 0;
    int bookId = 0;
    int jourId = 0;
    bool open = false;  // not returned: it would otherwise count as on loan
    bool late = false;  // returned late: already counted among the late loans
};

std::vector<TOffLoan> writtenOffLoans(TDatabase& db) {
    std::vector<TOffLoan> loans;
    TDataSet ds;
    db.Fetch(QStringLiteral("select ReaderId, BookId, JourId, ReturnDate, OverDays from loans where Id in "
                            "(select LoanId from writeoffs)"),
             {}, ds, false);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool returned = !ds.Field(3)->IsNull();
        loans.push_back({ds.Field(0)->AsInteger(), ds.Field(1)->AsInteger(), ds.Field(2)->AsInteger(),
                         !returned, returned && ds.Field(4)->AsInteger() > 0});
    }
    return loans;
}

void checkItems(TDatabase& db, bool book, const std::vector<TOffLoan>& offLoans,
                std::vector<RMoneyDiff>& out) {
    const QString table = book ? QStringLiteral("books") : QStringLiteral("journals");
    const QString key = book ? QStringLiteral("BookId") : QStringLiteral("JourId");
    const QString kind = book ? QStringLiteral("图书") : QStringLiteral("期刊");
    // Per item: all loans, and those not returned.
    QHash<int, TSums> loans = grouped(
        db,
        QStringLiteral("select +%1, count(*), sum(case when ReturnDate is null then 1 else 0 end) from loans "
                       "where not (+%1 is null) group by +%1")
            .arg(key));
    for (const TOffLoan& l : offLoans)
        if (l.open && (book ? l.bookId : l.jourId) != 0) loans[book ? l.bookId : l.jourId].b -= 1;
    const QHash<int, TSums> offs = grouped(
        db, QStringLiteral("select %1, count(*) from writeoffs where not (%1 is null) group by %1").arg(key));
    TDataSet items;
    db.Fetch(
        QStringLiteral("select Id, Code, Name, QtyLoan, QtyOff, TimesLoan from %1 order by Id").arg(table),
        {}, items, false);
    for (items.First(); !items.Eof(); items.Next()) {
        const int id = items.FieldByName(QStringLiteral("Id"))->AsInteger();
        const TSums l = loans.value(id);
        compare(out, kind, items, "QtyLoan", "在借数量", l.b);
        compare(out, kind, items, "QtyOff", "注销数量", offs.value(id).a);
        compare(out, kind, items, "TimesLoan", "借阅次数", l.a);
    }
}

}  // namespace

std::vector<RMoneyDiff> Run(TDatabase& db) {
    std::vector<RMoneyDiff> out;
    const QHash<int, TSums> charges =
        grouped(db, QStringLiteral("select ReaderId, sum(Charfund) from charges group by ReaderId"));
    // Fines paid from the deposit: dated, pay type 2. An overdue fine reaches its reader through
    // its loan, a write-off fine through the loan the write-off settled.
    const QHash<int, TSums> overdueFines = grouped(
        db,
        QStringLiteral("select l.ReaderId, sum(f.Finefund) from fines f left join loans l on l.Id=f.LoanId "
                       "where f.PaytypeId=2 and not (f.Finedate is null) and not (f.LoanId is null) group by "
                       "l.ReaderId"));
    const QHash<int, TSums> offFines = grouped(
        db, QStringLiteral("select l.ReaderId, sum(f.Finefund) from ((fines f left join writeoffs w on "
                           "w.Id=f.OffId) left join loans l on l.Id=w.LoanId) where f.PaytypeId=2 and not "
                           "(f.Finedate is null) and not (f.OffId is null) group by l.ReaderId"));
    // Per reader: all loans, those not returned and the late returns; then the written-off loans
    // are no longer on loan and count as late.
    QHash<int, TSums> loans = grouped(
        db,
        QStringLiteral("select +ReaderId, count(*), sum(case when ReturnDate is null then 1 else 0 end), "
                       "sum(case when not (ReturnDate is null) and OverDays>0 then 1 else 0 end) from loans "
                       "group by +ReaderId"));
    const std::vector<TOffLoan> offLoans = writtenOffLoans(db);
    for (const TOffLoan& l : offLoans) {
        TSums& s = loans[l.readerId];
        if (l.open) s.b -= 1;
        if (!l.late) s.c += 1;
    }
    TDataSet readers;
    db.Fetch(
        QStringLiteral("select Id, Code, Name, Deposit, Loaning, Loanall, Loanover from readers order by Id"),
        {}, readers, false);
    const QString kind = QStringLiteral("读者");
    for (readers.First(); !readers.Eof(); readers.Next()) {
        const int id = readers.FieldByName(QStringLiteral("Id"))->AsInteger();
        const double deposit = charges.value(id).a - overdueFines.value(id).a - offFines.value(id).a;
        compare(out, kind, readers, "Deposit", "押金余额", deposit);
        const TSums l = loans.value(id);
        compare(out, kind, readers, "Loaning", "在借数量", l.b);
        compare(out, kind, readers, "Loanall", "借阅总数", l.a);
        compare(out, kind, readers, "Loanover", "超期次数", l.c);
    }
    checkItems(db, true, offLoans, out);
    checkItems(db, false, offLoans, out);
    return out;
}

void AddColumns(TZxClientDataSet& table) {
    // Display widths in characters: the list fits a normal window.
    auto add = [&table](TFieldKind kind, const char* name, int width, int shown, const char* caption) {
        TField* f =
            table.AddFieldDef(kind, QString::fromLatin1(name), width, shown > 0, QString::fromUtf8(caption));
        f->DisplayWidth = shown;
    };
    add(TFieldKind::Text, "Kind", 10, 6, "类别");
    add(TFieldKind::Integer, "Id", 0, 0, "");
    add(TFieldKind::Text, "Code", 50, 14, "编号");
    add(TFieldKind::Text, "Name", 50, 24, "名称");
    add(TFieldKind::Text, "Item", 20, 10, "项目");
    add(TFieldKind::Float, "Stored", 0, 10, "记录值");
    add(TFieldKind::Float, "Expected", 0, 10, "应为");
    add(TFieldKind::Float, "Difference", 0, 10, "差额");
    table.CreateDataSet();
}

void Fill(TZxClientDataSet& table, const std::vector<RMoneyDiff>& diffs) {
    TDataSet* ds = table.DataSet();
    ds->DisableControls();
    ds->EmptyDataSet();
    for (const RMoneyDiff& d : diffs) {
        ds->Append();
        table.FieldByName(QStringLiteral("Kind"))->SetValue(d.Kind);
        table.FieldByName(QStringLiteral("Id"))->SetValue(d.Id);
        table.FieldByName(QStringLiteral("Code"))->SetValue(d.Code);
        table.FieldByName(QStringLiteral("Name"))->SetValue(d.Name);
        table.FieldByName(QStringLiteral("Item"))->SetValue(d.Item);
        table.FieldByName(QStringLiteral("Stored"))->SetValue(d.Stored);
        table.FieldByName(QStringLiteral("Expected"))->SetValue(d.Expected);
        table.FieldByName(QStringLiteral("Difference"))->SetValue(d.Stored - d.Expected);
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
}

}  // namespace moneycheck
