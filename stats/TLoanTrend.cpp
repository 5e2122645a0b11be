/*
 * Counts the books and journals lent and returned in each month of a period, as rows of a client
 * data set whose columns the constructor defines. Execute lists the months between the Bizdate
 * bounds of the criteria. It runs DaySql once on loan dates and once on return dates, and sums
 * each day's counts into its month's four counters. It then refills the rows, adding the loan and
 * return totals, with the display updates held off while it writes.
 */
#include "stats/TLoanTrend.h"

#include <QDate>
#include <QHash>
#include <array>
#include <vector>

#include "core/TDataSet.h"
#include "core/TQuerySet.h"
#include "core/TSqlFormat.h"

TLoanTrend::TLoanTrend() : where_(std::make_unique<TTrendWhere>()) {
    auto add = [this](TFieldKind kind, const char* name, const char* caption, int shown) {
        TField* f = AddFieldDef(kind, QString::fromLatin1(name), kind == TFieldKind::Text ? 10 : 0, true,
                                QString::fromUtf8(caption));
        f->DisplayWidth = shown;
        return f;
    };
    add(TFieldKind::Text, "Month", "月份", 8);
    // The four counts follow the order of ValueFields, which is also the order of the counters
    // Execute fills, so the three must stay in step.
    add(TFieldKind::Integer, "BookLoans", "图书借出", 9);
    add(TFieldKind::Integer, "JourLoans", "期刊借出", 9);
    add(TFieldKind::Integer, "BookReturns", "图书归还", 9);
    add(TFieldKind::Integer, "JourReturns", "期刊归还", 9);
    add(TFieldKind::Integer, "Loans", "借出合计", 9);
    add(TFieldKind::Integer, "Returns", "归还合计", 9);
    // The data set is created only after every field is defined.
    CreateDataSet();
}

TLoanTrend::~TLoanTrend() = default;

QStringList TLoanTrend::ValueFields() {
    return {QStringLiteral("BookLoans"), QStringLiteral("JourLoans"), QStringLiteral("BookReturns"),
            QStringLiteral("JourReturns")};
}

QString TLoanTrend::DaySql(const QString& dateColumn) const {
    TSqlWhere cond(QStringLiteral(" where (1=1) "));
    cond.Date(QStringLiteral("%s and l.") + dateColumn + QStringLiteral(">=%s"),
              where_->FieldByName(QStringLiteral("Bizdate1")));
    cond.DateUntil(QStringLiteral("%s and l.") + dateColumn + QStringLiteral("<%s"),
                   where_->FieldByName(QStringLiteral("Bizdate2")));
    cond.Integer(QStringLiteral("%s and r.KindId=%d"), where_->FieldByName(QStringLiteral("KindId")));
    // Readers are joined only when a kind is set, because only the kind condition refers to r.
    const bool byKind = !where_->FieldByName(QStringLiteral("KindId"))->IsNull();
    return QStringLiteral(
               "select l.%1 as Day, case when l.BookId is null then 1 else 0 end as Jour, count(0) as Qty "
               "from loans l%2%3 group by l.%1, case when l.BookId is null then 1 else 0 end")
        .arg(dateColumn, byKind ? QStringLiteral(" left join readers r on r.Id=l.ReaderId") : QString(),
             cond.Condition());
}

void TLoanTrend::Execute() {
    TDataSet* ds = DataSet();
    const TField* from = where_->FieldByName(QStringLiteral("Bizdate1"));
    const TField* to = where_->FieldByName(QStringLiteral("Bizdate2"));
    // Every month of the period, in order.
    QStringList months;
    QHash<QString, int> rowOf;
    if (!from->IsNull() && !to->IsNull()) {
        const QDate last = to->AsDateTime().date();
        // Starting at the first of the first month counts the last month even when the end falls
        // early in it: a period from day 15 of one month to day 3 of the third month after it
        // gives four months.
        for (QDate m(from->AsDateTime().date().year(), from->AsDateTime().date().month(), 1); m <= last;
             m = m.addMonths(1)) {
            rowOf.insert(m.toString(QStringLiteral("yyyy-MM")), int(months.size()));
            months << m.toString(QStringLiteral("yyyy-MM"));
        }
    }
    // Counter c*2+journal gives 0 for book loans, 1 for journal loans, 2 for book returns and 3
    // for journal returns; c picks the date column and journal is the Jour column.
    std::vector<std::array<qint64, 4>> counts(size_t(months.size()), {0, 0, 0, 0});
    if (!months.isEmpty()) {
        TQuerySet q;
        const QString columns[2] = {QStringLiteral("LoanDate"), QStringLiteral("ReturnDate")};
        for (int c = 0; c < 2; ++c) {
            q.OpenSql(DaySql(columns[c]));
            TDataSet* d = q.DataSet();
            const int n = d->RecordCount();
            for (int r = 0; r < n; ++r) {
                // The first seven characters of the day are matched against the month keys; a day
                // outside the period, or an empty one, matches no month and is skipped.
                const QString month = d->CellText(r, 0).left(7);
                const auto at = rowOf.constFind(month);
                if (at == rowOf.cend()) continue;
                const int journal = d->CellValue(r, 1).toInt();
                counts[size_t(*at)][size_t(c * 2 + journal)] += d->CellValue(r, 2).toLongLong();
            }
        }
    }
    ds->DisableControls();
    try {
        ds->EmptyDataSet();
        const QStringList fields = ValueFields();
        for (int m = 0; m < months.size(); ++m) {
            ds->Append();
            FieldByName(QStringLiteral("Month"))->SetValue(months[m]);
            const auto& c = counts[size_t(m)];
            for (int i = 0; i < 4; ++i)
                FieldByName(fields[i])->SetValue(c[size_t(i)]);
            FieldByName(QStringLiteral("Loans"))->SetValue(c[0] + c[1]);
            FieldByName(QStringLiteral("Returns"))->SetValue(c[2] + c[3]);
            ds->Post();
        }
    } catch (...) {
        // The display updates are turned back on before the error is passed on.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    ds->First();
}
