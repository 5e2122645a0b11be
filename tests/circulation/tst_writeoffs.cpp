// Write-off and its undo: the counters of a lent and of a shelf copy, the fine in each pay type,
// refunds that return only what was paid, refused write-offs, and all-or-nothing saves.
#include <QTest>

#include "circulation/desk/RReturn.h"
#include "circulation/queries/TBookLoanQuery.h"
#include "circulation/queries/TJourLoanQuery.h"
#include "circulation/queries/TLoanWhere.h"
#include "circulation/writeoff/TWriteoffSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TStatementFault.h"
#include "tests/circulation/CirculationFixture.h"

namespace {

const QDate kToday(2026, 3, 10);
// Fine of every lent write-off: 50 less it is 38, 50 plus it is 62.
constexpr double kFine = 12;

// One copy of a book or a journal, and the reader who may have it on loan.
struct Scene {
    CirculationFixture& f;
    bool journal;
    int reader = 0;
    int item = 0;
    // Set only when the copy is lent; empty for a shelf copy.
    std::optional<int> loan;

    // The kind gives 30 days. A lent copy went out 40 days ago and fell due 10 days ago. The
    // item's shelf and loan counts and the reader's Loaning and Loanall move as the loan desk
    // moves them.
    Scene(CirculationFixture& fixture, bool isJournal, bool lent, double deposit = 50)
        : f(fixture), journal(isJournal) {
        reader = f.AddReader("R1", f.AddKind(30), deposit);
        item = journal ? f.AddJournal("J1") : f.AddBook("B1");
        if (lent) {
            loan = f.AddLoan(reader, journal ? std::nullopt : std::optional<int>(item),
                             journal ? std::optional<int>(item) : std::nullopt, kToday.addDays(-40),
                             kToday.addDays(-10));
            gDatabase->ExecuteSql(
                QStringLiteral("update %1 set QtyLib=QtyLib-1, QtyLoan=QtyLoan+1 where Id=:Id").arg(table()),
                {DBParam("Id", item)});
            gDatabase->ExecuteSql(
                QStringLiteral("update readers set Loaning=Loaning+1, Loanall=Loanall+1 where "
                               "Id=:Id"),
                {DBParam("Id", reader)});
        }
    }

    QString table() const { return journal ? QStringLiteral("journals") : QStringLiteral("books"); }

    // The record as the write-off window fills it after the pickers.
    RWriteoffBase record(int payType) const {
        // The loan, reader, fine and pay type are filled only for a lent copy; the fine's operator
        // and date are filled in either case.
        RWriteoffBase r;
        r.OffDate = kToday;
        r.Offman = QStringLiteral("desk1");
        r.Reason = QStringLiteral("丢失");
        if (loan) {
            r.LoanId = loan;
            r.ReaderId = reader;
            r.Finefund = kFine;
            r.PaytypeId = payType;
        }
        r.Fineman = QStringLiteral("desk1");
        r.Finedate = kToday;
        return r;
    }

    // Copies the shared part into the item's record, adds the item id and saves. The record is
    // then copied back, so the caller sees the id that the save assigned.
    bool save(RWriteoffBase& r, QString* message) const {
        if (journal) {
            RJouroff j;
            static_cast<RWriteoffBase&>(j) = r;
            j.JourId = item;
            const bool ok = SaveWriteoff(j, message);
            r = j;
            return ok;
        }
        RBookOff b;
        static_cast<RWriteoffBase&>(b) = r;
        b.BookId = item;
        const bool ok = SaveWriteoff(b, message);
        r = b;
        return ok;
    }

    // An undo needs only the write-off id; refund picks where a paid fine goes back to.
    bool undo(int offId, int refund, QString* message) const {
        if (journal) {
            RJouroff j;
            j.Id = offId;
            return UndoWriteoff(j, refund, message);
        }
        RBookOff b;
        b.Id = offId;
        return UndoWriteoff(b, refund, message);
    }

    // QtyLib, QtyLoan, QtyOff of the item; Loaning, Loanover of the reader.
    QString counters() const {
        // For example, 2/0/1 0/1 after a lent book is written off, and 2/1/0 1/0 before.
        return QStringLiteral("%1/%2/%3 %4/%5")
            .arg(f.Int(QStringLiteral("select QtyLib from %1 where Id=:Id").arg(table()), item))
            .arg(f.Int(QStringLiteral("select QtyLoan from %1 where Id=:Id").arg(table()), item))
            .arg(f.Int(QStringLiteral("select QtyOff from %1 where Id=:Id").arg(table()), item))
            .arg(f.Int(QStringLiteral("select Loaning from readers where Id=:Id"), reader))
            .arg(f.Int(QStringLiteral("select Loanover from readers where Id=:Id"), reader));
    }
    double deposit() const {
        return f.Float(QStringLiteral("select Deposit from readers where Id=:Id"), reader);
    }

