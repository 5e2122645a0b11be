// Readers, reader kinds, reader states and publishers: criteria, saves, deletes, state changes,
// deposits and loan counters, on both engines.
#include <QTest>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "holdings/catalog/TPublisherSet.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderWhere.h"
#include "holdings/readers/TReaderskindSet.h"
#include "holdings/readers/TReaderstateSet.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

// Builds an unsaved reader from RReader::New() with only code, name and kind set; the kind
// defaults to none, so a reader without a kind is the common case in these tests.
RReader reader(const QString& code, const QString& name, std::optional<int> kind = std::nullopt) {
    RReader r = RReader::New();
    r.Code = code;
    r.Name = name;
    r.KindId = kind;
    return r;
}

// Reads StateId straight from the readers table, so the check does not go through TReaderSet's own
// reading code.
int stateOf(int id) {
    return gDatabase->Value(QStringLiteral("select StateId from readers where Id=:Id"), {DBParam("Id", id)})
        .toInt();
}

// Walks the set's dataset from its first row and sorts the codes, so comparisons do not depend on
// the order the query returns.
QStringList codes(TReaderSet& set) {
    QStringList out;
    TDataSet* ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << set.ReadCurrent().Code;
    out.sort();
    return out;
}

}  // namespace

// Tests for the reader set, reader kinds, reader states and publishers. Each slot builds its own
// TestDatabase, so every test starts from empty tables, and Ids begin at 1, as searchFindsReaders
// and kindsAndPublishers check.
class ReaderSetTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Each criterion alone, in its template; typed apostrophes stay inside their comparison.
    void searchCondition_data() {
        // An empty field with a null value means no criterion is set, which must give an empty
        // condition rather than a bare " where".
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("condition");
        QTest::newRow("nothing") << "" << QVariant() << "";
        QTest::newRow("Id") << "Id" << QVariant(7) << " where r.Id=7";
        QTest::newRow("KindId") << "KindId" << QVariant(2) << " where r.KindId=2";
        // Exact-match text fields double each apostrophe, so "R'1" becomes the literal 'R''1'.
        QTest::newRow("Code") << "Code" << QVariant("R'1") << " where r.Code='R''1'";
        // Contained-match fields wrap the value in % and add an escape clause, so typed % and _
        // are escaped rather than acting as wildcards (see the wildcard checks in
        // searchFindsReaders).
        QTest::newRow("Name") << "Name" << QVariant("O'Neil") << " where r.Name like '%O''Neil%' escape '\\'";
        QTest::newRow("Ping") << "Ping" << QVariant("Z'S") << " where r.Ping='Z''S'";
        QTest::newRow("Tel") << "Tel" << QVariant("1'3") << " where r.Tel like '%1''3%' escape '\\'";
        QTest::newRow("Address") << "Address" << QVariant("a'b")
                                 << " where r.Address like '%a''b%' escape '\\'";
        QTest::newRow("Sex") << "Sex" << QVariant("男'") << " where r.Sex='男'''";
        // Text shaped like a second statement stays inside one quoted literal, because its leading
        // apostrophe is doubled.
        QTest::newRow("Dept") << "Dept" << QVariant("'; drop table readers; --")
                              << " where r.Dept='''; drop table readers; --'";
        QTest::newRow("IdCode") << "IdCode" << QVariant("x'") << " where r.IdCode like '%x''%' escape '\\'";
        QTest::newRow("StateId") << "StateId" << QVariant(3) << " where r.StateId=3";
        // Deposit bounds are written with two decimals: 10.0 gives 10.00 and 20.5 gives 20.50.
        QTest::newRow("Deposit1") << "Deposit1" << QVariant(10.0) << " where r.Deposit>=10.00";
        QTest::newRow("Deposit2") << "Deposit2" << QVariant(20.5) << " where r.Deposit<=20.50";
        QTest::newRow("Loaning1") << "Loaning1" << QVariant(1) << " where r.Loaning>=1";
        QTest::newRow("Loaning2") << "Loaning2" << QVariant(2) << " where r.Loaning<=2";
        QTest::newRow("Loanall1") << "Loanall1" << QVariant(3) << " where r.Loanall>=3";
        QTest::newRow("Loanall2") << "Loanall2" << QVariant(4) << " where r.Loanall<=4";
        QTest::newRow("Loanover1") << "Loanover1" << QVariant(0) << " where r.Loanover>=0";
        QTest::newRow("Loanover2") << "Loanover2" << QVariant(5) << " where r.Loanover<=5";
        // The lower date bound ignores the time: 09:30 on 2024-05-01 still compares from that
        // day's literal.
        QTest::newRow("Adddate1") << "Adddate1" << QVariant(QDateTime(QDate(2024, 5, 1), QTime(9, 30)))
                                  << " where r.Adddate>=@2024-05-01";
        // The upper date bound becomes a strict less-than on the next day, 2024-05-01 giving <
        // 2024-05-02, so readers added at any time on the first are included.
        QTest::newRow("Adddate2 takes the whole day")
            << "Adddate2" << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0)))
            << " where r.Adddate<@2024-05-02";
        // The keyword searches eight columns, the last being the kind's name k.Name, and is
        // parenthesised so it still joins safely with other criteria by " and ".
        QTest::newRow("Keyword")
            << "Keyword" << QVariant("k'w")
            << " where (r.Code like '%k''w%' escape '\\' or r.Name like '%k''w%' escape '\\' or "
               "r.Tel like '%k''w%' escape '\\' or r.Ping like '%k''w%' escape '\\' or "
               "r.Address like '%k''w%' escape '\\' or r.IdCode like '%k''w%' escape '\\' or "
               "r.Dept like '%k''w%' escape '\\' or k.Name like '%k''w%' escape '\\')";
    }
    void searchCondition() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, condition);
        TestDatabase db;
        TReaderSet set;
        set.Where()->Reset();
        // With no field, the Reset just above leaves every criterion cleared.
        if (!field.isEmpty()) set.Where()->Set(field, value);
        // "@date" stands for the engine's literal of that date.
        const int at = condition.indexOf(u'@');
        if (at >= 0)
            condition.replace(
                at, 11, gDatabase->DateLiteral(QDate::fromString(condition.mid(at + 1, 10), Qt::ISODate)));
        QCOMPARE(set.Where()->Condition(), condition);
        // The statement runs on the engine (no reader matches in an empty table).
        set.Search();
        QVERIFY(set.DataSet()->Active());
        QCOMPARE(set.DataSet()->RecordCount(), 0);
    }

    // Several criteria join with " and " in the fixed order; Reset drops them all.
    void searchCombinesAndResets() {
        TestDatabase db;
        TReaderSet set;
        // The criteria are set in reverse order, Deposit2 before Deposit1, yet the condition lists
        // Deposit1 first: the order comes from the criterion, not from the calls.
        set.Where()->Set("Deposit2", 20.0);
        set.Where()->Set("Deposit1", 10.0);
        set.Where()->Set("Keyword", "x");
        QVERIFY(set.Where()->Condition().startsWith(
            " where r.Deposit>=10.00 and r.Deposit<=20.00 and (r.Code like"));
        set.Where()->Reset();
        QCOMPARE(set.Where()->Condition(), QString());
    }

    // Exact and contained matches, the keyword on the kind's name, and readers whose kind was deleted.
    void searchFindsReaders() {
        TestDatabase db;
        RReaderskind student;
        student.Name = "学生";
        QVERIFY(TReaderskindSet::Save(student));
        QCOMPARE(student.Id, 1);
        RReader a = reader("A1", "张三丰", student.Id);
        a.Ping = "ZSF";
        a.Dept = "物理系";
        RReader b = reader("A10", "李四");
        b.Ping = "LS";
        QVERIFY(TReaderSet::Save(a));
        QVERIFY(TReaderSet::Save(b));
        QCOMPARE(a.Id, 1);
        QCOMPARE(b.Id, 2);

        TReaderSet set;
        // Resets before each search so criteria from an earlier call do not accumulate.
        auto find = [&](const QString& field, const QVariant& value) {
            set.Where()->Reset();
            if (!field.isEmpty()) set.Where()->Set(field, value);
            set.Search();
            return codes(set);
        };
        QCOMPARE(find("", {}), (QStringList{"A1", "A10"}));
        // Code matches exactly, so "A1" does not also find "A10".
        QCOMPARE(find("Code", "A1"), QStringList{"A1"});
        // Ping is an exact match too: "ZS" finds nothing, although it is the start of "ZSF".
        QCOMPARE(find("Ping", "ZS"), QStringList{});
        QCOMPARE(find("Ping", "ZSF"), QStringList{"A1"});
        QCOMPARE(find("Name", "三"), QStringList{"A1"});
        // Only A1 has a kind, so a keyword on the kind's name finds it alone.
        QCOMPARE(find("Keyword", "学生"), QStringList{"A1"});
        // The keyword is a contained match, so "A1" also finds "A10".
        QCOMPARE(find("Keyword", "A1"), (QStringList{"A1", "A10"}));
        // Dept is exact, so "物理" does not match "物理系".
        QCOMPARE(find("Dept", "物理"), QStringList{});
        // Typed wildcards match only themselves.
        QCOMPARE(find("Name", "_"), QStringList{});
        QCOMPARE(find("Keyword", "%"), QStringList{});
        QCOMPARE(find("Keyword", "A_"), QStringList{});

        set.Where()->Reset();
        set.Where()->Set("Code", "A1");
        set.Search();
        // ReadCurrent fills the joined columns: the kind's name, its BookDays of 15 (the kind
        // default checked in kindsAndPublishers) and the state name 正常.
        RReader read = set.ReadCurrent();
        QCOMPARE(read.KindName, QString("学生"));
        QCOMPARE(read.BookDays, 15);
        QCOMPARE(read.StateName, QString("正常"));
        QCOMPARE(read.Adddate.date(), a.Adddate.date());
        // A new reader's deposit may come back either null or 0; both are accepted.
        QVERIFY(!read.Deposit.has_value() || *read.Deposit == 0.0);

        // Deleting the kind leaves the reader with no kind name and no limits.
        QVERIFY(TReaderskindSet::Remove(student.Id));
        set.Search();
        read = set.ReadCurrent();
        QCOMPARE(read.KindId, std::optional<int>(student.Id));
        QCOMPARE(read.KindName, QString());
        QVERIFY(set.FieldByName("BookDays")->IsNull());
    }

    // Saving updates every editable column; deleting takes the photo row with it.
    void saveAndRemove() {
        TestDatabase db;
        // An empty code, empty name and invalid Adddate are still saved, and a new reader starts
        // in state 1.
        RReader r = reader("", "");
        r.Adddate = QDateTime();
        QVERIFY(TReaderSet::Save(r));
        QCOMPARE(r.Id, 1);
        QCOMPARE(stateOf(r.Id), 1);
        r.Code = "R9";
        r.Name = "王五";
        r.KindId = 4;
        r.Notes = "n";
        // With a nonzero Id, Save updates the row, so the count stays 1.
        QVERIFY(TReaderSet::Save(r));
        QCOMPARE(gDatabase->Value("select count(*) from readers").toInt(), 1);
        TReaderSet set;
        set.Search();
        const RReader read = set.ReadCurrent();
        QCOMPARE(read.Code, QString("R9"));
        // KindId 4 is stored although no kind 4 exists.
        QCOMPARE(read.KindId, std::optional<int>(4));
        QVERIFY(!read.Adddate.isValid());

        // The photo row is inserted directly with a null Photo, only to show that Remove deletes
        // it too.
        gDatabase->ExecuteSql("insert into readersphoto(ReaderId, Ext, Photo)values(:Id, 'png', null)",
                              {DBParam("Id", r.Id)});
        QVERIFY(TReaderSet::Remove(r.Id));
        QVERIFY(!gDatabase->Exists("select 1 from readers"));
        QVERIFY(!gDatabase->Exists("select 1 from readersphoto"));
        // A second Remove of the same Id reports failure.
        QVERIFY(!TReaderSet::Remove(r.Id));
        // An update of a reader deleted meanwhile reports that nothing was saved.
        QVERIFY(!TReaderSet::Save(r));
    }

    // Each of the three states meets each of the four operations. Reporting a loss and suspending
    // always succeed; cancelling a loss works only from state 2, and enabling only from state 3,
    // both back to 1. The message is compared on every row, so the test expects ChangeState to
    // write it even on success.
    void changeState_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("message");
        const QString loss = "\r\n挂失操作失败, 没有找到该读者资料或刷新重试!";
        const QString cancel = "\r\n解除挂失失败, 没有找到读者资料或不在挂失状态!";
        const QString suspend = "\r\n停用操作失败, 没有找到该读者资料或刷新重试!";
        const QString enable = "\r\n启用操作失败, 没有找到读者资料或者不在停用状态!";
        for (int from : {1, 2, 3}) {
            // Row names read like "cancel loss from 2".
            auto row = [&](const char* name) { return &QTest::addRow("%s from %d", name, from); };
            *row("report loss") << from << 0 << true << 2 << loss;
            *row("cancel loss") << from << 1 << (from == 2) << (from == 2 ? 1 : from) << cancel;
            *row("suspend") << from << 2 << true << 3 << suspend;
            *row("enable") << from << 3 << (from == 3) << (from == 3 ? 1 : from) << enable;
        }
        // Operations outside 0..3 fail with their own message and leave the state as it was.
        QTest::newRow("invalid 4") << 1 << 4 << false << 1 << "\r\n无效的状态操作口令";
        QTest::newRow("invalid -1") << 2 << -1 << false << 2 << "\r\n无效的状态操作口令";
    }
    void changeState() {
        QFETCH(int, from);
        QFETCH(int, op);
        QFETCH(bool, ok);
        QFETCH(int, to);
        QFETCH(QString, message);
        TestDatabase db;
        RReader r = reader("C", "N");
        QVERIFY(TReaderSet::Save(r));
        // The starting state is written by SQL, since only ChangeState itself is under test.
        gDatabase->ExecuteSql("update readers set StateId=:S where Id=:Id",
                              {DBParam("S", from), DBParam("Id", r.Id)});
        QString text;
        QCOMPARE(TReaderSet::ChangeState(r.Id, op, &text), ok);
        QCOMPARE(text, message);
        QCOMPARE(stateOf(r.Id), to);
        // No reader: the operation's own failure message.
        if (op >= 0 && op <= 3) QVERIFY(!TReaderSet::ChangeState(0, op, &text));
    }

    void addDeposit_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<double>("balance");
        // A null balance counts as 0: 0 + 50 = 50. There is no floor, so 5 - 8 = -3.
        QTest::newRow("null balance takes the amount") << QVariant() << QVariant(50.0) << 50.0;
        QTest::newRow("negative lowers") << QVariant(30.0) << QVariant(-12.5) << 17.5;
        QTest::newRow("negative below zero") << QVariant(5.0) << QVariant(-8.0) << -3.0;
        QTest::newRow("null amount adds nothing") << QVariant(30.0) << QVariant() << 30.0;
    }
    void addDeposit() {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, amount);
        QFETCH(double, balance);
        TestDatabase db;
        RReader r = reader("D", "N");
        QVERIFY(TReaderSet::Save(r));
        gDatabase->ExecuteSql("update readers set Deposit=:D where Id=:Id",
                              {DBParam("D", stored), DBParam("Id", r.Id)});
        double got = -1;
        // A null QVariant becomes nullopt, which adds nothing to the balance.
        const std::optional<double> add =
            amount.isNull() ? std::nullopt : std::optional<double>(amount.toDouble());
        QVERIFY(TReaderSet::AddDeposit(r.Id, add, &got));
        QCOMPARE(got, balance);
        QCOMPARE(
            gDatabase->Value("select Deposit from readers where Id=:Id", {DBParam("Id", r.Id)}).toDouble(),
            balance);
        // A missing reader: the balance is still computed, nothing is written.
        QVERIFY(!TReaderSet::AddDeposit(99, 5.0, &got));
        QCOMPARE(got, 5.0);
    }

    // The loan counters move in place.
    void counters() {
        TestDatabase db;
        RReader r = reader("L", "N");
        QVERIFY(TReaderSet::Save(r));
        // Fetches the three counters directly from the table after each call.
        auto counts = [&] {
            TDataSet ds;
            gDatabase->Fetch("select Loaning, Loanall, Loanover from readers where Id=:Id",
                             {DBParam("Id", r.Id)}, ds, false);
            return QList<int>{ds.Field(0)->AsInteger(), ds.Field(1)->AsInteger(), ds.Field(2)->AsInteger()};
        };
        QVERIFY(TReaderSet::NoteLoan(r.Id));
        QVERIFY(TReaderSet::NoteLoan(r.Id));
        QVERIFY(TReaderSet::NoteLoan(r.Id));
        // Three loans give Loaning 3, Loanall 3 and Loanover 0.
        QCOMPARE(counts(), (QList<int>{3, 3, 0}));
        // A return lowers Loaning; a return marked true also raises Loanover, giving {1, 3, 1}.
        QVERIFY(TReaderSet::NoteReturn(r.Id, false));
        QVERIFY(TReaderSet::NoteReturn(r.Id, true));
        QCOMPARE(counts(), (QList<int>{1, 3, 1}));
        // A write-off marked true takes Loaning 1 to 0 and Loanover 1 to 2; the false call brings
        // both back, to {1, 3, 1}.
        QVERIFY(TReaderSet::NoteWriteoff(r.Id, true));
        QCOMPARE(counts(), (QList<int>{0, 3, 2}));
        QVERIFY(TReaderSet::NoteWriteoff(r.Id, false));
        QCOMPARE(counts(), (QList<int>{1, 3, 1}));
        // A missing reader makes NoteLoan report failure.
        QVERIFY(!TReaderSet::NoteLoan(r.Id + 1));
    }

    // Kinds and publishers: first Id 1, update in place, duplicates allowed, delete by Id.
    void kindsAndPublishers() {
        TestDatabase db;
        RReaderskind k;
        // A fresh kind already has BookDays 15 before it is saved.
        QCOMPARE(k.BookDays, 15);
        k.Name = "教师";
        QVERIFY(TReaderskindSet::Save(k));
        k.BookTop = 9;
        // The second Save updates the same row, so OpenAll finds one kind.
        QVERIFY(TReaderskindSet::Save(k));
        TReaderskindSet kinds;
        kinds.OpenAll();
        QCOMPARE(kinds.DataSet()->RecordCount(), 1);
        QCOMPARE(kinds.ReadCurrent().BookTop, 9);
        QVERIFY(!TReaderskindSet::Remove(k.Id + 1));

        // Identical publishers are both saved, with Ids 1 and 2.
        RPublisher p{0, "人民出版社", "7-01", "北京"};
        RPublisher q = p;
        QVERIFY(TPublisherSet::Save(p));
        QVERIFY(TPublisherSet::Save(q));
        QCOMPARE(p.Id, 1);
        QCOMPARE(q.Id, 2);
        TPublisherSet pubs;
        pubs.OpenAll();
        QCOMPARE(pubs.DataSet()->RecordCount(), 2);
        QCOMPARE(pubs.ReadCurrent().Addr, QString("北京"));
        QVERIFY(TPublisherSet::Remove(p.Id));
        // After the reopen, the first row is the remaining publisher, Id 2.
        pubs.Reopen();
        QCOMPARE(pubs.ReadCurrent().Id, 2);

        TReaderstateSet states;
        states.OpenAll();
        // A fresh database holds three reader states, and the last row is 停用.
        QCOMPARE(states.Query()->RecordCount(), 3);
        states.Query()->Last();
        QCOMPARE(states.ReadCurrent().Name, QString("停用"));
    }
};

// Hands the suite to the test runner, making a new ReaderSetTests on each call.
QObject* makeReaderSetTests() {
    return new ReaderSetTests;
}

#include "tst_readersets.moc"
