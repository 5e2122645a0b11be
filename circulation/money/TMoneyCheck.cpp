#include "circulation/money/TMoneyCheck.h"

#include <QHash>
#include <cmath>

#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

namespace moneycheck {

namespace {

// Sums below a cent apart are the same amount (the balances are floats added up over years).
constexpr double kCent = 0.005;

// Per key (a reader, book or journal id): the sum of a grouped statement's second column.
using TSumById = QHash<int, double>;

// Rows of (key, number) summed per key; rows without a key are left out.
TSumById grouped(TDatabase& db, const QString& sql) {
    TSumById sums;
    TDataSet ds;
    db.Fetch(sql, {}, ds, false);
    const TField* key = ds.Field(0);
    const TField* value = ds.Field(1);
    for (ds.First(); !ds.Eof(); ds.Next())
        if (!key->IsNull()) sums[int(key->AsInteger())] += value->AsFloat();
    return sums;
}

// One stored table (readers, books or journals) read once, its fields looked up once, each row
// compared with what the records behind it add up to.
class TStoredRows {
public:
    TStoredRows(TDatabase& db, const QString& sql, const QString& kind, std::vector<RMoneyDiff>& out)
        : kind_(kind), out_(out) {
        db.Fetch(sql, {}, rows_, false);
        id_ = rows_.FieldByName(QStringLiteral("Id"));
        code_ = rows_.FieldByName(QStringLiteral("Code"));
        name_ = rows_.FieldByName(QStringLiteral("Name"));
    }
    TDataSet& Rows() { return rows_; }
    int Id() const { return int(id_->AsInteger()); }
    const TField* Column(const char* name) const { return rows_.FieldByName(QString::fromLatin1(name)); }
    void Compare(const TField* column, const char* caption, double expected) {
        const double stored = column->IsNull() ? 0.0 : column->AsFloat();
        if (std::fabs(stored - expected) < kCent) return;
        out_.push_back({kind_, Id(), code_->AsString(), name_->AsString(), QString::fromUtf8(caption), stored,
                        expected});
    }

private:
    TDataSet rows_;
    const TField* id_ = nullptr;
    const TField* code_ = nullptr;
    const TField* name_ = nullptr;
    QString kind_;
    std::vector<RMoneyDiff>& out_;
};

// The loans on loan (not returned, not written off; a few per cent of all loans, found through
// the index of open loans), counted per reader, book and journal.
struct TOnLoan {
    QHash<int, int> readers, books, journals;
};

TOnLoan onLoan(TDatabase& db) {
    TOnLoan counts;
    TDataSet ds;
    db.Fetch(QStringLiteral("select l.ReaderId, l.BookId, l.JourId from loans l where l.ReturnDate is null "
                            "and not exists (select 1 from writeoffs w where w.LoanId=l.Id)"),
             {}, ds, false);
    const TField* reader = ds.Field(0);
    const TField* book = ds.Field(1);
    const TField* journal = ds.Field(2);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (!reader->IsNull()) ++counts.readers[int(reader->AsInteger())];
        if (!book->IsNull()) ++counts.books[int(book->AsInteger())];
        if (!journal->IsNull()) ++counts.journals[int(journal->AsInteger())];
    }
    return counts;
}

// Per reader, the written-off loans not already counted among the late returns: a written-off
// loan counts as late once, whether or not it came back late before.
TSumById writtenOffNotLate(TDatabase& db) {
    TSumById counts;
    TDataSet ds;
    db.Fetch(
        QStringLiteral("select ReaderId, ReturnDate, OverDays from loans where Id in (select LoanId from "
                       "writeoffs)"),
        {}, ds, false);
    const TField* reader = ds.Field(0);
    const TField* returned = ds.Field(1);
    const TField* overDays = ds.Field(2);
    for (ds.First(); !ds.Eof(); ds.Next())
        if (returned->IsNull() || !loanrule::ReturnedLate(overDays->AsInteger()))
            counts[int(reader->AsInteger())] += 1;
    return counts;
}

void checkItems(TDatabase& db, bool book, const QHash<int, int>& onLoan, std::vector<RMoneyDiff>& out) {
    const QString table = book ? QStringLiteral("books") : QStringLiteral("journals");
    const QString key = book ? QStringLiteral("BookId") : QStringLiteral("JourId");
    // All loans per item, counted from the item's loan index without reading the loan rows.
    const TSumById loans = grouped(
        db, QStringLiteral("select %1, count(*) from loans where not (%1 is null) group by %1").arg(key));
    const TSumById offs = grouped(
        db, QStringLiteral("select %1, count(*) from writeoffs where not (%1 is null) group by %1").arg(key));
    TStoredRows items(
        db,
        QStringLiteral("select Id, Code, Name, QtyLoan, QtyOff, TimesLoan from %1 order by Id").arg(table),
        book ? QStringLiteral("图书") : QStringLiteral("期刊"), out);
    const TField* qtyLoan = items.Column("QtyLoan");
    const TField* qtyOff = items.Column("QtyOff");
    const TField* timesLoan = items.Column("TimesLoan");
    for (items.Rows().First(); !items.Rows().Eof(); items.Rows().Next()) {
        const int id = items.Id();
        items.Compare(qtyLoan, "在借数量", onLoan.value(id));
        items.Compare(qtyOff, "注销数量", offs.value(id));
        items.Compare(timesLoan, "借阅次数", loans.value(id));
    }
}

}  // namespace

