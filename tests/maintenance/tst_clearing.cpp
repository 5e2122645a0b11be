// Clearing by range: one transaction, children first, counters left in agreement with the records.
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "maintenance/TBackup.h"
#include "maintenance/TClearDataFrm.h"
#include "maintenance/TDataClearing.h"
#include "tests/maintenance/MaintenanceFixtures.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// Runs a single-value query on the global database and reads it as an int, so a NULL result such
// as the sum over an empty table comes back as 0.
int count(const QString& sql) {
    return gDatabase->Value(sql).toInt();
}

// The table name is pasted into the SQL as it stands, so bracketed names such as [backup] in kKept
// reach the query with their brackets.
int rows(const QString& table) {
    return count(QStringLiteral("select count(*) from %1").arg(table));
}

// Books, journals and readers whose counters disagree with the loan, charge and fine records.
int counterMismatches() {
    // Sums three counts, so any non-zero result means some counter drifted. A book or journal is
    // off when QtyLoan differs from its loans with no ReturnDate, or TimesLoan from all its loans.
    // A reader is off when Loaning or Loanall disagree in the same way, or when Deposit is more
    // than 0.001 away from the sum of charges minus fines with PaytypeId 2 on that reader's loans.
    // For example, charges of 50 and one such fine of 5 require a Deposit of 45.
    return count(QStringLiteral("select count(*) from books b where QtyLoan <> (select count(*) from loans l "
                                "where l.BookId=b.Id "
                                "and l.ReturnDate is null) or TimesLoan <> (select count(*) from loans l "
                                "where l.BookId=b.Id)")) +
           count(QStringLiteral("select count(*) from journals j where QtyLoan <> (select count(*) from "
                                "loans l where l.JourId=j.Id "
                                "and l.ReturnDate is null) or TimesLoan <> (select count(*) from loans l "
                                "where l.JourId=j.Id)")) +
           count(QStringLiteral(
               "select count(*) from readers r where Loaning <> (select count(*) from loans l where "
               "l.ReaderId=r.Id and l.ReturnDate is null) or Loanall <> (select count(*) from loans l where "
               "l.ReaderId=r.Id) or abs(Deposit - (select coalesce(sum(Charfund), 0) from charges c where "
               "c.ReaderId=r.Id) + (select coalesce(sum(f.Finefund), 0) from fines f join loans l on "
               "l.Id=f.LoanId where f.PaytypeId=2 and l.ReaderId=r.Id)) > 0.001"));
}

// Total copies held, whether on the shelf, on loan or written off. The details range must leave
// this total unchanged.
int copies() {
    return count(QStringLiteral("select sum(QtyLib+QtyLoan+QtyOff) from books")) +
           count(QStringLiteral("select sum(QtyLib+QtyLoan+QtyOff) from journals"));
}

// Tables that both ranges must leave empty.
const QStringList kRecords = {"loans", "fines", "charges", "writeoffs"};
// Tables that only the full range empties; the details branch keeps books and readersphoto.
const QStringList kHoldings = {"books",    "journals",   "readers",   "readersphoto",
                                "catalogs", "publishers", "bookisbns", "journalissns"};
// Tables that neither range may touch; their row counts are taken before clearing and compared
// after.
const QStringList kKept = {"operator", "keyvalue", "options",     "Company",     "report",   "link",
                           "syscols",  "[backup]", "readerskind", "readerstate", "finetypes"};

}  // namespace

class ClearingTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The range is carried as an int and cast back with TRange(range) when Clear is called.
    void rangeLeavesCountersConsistent_data() {
        QTest::addColumn<int>("range");
        QTest::newRow("details") << int(TDataClearing::crDetails);
        QTest::newRow("all") << int(TDataClearing::crAll);
    }

    void rangeLeavesCountersConsistent() {
        QFETCH(int, range);
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        // Gives syscols a row, so the kept-table check proves that a non-empty syscols survives.
        gDatabase->ExecuteSql(QStringLiteral("insert into syscols(F02, F06) values (7, 'layout')"));
        // The fixture must start consistent; otherwise a mismatch after clearing could not be
        // blamed on Clear.
        QCOMPARE(counterMismatches(), 0);
        const int copiesBefore = copies();
        QMap<QString, int> kept;
        for (const QString& t : kKept)
            kept[t] = rows(t);

        TDataClearing::Clear(*gDatabase, TDataClearing::TRange(range));

        for (const QString& t : kRecords)
            QCOMPARE(rows(t), 0);
        // The records are gone, so agreement here means every counter was brought back to match
        // zero records.
        QCOMPARE(counterMismatches(), 0);
        for (const QString& t : kKept)
            QCOMPARE(rows(t), kept[t]);
        if (range == TDataClearing::crDetails) {
            QCOMPARE(rows(QStringLiteral("books")), 2);
            QCOMPARE(rows(QStringLiteral("readersphoto")), 1);
            // Every copy is still counted: the ones that were out are on the shelf again.
            QCOMPARE(copies(), copiesBefore);
            QCOMPARE(count(QStringLiteral("select QtyLib from books where Id=1")), 3);
            // Book 2's write-off record is deleted, yet its QtyOff stays 1, so written-off copies
            // stay counted.
            QCOMPARE(count(QStringLiteral("select QtyOff from books where Id=2")), 1);
            // With all charges and fines removed, a consistent Deposit can only be zero.
            QCOMPARE(count(QStringLiteral("select count(*) from readers where Deposit<>0")), 0);
        } else {
            for (const QString& t : kHoldings)
                QCOMPARE(rows(t), 0);
        }
    }

    void failingStatementClearsNothing() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        const QStringList before = maintfix::Snapshot(*gDatabase);
        // The last statement of the full range fails: everything before it is rolled back.
        gDatabase->ExecuteSql(QStringLiteral("alter table publishers rename to publishers_old"));
        // Besides throwing TDbError, Clear must leave no transaction open behind it.
        QVERIFY_THROWS_EXCEPTION(TDbError, TDataClearing::Clear(*gDatabase, TDataClearing::crAll));
        QVERIFY(!gDatabase->InTransaction());
        // The table gets its name back before the snapshot, so both snapshots list the same
        // tables.
        gDatabase->ExecuteSql(QStringLiteral("alter table publishers_old rename to publishers"));
        QCOMPARE(maintfix::Snapshot(*gDatabase), before);
    }

    void windowAsksBeforeClearing_data() {
        // The range picks a radio button; 0 checks neither.
        QTest::addColumn<int>("range");  // 0 none, 1 details, 2 all
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("cleared");
        // The recorded texts are compared exactly, including the leading line breaks and trailing
        // tabs.
        const QString confirm = QStringLiteral("\r您确定要删除 所选中的数据 吗?\t\t");
        const QString ask = QStringLiteral("\r\n清除之前是否先备份数据库?\t");
        // With no range chosen, only the warning appears and no answer is used.
        QTest::newRow("no range") << 0 << QList<int>{} << QStringList{"\r\n必须选择要清除的数据范围!\t"}
                                  << false;
        QTest::newRow("confirmation cancelled")
            << 1 << QList<int>{int(TMsgResult::Cancel)} << QStringList{confirm} << false;
        // Cancelling the backup question after confirming still aborts, and on the full range too:
        // books stays 2.
        QTest::newRow("backup question cancelled")
            << 2 << QList<int>{int(TMsgResult::Ok), int(TMsgResult::Cancel)} << QStringList{confirm, ask}
            << false;
        // Answering No to the backup question goes on without a backup, so the details range
        // empties loans.
        QTest::newRow("no backup") << 1 << QList<int>{int(TMsgResult::Ok), int(TMsgResult::No)}
                                   << QStringList{confirm, ask} << true;
    }

    void windowAsksBeforeClearing() {
        QFETCH(int, range);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(bool, cleared);
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        TRecordingMessages messages;
        // The queued answers serve the boxes in the order they are shown, as each data row
        // assumes.
        for (int a : answers)
            messages.answers << TMsgResult(a);
        TClearDataFrm frm;
        if (range == 1) frm.RadioButton1()->setChecked(true);
        if (range == 2) frm.RadioButton2()->setChecked(true);
        // accept() runs the whole dialogue; the dialog result is Accepted only when data was
        // cleared.
        frm.accept();
        QCOMPARE(messages.Texts(), texts);
        QCOMPARE(frm.Cleared(), cleared);
        QCOMPARE(frm.result(), cleared ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The fixture holds 5 loans. Books stays 2 in every row, because the only clearing row
        // uses the details range.
        QCOMPARE(rows(QStringLiteral("loans")), cleared ? 0 : 5);
        QCOMPARE(rows(QStringLiteral("books")), 2);
    }

    void backupOfferedFirst() {
        TestDatabase db;
        maintfix::SmallLibrary(*gDatabase);
        QTemporaryDir dir;
        // The trailing slash lets the backup file name be appended directly to the directory.
        gDatabase->ExecuteSql(QStringLiteral("update [backup] set BackDir=:D"),
                              {DBParam(QStringLiteral("D"), dir.path() + u'/')});
        TRecordingMessages messages;
        // Ok confirms the clearing and Yes accepts the backup, so the backup has to be written
        // before the full range empties books.
        messages.answers << TMsgResult::Ok << TMsgResult::Yes;
        TClearDataFrm frm;
        frm.RadioButton2()->setChecked(true);
        frm.accept();
        QVERIFY(frm.Cleared());
        // Exactly one file matching clear*.bak must appear in the chosen directory.
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("clear*.bak")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QCOMPARE(rows(QStringLiteral("books")), 0);
        // The backup holds the library as it was.
        TBackup::RestoreFrom(*gDatabase, dir.filePath(files.first()));
        QCOMPARE(rows(QStringLiteral("books")), 2);
        QCOMPARE(rows(QStringLiteral("loans")), 5);
    }
};

QObject* makeClearingTests() {
    return new ClearingTests;
}

#include "tst_clearing.moc"
