/*
 * Runs the clearing as SQL statements executed in list order inside one transaction. The detail
 * statements always run; the holdings and readers are appended only for crAll.
 */
#include "maintenance/TDataClearing.h"

#include <QStringList>

#include "core/TDatabase.h"

void TDataClearing::Clear(TDatabase& db, TRange range) {
    // Counters are reset before the loan rows go; QtyLib 5 with QtyLoan 2 becomes QtyLib 7,
    // QtyLoan 0.
    QStringList sql = {
        // The copies on loan are back on the shelf once no record says they are out; copies
        // written off stay written off.
        QStringLiteral("update books set QtyLib=QtyLib+QtyLoan, QtyLoan=0, TimesLoan=0"),
        QStringLiteral("update journals set QtyLib=QtyLib+QtyLoan, QtyLoan=0, TimesLoan=0"),
        QStringLiteral("update readers set Loaning=0, Loanall=0, Loanover=0, Deposit=0"),
        QStringLiteral("delete from fines"),
        QStringLiteral("delete from writeoffs"),
        QStringLiteral("delete from charges"),
        QStringLiteral("delete from loans"),
    };
    if (range == crAll)
        sql << QStringLiteral("delete from readersphoto") << QStringLiteral("delete from readers")
            << QStringLiteral("delete from books") << QStringLiteral("delete from journals")
            << QStringLiteral("delete from catalogs") << QStringLiteral("delete from publishers")
            << QStringLiteral("delete from bookisbns") << QStringLiteral("delete from journalissns");
    TTransaction tx(db);
    for (const QString& s : sql)
        db.ExecuteSql(s);
    tx.Commit();
}