std::vector<RMoneyDiff> Run(TDatabase& db) {
    std::vector<RMoneyDiff> out;
    const TSumById charges =
        grouped(db, QStringLiteral("select ReaderId, sum(Charfund) from charges group by ReaderId"));
    // Fines paid from the deposit: dated, pay type 2. An overdue fine reaches its reader through
    // its loan, a write-off fine through the loan the write-off settled.
    const TSumById overdueFines = grouped(
        db,
        QStringLiteral("select l.ReaderId, sum(f.Finefund) from fines f left join loans l on l.Id=f.LoanId "
                       "where f.PaytypeId=2 and not (f.Finedate is null) and not (f.LoanId is null) group by "
                       "l.ReaderId"));
    const TSumById offFines = grouped(
        db, QStringLiteral("select l.ReaderId, sum(f.Finefund) from ((fines f left join writeoffs w on "
                           "w.Id=f.OffId) left join loans l on l.Id=w.LoanId) where f.PaytypeId=2 and not "
                           "(f.Finedate is null) and not (f.OffId is null) group by l.ReaderId"));
    // All loans per reader, counted from the reader's loan index.
    const TSumById loans =
        grouped(db, QStringLiteral("select ReaderId, count(*) from loans group by ReaderId"));
    // Late returns: the one count that reads the loan rows themselves, once, grouped on
    // "+ReaderId": on the plain column the file engine would walk the reader index and fetch the
    // matching loan rows one by one in its order, many times slower than reading the table.
    const TSumById lateReturns = grouped(
        db,
        QStringLiteral("select +ReaderId, count(*) from loans where not (ReturnDate is null) and %1 group by "
                       "+ReaderId")
            .arg(loanrule::LateReturnSql(QStringLiteral("OverDays"))));
    const TSumById lateOff = writtenOffNotLate(db);
    const TOnLoan lent = onLoan(db);

    TStoredRows readers(
        db,
        QStringLiteral("select Id, Code, Name, Deposit, Loaning, Loanall, Loanover from readers order by Id"),
        QStringLiteral("读者"), out);
    const TField* deposit = readers.Column("Deposit");
    const TField* loaning = readers.Column("Loaning");
    const TField* loanAll = readers.Column("Loanall");
    const TField* loanOver = readers.Column("Loanover");
    for (readers.Rows().First(); !readers.Rows().Eof(); readers.Rows().Next()) {
        const int id = readers.Id();
        readers.Compare(deposit, "押金余额", charges.value(id) - overdueFines.value(id) - offFines.value(id));
        readers.Compare(loaning, "在借数量", lent.readers.value(id));
        readers.Compare(loanAll, "借阅总数", loans.value(id));
        readers.Compare(loanOver, "超期次数", lateReturns.value(id) + lateOff.value(id));
    }
    checkItems(db, true, lent.books, out);
    checkItems(db, false, lent.journals, out);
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
