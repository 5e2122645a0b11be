/*
 * Tests operator accounts: checking a right against a comma-wrapped list of numbers, salted
 * password hashes, loading an operator and changing its password, and the operator set's insert,
 * update and delete against table operator. It also tests the menu text kept for each login. The
 * right rows are checked in memory only. The other slots each open a fresh database with
 * testsupport::TestDatabase. They read table operator back through gDatabase, so what was stored
 * is seen apart from what the classes under test report.
 */
#include <QTest>

#include "admin/TOperator.h"
#include "admin/TOperatorSet.h"
#include "admin/TPasswordHash.h"
#include "core/TAbort.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TRecordSet.h"
#include "tests/support/TestSupport.h"

namespace {

// The password column as stored.
QString storedPassword(const QString& loginId) {
    // Reads the Password column exactly as written for one login, without going through TOperator,
    // so a test can tell a hash from clear text.
    return gDatabase
        ->Value(QStringLiteral("select [Password] from operator where LoginId=:LoginId"),
                {DBParam(QStringLiteral("LoginId"), loginId)})
        .toString();
}

int operatorCount() {
    // Counts every row of table operator, so a test can show that a refused insert added no row.
    return gDatabase->Value(QStringLiteral("select count(*) from operator")).toInt();
}

}  // namespace

