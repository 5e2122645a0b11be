// The in-memory dataset, the criteria helpers and the scrambler: no database involved.
#include <QSignalSpy>
#include <QTest>

#include "core/TCustomWhere.h"
#include "core/TDataFilter.h"
#include "core/TDataSet.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "core/TScramble.h"
#include "core/TSqlFormat.h"
#include "core/TZxClientDataSet.h"
#include "tests/support/TestSupport.h"
using namespace Qt::StringLiterals;

namespace {

// Code, Name, Qty, Price, Day: five rows with a null, an apostrophe and mixed case.
void fill(TDataSet& ds) {
    // The fields are Id, Code, Name, PrtId, Price and Day, and CreateDataSet follows the last
    // definition, before the first Append. The filter and sort tests depend on these rows: Codes
    // B002, a001, C003, b001, X9; PrtId 3, 0, 3, 1, 3; Price 12.5, 40, 7.25, 40, 0.
    ds.AddField(TFieldKind::Integer, QStringLiteral("Id"));
    ds.AddField(TFieldKind::Text, QStringLiteral("Code"), 50);
    ds.AddField(TFieldKind::Text, QStringLiteral("Name"), 50);
    ds.AddField(TFieldKind::Integer, QStringLiteral("PrtId"));
    ds.AddField(TFieldKind::Float, QStringLiteral("Price"));
    ds.AddField(TFieldKind::DateTime, QStringLiteral("Day"));
    ds.CreateDataSet();
    struct Row {
        int id;
        const char* code;
        const char* name;
        int prt;
        double price;
        const char* day;
    } rows[] = {
        {1, "B002", "数据库原理", 3, 12.5, "2013-03-26"},
        {2, "a001", "Qt Programming", 0, 40, "2013-03-25 10:30:00"},
        {3, "C003", "O'Reilly 手册", 3, 7.25, nullptr},
        {4, "b001", "Abc", 1, 40, "2012-01-01"},
        {5, "X9", "", 3, 0, "2014-06-01"},
    };
    for (const Row& r : rows) {
        ds.Append();
        ds.FieldByName("Id")->SetAsInteger(r.id);
        ds.FieldByName("Code")->SetAsString(QString::fromUtf8(r.code));
        ds.FieldByName("Name")->SetAsString(QString::fromUtf8(r.name));
        ds.FieldByName("PrtId")->SetAsInteger(r.prt);
        ds.FieldByName("Price")->SetAsFloat(r.price);
        // Row 3 has no day and never sets the field, so its Day stays null. The texts give a plain
        // date or a date with time.
        if (r.day) ds.FieldByName("Day")->SetAsString(QString::fromLatin1(r.day));
        // Post stores the appended row, so the set holds five rows in this order.
        ds.Post();
    }
}

// Reads column 0 (Id) of each visible row by its index, so the list follows the current filter and
// sort.
QList<int> ids(TDataSet& ds) {
    QList<int> out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << ds.CellValue(r, 0).toInt();
    return out;
}

}  // namespace

class DataSetTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    void scrambleRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("sa-password 123");
        QTest::newRow("path") << QStringLiteral("/home/lib/data/lbsys.db");
        QTest::newRow("chinese") << QStringLiteral("图书馆密码");
        QTest::newRow("surrogates") << QStringLiteral("𠀀𠀁x");
    }
    void scrambleRoundTrip() {
        // Scrambling is its own inverse: applied twice it gives the original text back, and a
        // non-empty text must change. The surrogate row holds characters outside the basic plane.
        QFETCH(QString, text);
        const QString once = ScrambleText(text);
        if (!text.isEmpty()) QVERIFY(once != text);
        QCOMPARE(ScrambleText(once), text);
    }
    void scrambleMatchesByteRule() {
        // byte j XOR ((code of "brindosyte"[(j+1) % 10]) mod 10): 'r'=114 -> 4, 'i'=105 -> 5
        QCOMPARE(ScrambleText(QStringLiteral("aa")), QString(QChar(u'a' ^ 4)) + QChar(u'a' ^ 5));
    }

    void appendEditDeleteStayLocal() {
        TDataSet ds;
        fill(ds);
        QCOMPARE(ds.RecordCount(), 5);
        // Locate makes the first row whose Code matches the current one.
        QVERIFY(ds.Locate(QStringLiteral("Code"), QStringLiteral("C003")));
        QCOMPARE(ds.FieldByName("Name")->AsString(), QStringLiteral("O'Reilly 手册"));
        QVERIFY(ds.FieldByName("Day")->IsNull());
        ds.Edit();
        ds.FieldByName("Name")->SetAsString(QStringLiteral("changed"));
        // Cancel throws away the pending edit, so the stored name reads again.
        ds.Cancel();
        QCOMPARE(ds.FieldByName("Name")->AsString(), QStringLiteral("O'Reilly 手册"));
        ds.FieldByName("Price")->SetAsString(QStringLiteral("8.5"));  // browse: enters edit itself
        ds.Post();
        QCOMPARE(ds.FieldByName("Price")->AsFloat(), 8.5);
        // The bookmark marks row 3, and it still finds that row after the first row, above it, is
        // deleted.
        const TDataSet::Bookmark mark = ds.GetBookmark();
        ds.First();
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 4);
        QVERIFY(ds.GotoBookmark(mark));
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 3);
    }

    void conversionsAndDisplay() {
        TDataSet ds;
        fill(ds);
        ds.First();
        // A date at midnight displays without its time, and 12.5 displays as is.
        QCOMPARE(ds.FieldByName("Day")->DisplayText(), QStringLiteral("2013-03-26"));
        QCOMPARE(ds.FieldByName("Price")->DisplayText(), QStringLiteral("12.5"));
        ds.Next();
        // A time of day is shown when the value has one, and 40.0 displays as "40".
        QCOMPARE(ds.FieldByName("Day")->DisplayText(), QStringLiteral("2013-03-25 10:30:00"));
        QCOMPARE(ds.FieldByName("Price")->DisplayText(), QStringLiteral("40"));
        bool raised = false;
        try {
            // Text that is not an integer throws, with a message that quotes the text.
            ds.FieldByName("PrtId")->SetAsString(QStringLiteral("12a"));
        } catch (const TDbError& e) {
            raised = true;
            QCOMPARE(e.message(), QStringLiteral("\"12a\" 不是有效的整数."));
        }
        QVERIFY(raised);
        // The failed SetAsString left the row in edit mode, as a browsing SetAsString enters edit
        // by itself, and Cancel ends that edit.
        ds.Cancel();
        // Null reads as empty text, 0 or false.
        ds.Locate(QStringLiteral("Id"), 3);
        QCOMPARE(ds.FieldByName("Day")->AsString(), QString());
        QVERIFY(!ds.FieldByName("Day")->AsDateTime().isValid());
    }

    // Null tests and date texts read the row being edited while an edit is pending, the stored
    // row otherwise, and the row being calculated inside the calculation handler.
    void pendingAndCalculatedRowsRead() {
        TDataSet ds;
        ds.AddField(TFieldKind::Integer, QStringLiteral("Id"));
        ds.AddField(TFieldKind::DateTime, QStringLiteral("Day"));
        // A calculated field is not stored: the handler fills it whenever a row is read.
        ds.AddField(TFieldKind::Text, QStringLiteral("DayText"), 20)->Calculated = true;
        ds.SetCalcHandler([](TDataSet& rows) {
            const TField* day = rows.FieldByName(QStringLiteral("Day"));
            rows.FieldByName(QStringLiteral("DayText"))
                ->SetValue(day->IsNull() ? QStringLiteral("none") : day->AsString());
        });
        ds.CreateDataSet();
        for (const char* day : {"2013-03-26", "", "2013-03-25 10:30:00"}) {
            ds.Append();
            ds.FieldByName("Id")->SetAsInteger(ds.RecordCount() + 1);
            // The empty string skips SetAsString, so the second row's Day stays null and its
            // DayText is "none".
            if (*day) ds.FieldByName("Day")->SetAsString(QString::fromLatin1(day));
            ds.Post();
        }
        QStringList texts;
        for (ds.First(); !ds.Eof(); ds.Next())
            texts << ds.FieldByName("DayText")->AsString();
        QCOMPARE(texts, QStringList({"2013-03-26", "none", "2013-03-25 10:30:00"}));

        TField* day = ds.FieldByName("Day");
        ds.First();
        ds.Edit();
        // Clear works on the pending row, so IsNull and AsString see the cleared value until
        // Cancel brings the stored day back.
        day->Clear();
        QVERIFY(day->IsNull());
        QCOMPARE(day->AsString(), QString());
        ds.Cancel();
        QVERIFY(!day->IsNull());
        QCOMPARE(day->AsString(), QStringLiteral("2013-03-26"));
        ds.Next();
        ds.Edit();
        day->SetAsString(QStringLiteral("2020-01-02"));
        QVERIFY(!day->IsNull());
        QCOMPARE(day->DisplayText(), QStringLiteral("2020-01-02"));
        // Posting runs the handler again, so DayText follows the new day.
        ds.Post();
        QCOMPARE(ds.FieldByName("DayText")->AsString(), QStringLiteral("2020-01-02"));
    }

    void eofAfterLastRow() {
        TDataSet ds;
        fill(ds);
        int seen = 0;
        // Eof turns true on the Next after the last row, so the loop runs five times.
        for (ds.First(); !ds.Eof(); ds.Next())
            ++seen;
        QCOMPARE(seen, 5);
        TDataSet empty;
        empty.AddField(TFieldKind::Integer, QStringLiteral("Id"));
        empty.CreateDataSet();
        // A created set without rows is at Eof at once, and its fields read as null.
        QVERIFY(empty.Eof());
        QVERIFY(empty.FieldByName("Id")->IsNull());
    }

    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("expected");
        // Worked examples on the fill rows: "and not" keeps PrtId 3 (rows 1, 3, 5) and drops row
        // 1, priced 12.5. The date compare keeps row 1 (equal at midnight) and row 5, but not row
        // 2 at 10:30 the day before.
        QTest::newRow("integer equality") << "PrtId=3" << QList<int>{1, 3, 5};
        QTest::newRow("like either field") << "(Code like '%b0%') or (Name like '%b0%')" << QList<int>{1, 4};
        QTest::newRow("like ignores case") << "Name like '%qt%'" << QList<int>{2};
        QTest::newRow("chinese like") << "Name like '%手册%'" << QList<int>{3};
        QTest::newRow("apostrophe literal") << "Name = 'O''Reilly 手册'" << QList<int>{3};
        QTest::newRow("prefix") << "Code like 'b%'" << QList<int>{1, 4};
        QTest::newRow("underscore") << "Code like 'X_'" << QList<int>{5};
        QTest::newRow("and not") << "PrtId=3 and not (Price > 10)" << QList<int>{3, 5};
        QTest::newRow("null date") << "Day is null" << QList<int>{3};
        QTest::newRow("date compare") << "Day >= '2013-03-26'" << QList<int>{1, 5};
        QTest::newRow("float") << "Price >= 40" << QList<int>{2, 4};
        QTest::newRow("not like") << "Code not like '%0%'" << QList<int>{5};
        QTest::newRow("bracketed name") << "[Code] <> 'X9'" << QList<int>{1, 2, 3, 4};
        // The escaped '%' must be a literal percent at the end of the name, which no row has.
        QTest::newRow("escape clause") << "Name like 'o''reilly \\%' escape '\\'" << QList<int>{};
        // An escape before an ordinary letter leaves it that letter, so 'x\9' matches X9 without
        // regard to case.
        QTest::newRow("escaped letter") << "Code like 'x\\9' escape '\\'" << QList<int>{5};
    }

    // The matcher behind "like": wildcards, multi-byte characters, escapes, and patterns that a
    // backtracking matcher needs exponential time for (these must finish at once).
    void likeMatch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");  // folded (lower case), as the parser hands it over
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("match");
        // The text keeps its case, while the pattern comes folded; the matcher folds the text
        // itself, as the "case folded text" row shows.
        const QString as = QString(200, u'a');
        QTest::newRow("pathological, no match") << as << "%a%a%a%a%a%b"
                                                << "" << false;
        QTest::newRow("pathological, match") << as + u'b' << "%a%a%a%a%a%b"
                                             << "" << true;
        QTest::newRow("many stars over many a") << as << "%a%a%a%a%a%a%a%a%a%a%a%a%c%"
                                                << "" << false;
        QTest::newRow("empty both") << ""
                                    << ""
                                    << "" << true;
        QTest::newRow("percent matches empty") << ""
                                               << "%%"
                                               << "" << true;
        QTest::newRow("underscore needs one") << ""
                                              << "_"
                                              << "" << false;
        // '_' takes one character, not one UTF-8 byte, although "数" is three bytes long.
        QTest::newRow("underscore takes a chinese char") << "数"
                                                         << "_"
                                                         << "" << true;
        QTest::newRow("two underscores, one char") << "数"
                                                   << "__"
                                                   << "" << false;
        QTest::newRow("star then underscore") << "数据库"
                                              << "%_库"
                                              << "" << true;
        // "%aab" cannot match at the first 'a' of "aaab" and must try a later start.
        QTest::newRow("backtrack to later start") << "aaab"
                                                  << "%aab"
                                                  << "" << true;
        QTest::newRow("backtrack across stars") << "abxabcbc"
                                                << "a%bc%c"
                                                << "" << true;
        // The pattern must use up the whole text, and the trailing "d" is left over.
        QTest::newRow("anchored end") << "abcd"
                                      << "a%c"
                                      << "" << false;
        QTest::newRow("case folded text") << "Qt Book"
                                          << "qt%"
                                          << "" << true;
        QTest::newRow("escaped percent literal") << "50%"
                                                 << "50\\%"
                                                 << "\\" << true;
        QTest::newRow("escaped percent not a wildcard") << "500"
                                                        << "50\\%"
                                                        << "\\" << false;
        QTest::newRow("escaped underscore literal") << "a_b"
                                                    << "%\\_%"
                                                    << "\\" << true;
        QTest::newRow("escaped underscore not a wildcard") << "axb"
                                                           << "%\\_%"
                                                           << "\\" << false;
        QTest::newRow("escaped escape") << "c:\\x"
                                        << "%\\\\%"
                                        << "\\" << true;
        // Without an escape character a backslash is an ordinary character.
        QTest::newRow("unescaped backslash is plain") << "c:\\x"
                                                      << "%\\%"
                                                      << "" << true;
    }
    void likeMatch() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(bool, match);
        const QByteArray t = text.toUtf8();
        // An empty escape column becomes 0, meaning no escape character. The text goes in as UTF-8
        // bytes with its length.
        const char esc = escape.isEmpty() ? 0 : escape.toLatin1().at(0);
        QCOMPARE(LikeMatch(t.constData(), size_t(t.size()), pattern.toUtf8(), esc), match);
    }
    void filters() {
        QFETCH(QString, filter);
        QFETCH(QList<int>, expected);
        TDataSet ds;
        fill(ds);
        // The filter text is checked when set and applies once SetFiltered is true. RecordCount
        // counts only visible rows, and all five return when filtering is turned off.
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        QCOMPARE(ids(ds), expected);
        ds.SetFiltered(false);
        QCOMPARE(ds.RecordCount(), 5);
    }

    void badFilterKeepsOldOne() {
        TDataSet ds;
        fill(ds);
        ds.SetFilter(QStringLiteral("PrtId=3"));
        ds.SetFiltered(true);
        // The bad texts are an unknown field, an unclosed bracket, a like without a pattern, an
        // unclosed quote, an escape of two characters and an escape that is a wildcard. Each
        // raises an Expression error, and the filter and view stay as they were.
        for (const char* bad : {"Nope=1", "(Code like '%a'", "Code like", "Code = 'x",
                                "Code like 'a' escape 'ab'", "Code like 'a' escape '%'"}) {
            bool raised = false;
            try {
                ds.SetFilter(QString::fromLatin1(bad));
            } catch (const TDbError& e) {
                raised = e.kind() == TDbError::Kind::Expression;
            }
            QVERIFY2(raised, bad);
        }
        QCOMPARE(ds.Filter(), QStringLiteral("PrtId=3"));
        QCOMPARE(ds.RecordCount(), 3);
    }

    void sortText() {
        TDataSet ds;
        fill(ds);
        ds.SetSortText(QStringLiteral("Price DESC,Code ASC"));
        QCOMPARE(ds.SortText(), QStringLiteral("Price DESC,Code ASC"));
        // Worked example: prices 40 (rows 2 and 4, codes a001 before b001), then 12.5, 7.25 and 0
        // give 2, 4, 1, 3, 5.
        QCOMPARE(ids(ds), (QList<int>{2, 4, 1, 3, 5}));
        // Entries without a direction (as the title clicks write them) are ascending; case of names is free.
        ds.SetSortText(QStringLiteral("prtid, Code DESC , "));
        // prtid ascending gives 0 (row 2), 1 (row 4), then rows 1, 3 and 5 by Code descending: X9,
        // C003, B002. The empty entry after the last comma is ignored.
        QCOMPARE(ids(ds), (QList<int>{2, 4, 5, 3, 1}));
        // Dates with a null (nulls first ascending, last descending).
        ds.SetSortText(QStringLiteral("Day DESC"));
        // Descending days: 2014 (row 5), the two 2013 rows, 2012 (row 4), then the null of row 3.
        QCOMPARE(ids(ds), (QList<int>{5, 1, 2, 4, 3}));
        ds.SetSortText(QStringLiteral("Day"));
        QCOMPARE(ids(ds), (QList<int>{3, 4, 2, 1, 5}));
        ds.SetSortText(QString());
        // An empty sort text gives the order of insertion back.
        QCOMPARE(ids(ds), (QList<int>{1, 2, 3, 4, 5}));
        // A posted row takes its sorted place; one the filter drops leaves the view.
        ds.SetSortText(QStringLiteral("Code"));
        ds.Append();
        ds.FieldByName("Id")->SetAsInteger(6);
        ds.FieldByName("Code")->SetAsString(QStringLiteral("B0015"));
        ds.Post();
        // Ignoring case, b001 < B0015 < B002, because "b001" is a prefix of "b0015" and '1' < '2'.
        QCOMPARE(ids(ds), (QList<int>{2, 4, 6, 1, 3, 5}));
        // After Post the current row is still the new row, now at its sorted place.
        QCOMPARE(ds.FieldByName("Id")->AsInteger(), 6);
        bool raised = false;
        try {
            // A sort on an unknown field throws.
            ds.SetSortText(QStringLiteral("Missing DESC"));
        } catch (const TDbError&) {
            raised = true;
        }
        QVERIFY(raised);
    }

    // The local sort puts Chinese in pinyin order; columns of plain codes keep their byte order
    // (letters without regard to case), and an edited row takes its pinyin place.
    void sortChinese_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("names") << QStringList{u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s, u"钱七"_s}
                               << QStringList{u"李四"_s, u"钱七"_s, u"王五"_s, u"张三"_s, u"赵六"_s};
        QTest::newRow("departments") << QStringList{u"图书馆"_s, u"数学系"_s, u"物理系"_s, u"计算机系"_s}
                                     << QStringList{u"计算机系"_s, u"数学系"_s, u"图书馆"_s, u"物理系"_s};
        QTest::newRow("repeated values and a null")
            << QStringList{u"王五"_s, QString(), u"李四"_s, u"王五"_s, u"李四"_s}
            << QStringList{QString(), u"李四"_s, u"李四"_s, u"王五"_s, u"王五"_s};
        // Code texts compare byte by byte, letters ignoring case: "10" < "9" because '1' < '9',
        // and "B-2" < "b10" because '-' < '1'.
        QTest::newRow("codes") << QStringList{u"b10"_s, u"A9"_s, u"a10"_s, u"B-2"_s, u"10"_s, u"9"_s}
                               << QStringList{u"10"_s, u"9"_s, u"a10"_s, u"A9"_s, u"B-2"_s, u"b10"_s};
    }
    void sortChinese() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        TDataSet ds;
        ds.AddField(TFieldKind::Text, QStringLiteral("Name"), 50);
        ds.CreateDataSet();
        for (const QString& t : texts) {
            ds.Append();
            if (!t.isNull()) ds.FieldByName("Name")->SetAsString(t);
            ds.Post();
        }
        // Reads the column in the current order, with a null read as a null QString, so the null
        // sorts first ascending.
        auto column = [&ds] {
            QStringList out;
            for (ds.First(); !ds.Eof(); ds.Next())
                out << (ds.FieldByName("Name")->IsNull() ? QString() : ds.FieldByName("Name")->AsString());
            return out;
        };
        ds.SetSortText(QStringLiteral("Name"));
        QCOMPARE(column(), expected);
        ds.SetSortText(QStringLiteral("Name DESC"));
        // Descending is the exact reverse, so the null comes last.
        QStringList reversed(expected.crbegin(), expected.crend());
        QCOMPARE(column(), reversed);
        // The check runs only for the data rows with 王五. 孙八 (sun) must land just before 王五 (wang),
        // after the names that sort before it.
        if (expected.contains(u"王五"_s)) {
            ds.SetSortText(QStringLiteral("Name"));
            ds.Append();
            ds.FieldByName("Name")->SetAsString(u"孙八"_s);  // sun: between qian/li and wang
            ds.Post();
            const QStringList after = column();
            QCOMPARE(after.indexOf(u"孙八"_s), after.indexOf(u"王五"_s) - 1);
        }
    }

    void signalsForViews() {
        TDataSet ds;
        fill(ds);
        QSignalSpy inserted(&ds, &TDataSet::RowInserted);
        QSignalSpy removed(&ds, &TDataSet::RowRemoved);
        QSignalSpy reset(&ds, &TDataSet::Reset);
        ds.Append();
        ds.FieldByName("Id")->SetAsInteger(9);
        ds.Post();
        QCOMPARE(inserted.count(), 1);
        // RowInserted carries the row's index: the sixth row, without a sort, is at index 5.
        QCOMPARE(inserted.first().first().toInt(), 5);
        ds.Delete();
        QCOMPARE(removed.count(), 1);
        // While controls are disabled, deletes send no RowRemoved, and EnableControls sends a
        // single Reset in their place.
        ds.DisableControls();
        ds.First();
        ds.Delete();
        ds.Delete();
        QCOMPARE(removed.count(), 1);
        ds.EnableControls();
        QCOMPARE(reset.count(), 1);
    }

    void fieldDefWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        // Text sizes stay between 20 and 140: a width of 10 becomes 20, widths up to 140 are kept,
        // and 500 becomes 140.
        for (auto [w, s] : {std::pair{10, 20}, {20, 20}, {50, 50}, {139, 139}, {140, 140}, {500, 140}})
            QTest::newRow(qPrintable(QString::number(w))) << w << s;
    }
    void fieldDefWidths() {
        QFETCH(int, width);
        QFETCH(int, size);
        TZxClientDataSet set;
        QCOMPARE(set.AddFieldDef(TFieldKind::Text, QStringLiteral("T"), width)->Size, size);
    }

    void criteriaRecordReset() {
        // After CreateTable the criteria record sits in Insert state, and its fields write to that
        // pending row. Reset clears every field to null and stays in Insert, ready for new
        // criteria.
        TCustomWhere where;
        where.AddFieldDef(TFieldKind::Integer, QStringLiteral("ReaderId"));
        where.AddFieldDef(TFieldKind::Text, QStringLiteral("Code"), 50);
        where.CreateTable();
        where.FieldByName("ReaderId")->SetAsInteger(7);
        where.FieldByName("Code")->SetAsString(QStringLiteral("x"));
        QCOMPARE(where.FieldByName("ReaderId")->AsInteger(), 7);
        QCOMPARE(where.DataSet()->GetState(), TDataSet::State::Insert);
        where.Reset();
        QVERIFY(where.FieldByName("ReaderId")->IsNull());
        QVERIFY(where.FieldByName("Code")->AsString().isEmpty());
        QCOMPARE(where.DataSet()->GetState(), TDataSet::State::Insert);
    }

    void whereConvention() {
        // No criterion: the fixed text alone, no WHERE.
        QCOMPARE(TSqlWhere().Condition(), QString());
        QCOMPARE(TSqlWhere(QStringLiteral(" where (not (l.BookId is null)) ")).Condition(),
                 QStringLiteral(" where (not (l.BookId is null)) "));
        TSqlWhere w;
        // A null QVariant adds no criterion, while the apostrophe in the text is doubled. %f
        // writes two decimals, so 12.5 becomes 12.50.
        w.Integer(QStringLiteral("%s and b.Id=%d"), QVariant());
        w.Text(QStringLiteral("%s and b.Name like '%%%s%%'"), QStringLiteral("O'Reilly"));
        w.Float(QStringLiteral("%s and b.Price>=%f"), QVariant(12.5));
        w.Integer(QStringLiteral("%s and b.CataId=%d"), QVariant(3));
        QCOMPARE(w.Condition(),
                 QStringLiteral(" where b.Name like '%O''Reilly%' and b.Price>=12.50 and b.CataId=3"));
        // Only the first " and " becomes " where ", also when a value contains " and ".
        TSqlWhere t;
        // The " and " inside the value is not replaced.
        t.Text(QStringLiteral("%s and a.Name='%s'"), QStringLiteral("x and y"));
        t.Text(QStringLiteral("%s and a.Mark='%s'"), QStringLiteral("m"));
        QCOMPARE(t.Condition(), QStringLiteral(" where a.Name='x and y' and a.Mark='m'"));
    }

    void messageRoutines() {
        TRecordingMessages boxes;
        // ShowInfo puts a CRLF before the text and a tab after it.
        ShowInfo(QStringLiteral("hello"));
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("\r\nhello\t"));
        // The queued answer is the reply to the next box, so Cancel makes ConfirmDelete false.
        // Once the queue is empty, the next ConfirmDelete returns true.
        boxes.answers << TMsgResult::Cancel;
        QVERIFY(!ConfirmDelete());
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"));
        QVERIFY(ConfirmDelete(QStringLiteral("读者")));
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("\r您确定要删除 读者 吗?\t\t"));
        TDataSet closed;
        // A dataset never created is not active, so CheckActive returns false and shows its hint.
        QVERIFY(!CheckActive(&closed));
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("\r\n\r\n系统提示：请先打开数据集再操作.\t"));
    }
};

QObject* makeDataSetTests() {
    // The factory that main.cpp hands to the test main.
    return new DataSetTests;
}

#include "tst_dataset.moc"