    // The loan's state as the loan query shows it, and whether "未注销" still lists it.
    QString loanState() const {
        // Searches by loan id and reads the state, then adds the IsWriteoff=false filter and
        // searches again; any row found appends +listed.
        auto read = [this](auto& query) {
            query.Where()->Set(QStringLiteral("Id"), *loan);
            query.Search();
            const QString state = query.FieldByName(QStringLiteral("LoanState"))->AsString();
            query.Where()->Set(QStringLiteral("IsWriteoff"), false);
            query.Search();
            return state + (query.Query()->IsEmpty() ? QString() : QStringLiteral("+listed"));
        };
        if (journal) {
            TJourLoanQuery q;
            return read(q);
        }
        TBookLoanQuery q;
        return read(q);
    }
};

}  // namespace

class WriteoffTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // A lent copy leaves the loan count and its borrower's open loans, with its fine paid as
    // chosen; a shelf copy leaves the shelf. Undo puts back exactly that, and a refund into the
    // deposit returns what was paid, a cash payment as a top-up row; what the fine took from the
    // deposit and is not refunded into it stays with the library as a withdrawal row.
    void writeOffAndUndo_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("lent");
        QTest::addColumn<int>("payType");
        QTest::addColumn<int>("refund");
        QTest::addColumn<double>("startDeposit");
        QTest::addColumn<QString>("countersAfter");
        QTest::addColumn<double>("depositAfter");
        QTest::addColumn<double>("depositUndone");
        QTest::addColumn<double>("charged");  // the charges row the undo writes; 0: none
        // Before: lent 2/1/0 1/0, shelf 3/0/0 0/0.
        QTest::newRow("book shelf") << false << false << 0 << int(rtDeposit) << 50.0 << "2/0/1 0/0" << 50.0
                                    << 50.0 << 0.0;
        // Paid later: nothing was taken, so there is nothing to refund.
        QTest::newRow("book lent, later, deposit refund")
            << false << true << int(ptLater) << int(rtDeposit) << 50.0 << "2/0/1 0/1" << 50.0 << 50.0 << 0.0;
        // Paid from the deposit, 50 drops to 38; the refund brings it back to 50 with no charges
        // row.
        QTest::newRow("book lent, deposit, deposit refund")
            << false << true << int(ptDeposit) << int(rtDeposit) << 50.0 << "2/0/1 0/1" << 38.0 << 50.0
            << 0.0;
        // Not refunded: the deposit stays at 38 and the undo writes a charges row of -12.
        QTest::newRow("book lent, deposit, no refund") << false << true << int(ptDeposit) << int(rtKeep)
                                                       << 50.0 << "2/0/1 0/1" << 38.0 << 38.0 << -kFine;
        QTest::newRow("book lent, deposit, cash refund") << false << true << int(ptDeposit) << int(rtCash)
                                                         << 50.0 << "2/0/1 0/1" << 38.0 << 38.0 << -kFine;
        // Paid in cash and refunded into the deposit: 50 rises to 62, with a top-up row of +12.
        QTest::newRow("book lent, cash, deposit refund")
            << false << true << int(ptCash) << int(rtDeposit) << 50.0 << "2/0/1 0/1" << 50.0 << 62.0 << kFine;
        // Cash with no refund chosen: no money moves.
        QTest::newRow("book lent, cash, none chosen")
            << false << true << int(ptCash) << int(rtNone) << 50.0 << "2/0/1 0/1" << 50.0 << 50.0 << 0.0;
        // 5 less 12 goes to -7 without a refusal, and the refund brings back 5.
        QTest::newRow("deposit too small goes below zero")
            << false << true << int(ptDeposit) << int(rtDeposit) << 5.0 << "2/0/1 0/1" << -7.0 << 5.0 << 0.0;
        QTest::newRow("journal shelf")
            << true << false << 0 << int(rtNone) << 50.0 << "2/0/1 0/0" << 50.0 << 50.0 << 0.0;
        QTest::newRow("journal lent, deposit, deposit refund")
            << true << true << int(ptDeposit) << int(rtDeposit) << 50.0 << "2/0/1 0/1" << 38.0 << 50.0 << 0.0;
        QTest::newRow("journal lent, cash, deposit refund")
            << true << true << int(ptCash) << int(rtDeposit) << 50.0 << "2/0/1 0/1" << 50.0 << 62.0 << kFine;
        QTest::newRow("journal lent, later, no refund")
            << true << true << int(ptLater) << int(rtKeep) << 50.0 << "2/0/1 0/1" << 50.0 << 50.0 << 0.0;
    }
    void writeOffAndUndo() {
        QFETCH(bool, journal);
        QFETCH(bool, lent);
        QFETCH(int, payType);
        QFETCH(int, refund);
        QFETCH(double, startDeposit);
        CirculationFixture f;
        Scene s(f, journal, lent, startDeposit);
        const QString before = f.Snapshot();
        RWriteoffBase r = s.record(payType);
        QString message;
        // The reader's balance is always what it started at, plus its charges rows, minus the
        // write-off fines taken from the deposit: what the money check expects of every reader.
        auto booked = [&] {
            // Fines reach the reader through the write-off and its loan, because a write-off's
            // fine carries no LoanId of its own.
            return startDeposit +
                   f.Float(
                       QStringLiteral("select coalesce(sum(Charfund), 0) from charges where ReaderId=:Id"),
                       s.reader) -
                   f.Float(
                       QStringLiteral("select coalesce(sum(x.Finefund), 0) from fines x join writeoffs o on "
                                      "o.Id=x.OffId join loans l on l.Id=o.LoanId where x.PaytypeId=2 and "
                                      "l.ReaderId=:Id"),
                       s.reader);
        };
        QVERIFY2(s.save(r, &message), qPrintable(message));
        // save copied the new write-off id back into r.
        QVERIFY(r.Id > 0);
        QCOMPARE(s.deposit(), booked());
        QTEST(s.counters(), "countersAfter");
        QTEST(s.deposit(), "depositAfter");
        // Every fine row is read; a shelf write-off must leave the table empty.
        TDataSet fines;
        gDatabase->Fetch(
            QStringLiteral("select OffId, LoanId, Finedate, Fineman, Finefund, PaytypeId from fines"), {},
            fines, false);
        if (!lent) {
            QVERIFY(fines.IsEmpty());
        } else {
            QCOMPARE(fines.RecordCount(), 1);
            // The fine points at the write-off.
            QCOMPARE(fines.Field(0)->AsInteger(), r.Id);
            QVERIFY(fines.Field(1)->IsNull());
            // Only a later payment leaves the fine undated and without an operator.
            QCOMPARE(fines.Field(2)->IsNull(), payType == ptLater);
            QCOMPARE(fines.Field(3)->AsString(), payType == ptLater ? QString() : QStringLiteral("desk1"));
            QCOMPARE(fines.Field(4)->AsFloat(), kFine);
            QCOMPARE(fines.Field(5)->AsInteger(), payType);
            // The loan stays without a return date and reads as written off.
            QCOMPARE(s.loanState(), QStringLiteral("注销"));
        }

        QVERIFY2(s.undo(r.Id, refund, &message), qPrintable(message));
        QTEST(s.deposit(), "depositUndone");
        QCOMPARE(s.deposit(), booked());
        QFETCH(double, charged);
        QCOMPARE(f.Int(QStringLiteral("select count(*) from charges where ReaderId=:Id"), s.reader),
                 charged != 0 ? 1 : 0);
        if (charged != 0)
            QCOMPARE(f.Float(QStringLiteral("select Charfund from charges where ReaderId=:Id"), s.reader),
                     charged);
        // After the undo the loan is open again and listed once more among loans not written off.
        if (lent) QCOMPARE(s.loanState(), QStringLiteral("未还+listed"));
        // Apart from the money, the database is as it was before the write-off.
        gDatabase->ExecuteSql(QStringLiteral("delete from charges"));
        gDatabase->ExecuteSql(QStringLiteral("update readers set Deposit=:D"), {DBParam("D", startDeposit)});
        QCOMPARE(f.Snapshot(), before);
    }

    // Refused write-offs say why and write nothing.
    void refused_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("message");
        for (bool journal : {false, true}) {
            const char* tag = journal ? "journal " : "book ";
            auto row = [&](const char* name) { return &QTest::newRow((QByteArray(tag) + name).constData()); };
            *row("nothing chosen") << journal << "nothing chosen"
                                   << "\r\n请先选择要注销的图书!\t";
            *row("lent without pay type") << journal << "no pay type"
                                          << "\r\n请选择罚款支付方式!\t";
            *row("negative fine") << journal << "negative fine"
                                  << "\r\n罚款金额不能为负数!\t";
            *row("loan returned meanwhile") << journal << "returned"
                                            << "\r\n该借阅记录已归还或已注销, 请重新选择!\t";
            *row("loan written off twice") << journal << "twice"
                                           << "\r\n该借阅记录已归还或已注销, 请重新选择!\t";
            *row("loan of another item") << journal << "other item"
                                         << "\r\n该借阅记录已归还或已注销, 请重新选择!\t";
            *row("no copy on the shelf") << journal << "empty shelf"
                                         << (journal ? "\r\n该期刊已没有在馆的副本可以注销!\t"
                                                     : "\r\n该图书已没有在馆的副本可以注销!\t");
        }
    }
    void refused() {
        QFETCH(bool, journal);
        QFETCH(QString, scene);
        CirculationFixture f;
        // Every scene but the empty shelf writes off a lent copy.
        Scene s(f, journal, scene != QStringLiteral("empty shelf"));
        RWriteoffBase r = s.record(ptDeposit);
        QString message;
        // A missing write-off date is taken as nothing chosen.
        if (scene == QStringLiteral("nothing chosen")) r.OffDate = QDate();
        if (scene == QStringLiteral("no pay type")) r.PaytypeId.reset();
        if (scene == QStringLiteral("negative fine")) r.Finefund = -1;
        if (scene == QStringLiteral("returned"))
            gDatabase->ExecuteSql(QStringLiteral("update loans set ReturnDate=:D"), {DBParam("D", kToday)});
        if (scene == QStringLiteral("twice")) {
            // A first save of a copy of the record succeeds, so the second save of the same loan
            // must be refused.
            RWriteoffBase first = r;
            QVERIFY2(s.save(first, &message), qPrintable(message));
        }
        if (scene == QStringLiteral("other item")) {
            // The record keeps the first copy's loan but now names a new copy.
            s.item = journal ? f.AddJournal("J2") : f.AddBook("B2");
        }
        // Leaves the shelf copy with nothing on the shelf.
        if (scene == QStringLiteral("empty shelf"))
            gDatabase->ExecuteSql(QStringLiteral("update %1 set QtyLib=0").arg(s.table()));
        // Taken after the scene is set up, so only the refused save is compared.
        const QString before = f.Snapshot();
        QVERIFY(!s.save(r, &message));
        QTEST(message, "message");
        QCOMPARE(f.Snapshot(), before);
    }

    // A statement that fails at any step of a write-off or of its undo leaves the database as it
    // was before the click.
    void failureAtEachStatement_data() {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("lent");
        QTest::addColumn<int>("payType");
        QTest::addColumn<int>("writeoffSteps");
        QTest::addColumn<int>("undoSteps");
        // Write-off: loan read, key, insert, fine key, fine, deposit read and write, item, reader.
        // Undo: read, fines, write-off, deposit read and write, charge key, charge, item, reader.
        QTest::newRow("book lent, deposit") << false << true << int(ptDeposit) << 9 << 7;
        // Cash skips the write-off's deposit read and write, leaving 7; its undo adds them along
        // with the charge key and the top-up row, making 9.
        QTest::newRow("book lent, cash") << false << true << int(ptCash) << 7 << 9;
        QTest::newRow("book shelf") << false << false << 0 << 3 << 4;
        QTest::newRow("journal lent, cash") << true << true << int(ptCash) << 7 << 9;
        QTest::newRow("journal shelf") << true << false << 0 << 3 << 4;
    }
    void failureAtEachStatement() {
        QFETCH(bool, journal);
        QFETCH(bool, lent);
        QFETCH(int, payType);
        CirculationFixture f;
        Scene s(f, journal, lent);
        // Runs the click with its n-th statement failing for n = 1, 2 and so on, and returns how
        // many steps could be failed. It returns -1 if the run without a fault fails, -2 if a
        // failed step still reports success, and -3 if a failed step changed the database.
        auto stopEach = [&](const std::function<bool(QString*)>& click) {
            const QString before = f.Snapshot();
            int stopped = 0;
            for (int n = 1;; ++n) {
                FailStatement(n);
                QString message;
                const bool done = click(&message);
                if (FaultPending()) {
                    FailStatement(0);
                    if (!done) qWarning("%s", qPrintable(message));
                    return done ? stopped : -1;
                }
                if (done) return -2;
                if (!message.startsWith(QStringLiteral("测试中止的语句\r\n")))
                    qWarning("%s", qPrintable(message));
                if (f.Snapshot() != before) return -3;
                ++stopped;
            }
        };
        int offId = 0;
        QTEST(stopEach([&](QString* message) {
                  RWriteoffBase r = s.record(payType);
                  const bool ok = s.save(r, message);
                  // Failed runs are rolled back, so the id from the last, successful run is the
                  // one the undo uses.
                  offId = r.Id;
                  return ok;
              }),
              "writeoffSteps");
        // The undo, with a deposit refund, is counted the same way once the write-off is saved.
        QTEST(stopEach([&](QString* message) { return s.undo(offId, rtDeposit, message); }), "undoSteps");
        // A cash fine refunded into the deposit leaves 62; a deposit fine comes back, leaving 50.
        QCOMPARE(s.deposit(), lent && payType == ptCash ? 50 + kFine : 50.0);
    }
};

// Hands a new test object to the caller, which takes ownership of it.
QObject* makeWriteoffTests() {
    return new WriteoffTests;
}

#include "tst_writeoffs.moc"