// Each private slot is one QtTest case, and a slot named X_data feeds its rows to slot X.
class OperatorTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The built-in login sa passes any number whatever its rights text. An ordinary login is
    // granted only whole numbers that are each wrapped in commas: ",10002," grants 10002 but not
    // its prefixes 1000 or 100. Login names are compared with case, so "SA" gets no bypass.
    void rights_data() {
        QTest::addColumn<QString>("loginId");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("granted");
        QTest::newRow("sa passes a listed right") << "sa"
                                                  << "" << 100001 << true;
        QTest::newRow("sa passes an unlisted number") << "sa"
                                                      << "" << 1001 << true;
        QTest::newRow("the granted number") << "bob"
                                            << ",10002," << 10002 << true;
        QTest::newRow("a prefix of it is not granted") << "bob"
                                                       << ",10002," << 1000 << false;
        QTest::newRow("a shorter prefix is not granted") << "bob"
                                                         << ",10002," << 100 << false;
        QTest::newRow("second of two") << "bob"
                                       << ",10002,,10004," << 10004 << true;
        QTest::newRow("empty text grants nothing") << "bob"
                                                   << "" << 100 << false;
        QTest::newRow("SA is not sa") << "SA"
                                      << "" << 100 << false;
    }
    void rights() {
        QFETCH(QString, loginId);
        QFETCH(QString, rights);
        QFETCH(int, number);
        QFETCH(bool, granted);
        // A bare TOperator with only LoginId and Rights set, since the right checks need no
        // database.
        TOperator op;
        op.LoginId = loginId;
        op.Rights = rights;
        QCOMPARE(op.HasRight(number), granted);

        // CheckRight: the refusal message with the number, then a silent abort when stopping.
        TRecordingMessages messages;
        bool aborted = false;
        // With stop set to true, a refused right shows the message and then throws TAbort, so the
        // QCOMPARE inside is reached only when the right is granted.
        try {
            QCOMPARE(op.CheckRight(number, true), true);
        } catch (const TAbort&) {
            aborted = true;
        }
        QCOMPARE(aborted, !granted);
        // With stop set to false, a refusal shows the message again but returns false instead of
        // throwing.
        QCOMPARE(op.CheckRight(number, false), granted);
        const QString refusal =
            QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(number);
        // A refused right therefore yields the message twice, once for each CheckRight call, with
        // the number in brackets; a granted right shows nothing.
        QCOMPARE(messages.Texts(), granted ? QStringList() : QStringList({refusal, refusal}));
    }

    void rightsTextOfTickedNumbers() {
        // RightsText wraps each ticked number in its own pair of commas and joins them in order,
        // which is the format HasRight reads.
        QCOMPARE(TOperator::RightsText({10002, 10004}), QStringLiteral(",10002,,10004,"));
    }

    // Each Hash call is salted, so two hashes of one password differ, yet Verify accepts either.
    void passwordHashes() {
        const QString hash = TPasswordHash::Hash(QStringLiteral("秘密pw"));
        QVERIFY(TPasswordHash::IsHash(hash));
        // The stored text never holds the password (the salted hash may hold any two letters).
        QVERIFY(!hash.contains(QStringLiteral("秘密pw")));
        QVERIFY(TPasswordHash::Verify(hash, QStringLiteral("秘密pw")));
        // The check is case-sensitive: the upper-case variant is refused.
        QVERIFY(!TPasswordHash::Verify(hash, QStringLiteral("秘密PW")));
        // Salted: the same password hashes differently each time.
        QVERIFY(TPasswordHash::Hash(QStringLiteral("秘密pw")) != hash);
        // The initial empty password, and an old one kept in clear.
        QVERIFY(TPasswordHash::Verify(QString(), QString()));
        // A stored value that is not a hash is compared as clear text, so an empty stored password
        // admits only the empty password, and "old" matches only "old" with the same case.
        QVERIFY(!TPasswordHash::Verify(QString(), QStringLiteral("x")));
        QVERIFY(TPasswordHash::Verify(QStringLiteral("old"), QStringLiteral("old")));
        QVERIFY(!TPasswordHash::Verify(QStringLiteral("old"), QStringLiteral("Old")));
    }

    void loadAndCheckPassword() {
        // A fresh test database for this slot that holds the login sa.
        testsupport::TestDatabase db;
        TOperator op;
        // "sa" starts with the empty password.
        QVERIFY(op.LoadOperator(QStringLiteral("sa"), *gDatabase));
        QCOMPARE(op.LoginId, QStringLiteral("sa"));
        QVERIFY(op.CheckPassword(QString()));
        QVERIFY(!op.CheckPassword(QStringLiteral("x")));

        // SetPassword stores the hash in the row and keeps the same hash in op.Password, as the
        // next comparison checks.
        op.SetPassword(QStringLiteral("n3w"), *gDatabase);
        const QString stored = storedPassword(QStringLiteral("sa"));
        QVERIFY(TPasswordHash::IsHash(stored));
        QCOMPARE(op.Password, stored);
        // A second object loads from the table, which proves the new hash was stored and not only
        // held in memory.
        TOperator again;
        QVERIFY(again.LoadOperator(QStringLiteral("sa"), *gDatabase));
        QVERIFY(again.CheckPassword(QStringLiteral("n3w")));
        QVERIFY(!again.CheckPassword(QString()));

        // A name that matches nobody leaves the fields as they were.
        QVERIFY(!again.LoadOperator(QStringLiteral("nobody"), *gDatabase));
        QCOMPARE(again.LoginId, QStringLiteral("sa"));
        // Nobody loaded: no password passes, not even the empty one.
        QVERIFY(!TOperator().CheckPassword(QString()));
    }

    // TOperatorSet writes each change to table operator and mirrors it in its own data set, which
    // never lists sa, so RecordCount follows only the inserts and deletes made here.
    void operatorSetWritesAndMirrors() {
        testsupport::TestDatabase db;
        TOperatorSet set;
        QCOMPARE(set.DataSet()->RecordCount(), 0);  // never "sa"
        set.InsertOperator({.LoginId = QStringLiteral("bob"),
                            .Password = QStringLiteral("pw1"),
                            .Name = QStringLiteral("鲍勃"),
                            .Contact = QStringLiteral("123"),
                            .Note = QStringLiteral("note"),
                            .Rights = QStringLiteral(",10002,")});
        // Only LoginId is given, so the password is empty.
        set.InsertOperator({.LoginId = QStringLiteral("amy")});
        QCOMPARE(set.DataSet()->RecordCount(), 2);
        // InsertOperator hashes the password before storing it.
        QVERIFY(TPasswordHash::IsHash(storedPassword(QStringLiteral("bob"))));

        TOperator bob;
        QVERIFY(bob.LoadOperator(QStringLiteral("bob"), *gDatabase));
        QVERIFY(bob.CheckPassword(QStringLiteral("pw1")));
        QCOMPARE(bob.Name, QStringLiteral("鲍勃"));
        QCOMPARE(bob.Rights, QStringLiteral(",10002,"));
        // A new operator with an empty password logs in with an empty password.
        TOperator amy;
        QVERIFY(amy.LoadOperator(QStringLiteral("amy"), *gDatabase));
        QVERIFY(amy.CheckPassword(QString()));

        // Updating without a password keeps the stored one.
        const QString before = storedPassword(QStringLiteral("bob"));
        // With the last argument false, the Password member is ignored and the stored hash stays,
        // while Name and Rights still change in both the table and the set's row.
        set.UpdateOperator({.LoginId = QStringLiteral("bob"),
                            .Password = QStringLiteral("ignored"),
                            .Name = QStringLiteral("Bob"),
                            .Contact = QStringLiteral("456"),
                            .Note = QStringLiteral("n2"),
                            .Rights = QStringLiteral(",100,")},
                           false);
        QCOMPARE(storedPassword(QStringLiteral("bob")), before);
        // Locate moves the set to bob's row so that NameField and RightsField read the mirrored
        // values.
        QVERIFY(set.DataSet()->Locate(QStringLiteral("LoginId"), QStringLiteral("bob")));
        QCOMPARE(set.NameField()->AsString(), QStringLiteral("Bob"));
        QCOMPARE(set.RightsField()->AsString(), QStringLiteral(",100,"));
        // With the last argument true, the new password is hashed and stored.
        set.UpdateOperator({.LoginId = QStringLiteral("bob"),
                            .Password = QStringLiteral("pw2"),
                            .Name = QStringLiteral("Bob"),
                            .Rights = QStringLiteral(",100,")},
                           true);
        QVERIFY(bob.LoadOperator(QStringLiteral("bob"), *gDatabase));
        QVERIFY(bob.CheckPassword(QStringLiteral("pw2")));
        QCOMPARE(bob.Rights, QStringLiteral(",100,"));

        // A duplicate login name is refused by the database and changes nothing.
        const int count = operatorCount();
        // A second "bob" makes the database raise TDbError, and neither the table nor the set
        // gains a row.
        QVERIFY_THROWS_EXCEPTION(TDbError, set.InsertOperator({.LoginId = QStringLiteral("bob"),
                                                               .Password = QStringLiteral("x")}));
        QCOMPARE(operatorCount(), count);
        QCOMPARE(set.DataSet()->RecordCount(), 2);

        // Deleting removes the row from both the table and the set.
        set.DeleteOperator(QStringLiteral("bob"));
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QVERIFY(!TOperator().LoadOperator(QStringLiteral("bob"), *gDatabase));
        // LoginNames gives "amy" alone although sa is still in the table, so sa is not among the
        // names it returns.
        QCOMPARE(TOperator::LoginNames(*gDatabase), QStringLiteral("amy"));
    }

    // Menus are stored per login as one text of name=x,y lines and read back unchanged. A login
    // with nothing saved, or with no row at all, reads as an empty string.
    void menusRoundTrip() {
        testsupport::TestDatabase db;
        QCOMPARE(TOperator::LoadMenus(QStringLiteral("sa"), *gDatabase), QString());
        const QString menus = QStringLiteral("LoanAction1=10,10\r\nReturnEditAction1=120,10");
        TOperator::SaveMenus(QStringLiteral("sa"), menus, *gDatabase);
        QCOMPARE(TOperator::LoadMenus(QStringLiteral("sa"), *gDatabase), menus);
        QCOMPARE(TOperator::LoadMenus(QStringLiteral("nobody"), *gDatabase), QString());
    }
};

QObject* makeOperatorTests() {
    return new OperatorTests;
}

#include "tst_operators.moc"
