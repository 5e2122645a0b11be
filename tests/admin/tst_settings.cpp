// The numbered system settings of table keyvalue and the process-wide fine rates.
#include <QTest>

#include "admin/TKeyValue2.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "tests/support/TestSupport.h"

using testsupport::TestDatabase;

namespace {

struct StoredRow {
    int rows = 0;
    QString vstr;
    int vint = 0;
    double vfloat = 0;
    bool vbool = false;
};

StoredRow stored(int key) {
    TDataSet ds;
    gDatabase->Fetch(QStringLiteral("select Vstr, Vint, Vfloat, Vbool from keyvalue where KeyId=:KeyId"),
                     {DBParam("KeyId", key)}, ds, false);
    StoredRow r;
    r.rows = ds.RecordCount();
    if (r.rows) {
        r.vstr = ds.Field(0)->AsString();
        r.vint = ds.Field(1)->AsInteger();
        r.vfloat = ds.Field(2)->AsFloat();
        r.vbool = ds.Field(3)->AsBoolean();
    }
    return r;
}

}  // namespace

class SettingsTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // Reading a setting never stored answers its defaults and writes nothing (a role that may only
    // read can ask it); Seek creates the row, as the program does at start-up for the fine rates.
    void readingAnUnstoredSettingWritesNothing() {
        TestDatabase db;
        TKeyValue2 settings;
        QCOMPARE(settings.GetFloat(0), 0.0);
        QCOMPARE(settings.GetBool(1), false);
        QCOMPARE(settings.GetInt(2), 0);
        QCOMPARE(settings.GetText(21), QString());
        QCOMPARE(settings.DailyTipPrompt(), false);
        TDataSet ds;
        gDatabase->Fetch(QStringLiteral("select count(*) from keyvalue"), {}, ds, false);
        QCOMPARE(ds.Field(0)->AsInteger(), 0);
        // A value stored through another object meanwhile is read at once, not the defaults.
        TKeyValue2 other;
        QVERIFY(other.SetBool(TKeyValue2::kOpacRenew, true));
        QCOMPARE(settings.OpacRenew(), true);
        settings.Seek(0);
        settings.Seek(0);
        QCOMPARE(stored(0).rows, 1);
    }

    void storingOneValueKeepsTheOtherColumns() {
        TestDatabase db;
        gDatabase->ExecuteSql(QStringLiteral("insert into keyvalue(KeyId, Vstr, Vint, Vfloat, Vbool) "
                                             "values (0, 'note', 7, 2.5, :B)"),
                              {DBParam("B", true)});
        TKeyValue2 settings;
        QVERIFY(settings.SetFloat(0, 0.6));
        StoredRow r = stored(0);
        QCOMPARE(r.vfloat, 0.6);
        QCOMPARE(r.vbool, true);
        QCOMPARE(r.vstr, QStringLiteral("note"));
        QCOMPARE(r.vint, 7);

        settings.SetFeedbackPrompt(false);
        r = stored(0);
        QCOMPARE(r.vbool, false);
        QCOMPARE(r.vfloat, 0.6);
        QCOMPARE(r.vstr, QStringLiteral("note"));
        QCOMPARE(r.vint, 7);

        // The local rows follow what was stored, and a new reader of the table sees the same.
        QCOMPARE(settings.GetFloat(0), 0.6);
        QCOMPARE(settings.FeedbackPrompt(), false);
        TKeyValue2 fresh;
        QCOMPARE(fresh.GetFloat(0), 0.6);
        QCOMPARE(fresh.GetBool(0), false);
    }

    void writeSettingInsertsWhenNoRowExists() {
        TestDatabase db;
        TKeyValue2 settings;
        QCOMPARE(settings.GetFloat(1), 0.0);  // table now open locally, without row 5
        QVERIFY(settings.WriteSetting(5, QStringLiteral("x"), 3, 1.25, true));
        const StoredRow r = stored(5);
        QCOMPARE(r.rows, 1);
        QCOMPARE(r.vfloat, 1.25);
        QCOMPARE(settings.GetFloat(5), 1.25);
        QCOMPARE(settings.GetBool(5), true);
        QCOMPARE(stored(5).rows, 1);
    }

    // A second workstation: creating a row the first one created meanwhile does not fail, and a value saved
    // at the other workstation is read once the local rows are older than their age limit (not before).
    void anotherWorkstationsChangeIsPickedUp() {
        TestDatabase db;
        TKeyValue2 first, second;
        QCOMPARE(second.GetFloat(3), 0.0);  // second's rows are read, without row 4
        first.Seek(4);                      // first creates row 4
        second.Seek(4);                     // its own insert finds the row there: no failure
        QCOMPARE(stored(4).rows, 1);
        second.Seek(0);  // row 0 stored and among second's rows
        QCOMPARE(second.GetFloat(0), 0.0);
        QVERIFY(first.SetFloat(0, 0.7));
        QVERIFY(first.WriteSetting(6, QString(), 0, 1.5, false));
        QCOMPARE(second.GetFloat(0), 0.0);  // still within the age limit
        second.MaxAgeMs = 0;
        QCOMPARE(second.GetFloat(0), 0.7);
        QCOMPARE(second.GetFloat(6), 1.5);
        QVERIFY(second.WriteSetting(6, QString(), 0, 2.5, false));  // a row it had not seen
        QCOMPARE(stored(6).vfloat, 2.5);
        QCOMPARE(stored(6).rows, 1);
    }
};

QObject* makeSettingsTests() {
    return new SettingsTests;
}

#include "tst_settings.moc"
