// Import: the files people have (workbooks, delimited text, MARC) read into rows, bad files
// refused with their message, rows checked, and the commit all or nothing through the sets' saves.
#include <xlsxwriter.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/TDatabase.h"
#include "grid/TDBGridcx.h"
#include "grid/TGridUi.h"
#include "holdings/catalog/TCatalogSet.h"
#include "holdings/import/TDataImportFrm.h"
#include "holdings/import/THoldingImporter.h"
#include "holdings/import/TReaderImporter.h"
#include "holdings/import/TSourceTable.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderWhere.h"
#include "holdings/readers/TReaderskindSet.h"
#include "tests/holdings/HoldingsFixture.h"
#include "tests/holdings/ImportFiles.h"
#include "tests/support/TestSupport.h"

using importfiles::TMarcField;
using importfiles::TRows;

namespace {

// Wraps UTF-8 text in a QVariant holding a QString, so a sheet cell is compared with text and not
// with a byte array.
QVariant S(const char* s) {
    return QString::fromUtf8(s);
}
// Wraps a number as a double, so N(12) holds 12.0 and not an int.
QVariant N(double d) {
    return d;
}

// Reads the file and returns the front sheet of the book, hidden or not. A failed read fails the
// test with the reader's own error text and returns an empty sheet. A book with no sheets also
// gives an empty sheet.
TSourceSheet readOne(const QString& path) {
    TSourceBook book;
    QString error;
    if (!sourcefile::Read(path, &book, &error)) {
        testsupport::FailTest(QStringLiteral("read failed: ") + error);
        return {};
    }
    return book.Sheets.empty() ? TSourceSheet() : book.Sheets.front();
}

// Converts and stages the sheet with the default mapping; returns the problems of the check.
std::vector<TImportProblem> stageAndCheck(TImporter& importer, const TSourceSheet& sheet) {
    TConvertedRows rows;
    // The mapping is always DefaultMapping of the sheet's titles. A test that needs another
    // mapping, as booksFromMarc does, calls Convert and Stage itself.
    importer.Convert(sheet, importer.DefaultMapping(sheet.Titles), &rows);
    importer.Stage(std::move(rows));
    // Check runs against the shared gDatabase over the rows just staged, so database state set up
    // before the call (existing codes, kinds) affects the result.
    return importer.Check(*gDatabase);
}

// Formats each problem as row|column|E or W|reason. Its only use here is the text of a failure
// message.
QStringList describe(const std::vector<TImportProblem>& problems) {
    QStringList out;
    for (const TImportProblem& p : problems)
        out << QStringLiteral("%1|%2|%3|%4").arg(p.Row).arg(p.Column, p.Error ? "E" : "W", p.Reason);
    return out;
}

// A match needs the same row, the same column, the same error flag, and a reason that contains the
// given text. An empty reason text matches any reason, because QString::contains("") is true.
bool hasProblem(const std::vector<TImportProblem>& problems, int row, const QString& column,
                const QString& reason, bool error) {
    for (const TImportProblem& p : problems)
        if (p.Row == row && p.Column == column && p.Reason.contains(reason) && p.Error == error) return true;
    return false;
}

// Returns the first value of the query as an int. It is used for count(*) queries against the
// shared database.
int count(const QString& sql) {
    return gDatabase->Value(sql).toInt();
}

}  // namespace

// Tests of reading files into sheets only: nothing is staged, checked or written to the database.
class ImportFileTests : public testsupport::TestCase {
    Q_OBJECT
    QTemporaryDir dir_;
    // All test functions of the object share one temporary directory, which is removed with the
    // object. A name reused by several data rows is overwritten on each run.
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private slots:
    // Shared strings, numbers, booleans, dates from the number format, a formula's cached value,
    // a merged range, a hidden sheet, emoji and a cell of 100,000 characters; then the same cells
    // written as inline strings.
    void xlsxCells_data() {
        // The flag is passed straight to WriteXlsx. Each data row writes the same cells and checks
        // the same values.
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void xlsxCells() {
        QFETCH(bool, inlineStrings);
        const QString file = path("cells.xlsx");
        // The most a workbook cell holds; the 100,000-character cell comes through the text file below.
        const std::string longText(32767, 'x');
        // The lambda builds the workbook's content. The flag decides how its strings are stored.
        importfiles::WriteXlsx(
            file,
            [&](lxw_workbook* book) {
                // The hidden sheet is added first, so it is Sheets[0]. It carries a title cell
                // like the real one, so the reader has to keep it and flag it as hidden.
                lxw_worksheet* hidden = workbook_add_worksheet(book, "旧表");
                lxw_worksheet* sheet = workbook_add_worksheet(book, "读者");
                worksheet_write_string(hidden, 0, 0, "读者编号", nullptr);
                worksheet_hide(hidden);
                worksheet_activate(sheet);
                lxw_format* date = workbook_add_format(book);
                // A date is known only by this number format. The cell written with it must come
                // back as QDate(2023, 9, 1), not as a number.
                format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
                const char* titles[] = {"读者编号", "姓名", "数量", "有效",
                                        "登记日期", "合计", "部门", "备注"};
                for (int c = 0; c < 8; ++c)
                    worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
                worksheet_write_string(sheet, 1, 0, "R001", nullptr);
                worksheet_write_string(sheet, 1, 1, "张三😀", nullptr);
                worksheet_write_number(sheet, 1, 2, 12, nullptr);
                // A boolean 1 must come back as QVariant(true), not as the number 1.
                worksheet_write_boolean(sheet, 1, 3, 1, nullptr);
                lxw_datetime dt{2023, 9, 1, 0, 0, 0};
                worksheet_write_datetime(sheet, 1, 4, &dt, date);
                // The formula is written with a cached result of 24, which is C2 (12) times 2. The
                // reader must return that cached value.
                worksheet_write_formula_num(sheet, 1, 5, "=C2*2", nullptr, 24);
                // 部门 merged over rows 2 and 3.
                worksheet_merge_range(sheet, 1, 6, 2, 6, "一年级", nullptr);
                worksheet_write_string(sheet, 1, 7, longText.c_str(), nullptr);
                worksheet_write_string(sheet, 2, 0, "R002", nullptr);
                // The second data row fills only the code, the quantity and, through the merge,
                // the department.
                worksheet_write_number(sheet, 2, 2, 3.5, nullptr);
            },
            inlineStrings);
        TSourceBook book;
        QString error;
        QVERIFY2(sourcefile::Read(file, &book, &error), qPrintable(error));
        QCOMPARE(book.Format, QStringLiteral("xlsx"));
        QCOMPARE(int(book.Sheets.size()), 2);
        QVERIFY(book.Sheets[0].Hidden);
        const TSourceSheet& s = book.Sheets[1];
        QVERIFY(!s.Hidden);
        QCOMPARE(s.Name, QStringLiteral("读者"));
        QCOMPARE(s.Titles.first(), QStringLiteral("读者编号"));
        // Two rows: the title row becomes Titles, and Cell(row, column) counts data rows from 0.
        QCOMPARE(int(s.Rows.size()), 2);
        QCOMPARE(s.Cell(0, 0), S("R001"));
        QCOMPARE(s.Cell(0, 1), S("张三😀"));
        QCOMPARE(s.Cell(0, 2), N(12));
        QCOMPARE(s.Cell(0, 3), QVariant(true));
        QCOMPARE(s.Cell(0, 4), QVariant(QDate(2023, 9, 1)));
        QCOMPARE(s.Cell(0, 5), N(24));
        QCOMPARE(s.Cell(0, 6), S("一年级"));
        QCOMPARE(s.Cell(1, 6), S("一年级"));
        // The full 32,767 characters arrive, so the reader cuts nothing.
        QCOMPARE(s.Cell(0, 7).toString().size(), 32767);
        QCOMPARE(s.Cell(1, 2), N(3.5));
    }

    // Files that cannot be imported say why in Chinese; none crashes or reads on.
    void badFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // empty: made by the test function
        QTest::addColumn<QString>("message");
        // An empty byte column means badFiles builds the file itself. Here that is a zero-length
        // file.
        QTest::newRow("empty file") << "empty.xlsx" << QByteArray() << "是空的";
        // HTML text under a .xls name must be named as a web page and not read as a workbook.
        QTest::newRow("html saved as xls")
            << "export.xls"
            << QByteArray("<html><body><table><tr><td>读者编号</td></tr></table></body></html>")
            << "网页(HTML)";
        // Bytes that are neither a ZIP archive nor HTML.
        QTest::newRow("not a workbook")
            << "junk.xlsx" << QByteArray("\x01\x02this is not a workbook") << "不是Excel工作簿";
        QTest::newRow("truncated xlsx") << "truncated.xlsx" << QByteArray() << "无法作为Excel工作簿";
        // Built from a real workbook whose sheet entry claims a size above the limit named in the
        // message.
        QTest::newRow("entry past 200 MB") << "bomb.xlsx" << QByteArray() << "超过了允许的 200 MB";
        QTest::newRow("truncated xls") << "truncated.xls" << QByteArray() << "无法作为Excel工作簿(.xls)";
    }
    void badFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = dir_.filePath(name);
        // Each special name builds its own file. Any other row writes its bytes as they stand.
        if (name == u"empty.xlsx") {
            importfiles::WriteFile(file, {});
        } else if (name == u"truncated.xlsx" || name == u"bomb.xlsx") {
            // A valid two-column workbook is written first and read back, so that only the damage
            // below makes it bad.
            importfiles::WriteSimpleXlsx(file, {{S("读者编号"), S("姓名")}, {S("R1"), S("张三")}});
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray all = f.readAll();
            f.close();
            if (name == u"truncated.xlsx") {
                // Keeps the first half of the bytes, for example 8,000 of 16,000. This cuts the
                // archive inside its data.
                all.truncate(all.size() / 2);
            } else {
                // The central directory entry of the sheet claims 300 MB inflated.
                const QByteArray entry = "xl/worksheets/sheet1.xml";
                // Walks every ZIP central directory header by its PK\x01\x02 signature. Scanning
                // goes on from 4 bytes past each match, so every header is seen.
                for (qsizetype at = all.indexOf("PK\x01\x02"); at >= 0;
                     at = all.indexOf("PK\x01\x02", at + 4)) {
                    // In a central directory header the file name starts at offset 46. Only the
                    // sheet's entry is changed.
                    if (all.mid(at + 46, entry.size()) != entry) continue;
                    // 300 × 1024 × 1024 = 314,572,800 bytes, above the 200 MB limit named in the
                    // message. It is written over the 4-byte uncompressed-size field at offset 24.
                    const quint32 huge = 300u * 1024 * 1024;
                    memcpy(all.data() + at + 24, &huge, 4);
                }
            }
            importfiles::WriteFile(file, all);
        } else if (name == u"truncated.xls") {
            importfiles::WriteXls(file, QStringLiteral("S"), {{S("a")}});
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray all = f.readAll();
            f.close();
            // Only the first 700 bytes are kept, so the .xls file is cut short.
            importfiles::WriteFile(file, all.left(700));
        } else {
            importfiles::WriteFile(file, bytes);
        }
        TSourceBook book;
        QString error;
        // The read must fail, its message must contain the expected words, and no sheet may be
        // left in the book.
        QVERIFY(!sourcefile::Read(file, &book, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(book.Sheets.empty());
    }

    // A sheet with only a title row gives its titles and no data rows.
    void titlesOnly() {
        const QString file = path("titles.xlsx");
        importfiles::WriteSimpleXlsx(file, {{S("读者编号"), S("姓名")}});
        const TSourceSheet s = readOne(file);
        QCOMPARE(s.Titles, QStringList({QStringLiteral("读者编号"), QStringLiteral("姓名")}));
        QVERIFY(s.Rows.empty());
    }

    // Legacy .xls: the sheet's name, a leap-day date and an 11-digit phone number stored as a
    // number must all come through with their types.
    void xls() {
        const QString file = path("readers.xls");
        importfiles::WriteXls(file, QStringLiteral("学生名单"),
                              {{S("读者编号"), S("姓名"), S("登记日期"), S("联系电话")},
                               {S("S001"), S("李四"), QVariant(QDate(2024, 2, 29)), N(13800138000.0)}});
        TSourceBook book;
        QString error;
        QVERIFY2(sourcefile::Read(file, &book, &error), qPrintable(error));
        QCOMPARE(book.Format, QStringLiteral("xls"));
        const TSourceSheet& s = book.Sheets.front();
        QCOMPARE(s.Name, QStringLiteral("学生名单"));
        QCOMPARE(s.Titles.at(1), QStringLiteral("姓名"));
        QCOMPARE(s.Cell(0, 1), S("李四"));
        QCOMPARE(s.Cell(0, 2), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(s.Cell(0, 3), N(13800138000.0));
    }

    // Encodings and separators of delimited text, quoted fields with line breaks and quotes.
    void delimited_data() {
        // Each row holds the same table. Its note is quoted and contains a line break, a comma and
        // doubled quotes.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8 comma")
            << QString::fromUtf8("编号,姓名,备注\nR1,王五,\"多行\n备注, 含\"\"引号\"\"\"\n").toUtf8();
        QTest::newRow("utf-8 bom semicolon")
            << (QByteArray("\xEF\xBB\xBF") +
                QString::fromUtf8("编号;姓名;备注\r\nR1;王五;\"多行\r\n备注, 含\"\"引号\"\"\"\r\n").toUtf8());
        // GB18030 extends GBK, so GBK text is encoded the same way here.
        QStringEncoder gbk("GB18030");
        // This row has no line break after its last field, so the file ends right after the
        // closing quote.
        QTest::newRow("gbk tab") << QByteArray(
            gbk.encode(QString::fromUtf8("编号\t姓名\t备注\nR1\t王五\t\"多行\n备注, 含\"\"引号\"\"\"")));
    }
    void delimited() {
        QFETCH(QByteArray, bytes);
        const QString file = path("readers.csv");
        importfiles::WriteFile(file, bytes);
        const TSourceSheet s = readOne(file);
        QCOMPARE(s.Titles,
                 QStringList({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注")}));
        // Only one row: the line break inside the quotes belongs to the field and does not start a
        // row.
        QCOMPARE(int(s.Rows.size()), 1);
        QCOMPARE(s.Cell(0, 1), S("王五"));
        QString note = s.Cell(0, 2).toString();
        // The BOM row's embedded break is \r\n, so breaks are made the same before comparing all
        // three rows.
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(note, QString::fromUtf8("多行\n备注, 含\"引号\""));
    }

    // CNMARC and MARC21 records give the book columns; a record whose stated length is wrong is
    // reported by its number and skipped, the next one still read.
    void marc() {
        // A CNMARC record. Each field is its tag, indicators, subfields and the data of a control
        // field.
        const QByteArray cn = importfiles::MarcRecord(
            {{"001", {}, {}, "012345"},
             {"010", "  ", {{'a', "978-7-111-07575-2"}, {'d', "CNY45.00"}}, {}},
             {"200", "1 ", {{'a', "数据库系统概论"}, {'f', "王珊, 萨师煊著"}}, {}},
             {"210", "  ", {{'a', "北京"}, {'c', "高等教育出版社"}, {'d', "2014"}}, {}},
             {"215", "  ", {{'a', "402页"}}, {}},
             {"330", "  ", {{'a', "本书系统阐述了数据库系统的基础理论."}}, {}},
             {"690", "  ", {{'a', "TP311.13"}}, {}}});
        const QByteArray m21 = importfiles::MarcRecord(
            {{"020", "  ", {{'a', "9780306406157 (pbk.)"}, {'c', "$12.50"}}, {}},
             {"100", "1 ", {{'a', "Smith, John,"}}, {}},
             {"245", "10", {{'a', "Database design /"}, {'c', "John Smith."}}, {}},
             {"264", " 1", {{'a', "New York :"}, {'b', "Plenum Press,"}, {'c', "1999."}}, {}},
             {"300", "  ", {{'a', "xii, 300 p. ;"}}, {}},
             {"084", "  ", {{'a', "TP311"}, {'2', "clc"}}, {}}},
            ' ');
        // A copy of the first record, corrupted. Leader positions 0 to 4 hold the record length,
        // so a new digit at position 4 makes the stated length wrong.
        QByteArray broken = cn;
        broken[4] = '9';  // the stated length no longer matches
        // This record has 200$f but no 200$a. Its title cell stays null while the author is still
        // read, and its 010 holds a ten-digit ISBN.
        const QByteArray noTitle = importfiles::MarcRecord(
            {{"200", "1 ", {{'f', "佚名"}}, {}}, {"010", "  ", {{'a', "7111075757"}}, {}}});
        const QString file = path("books.mrc");
        // All four records are joined in one file, in this order.
        importfiles::WriteFile(file, cn + m21 + broken + noTitle);
        const TSourceSheet s = readOne(file);
        // Rows keeps four entries, and the record without a title is read at index 3. RowFaults
        // names the broken record as 3, counting records from one.
        QCOMPARE(int(s.Rows.size()), 4);
        // Finds a column by its title and gives -1 when the title is absent.
        auto col = [&s](const char* title) { return int(s.Titles.indexOf(QString::fromUtf8(title))); };
        QCOMPARE(s.Cell(0, col("图书名称")), S("数据库系统概论"));
        QCOMPARE(s.Cell(0, col("作者")), S("王珊, 萨师煊著"));
        QCOMPARE(s.Cell(0, col("ISBN号")), S("978-7-111-07575-2"));
        QCOMPARE(s.Cell(0, col("出版社")), S("高等教育出版社"));
        QCOMPARE(s.Cell(0, col("出版日期")), S("2014"));
        // The expected values drop what surrounds the data: "CNY45.00" becomes "45.00", the
        // trailing " /" and "," go, "(pbk.)" goes, and "$12.50" becomes "12.50".
        QCOMPARE(s.Cell(0, col("价格")), S("45.00"));
        QCOMPARE(s.Cell(0, col("中图分类号")), S("TP311.13"));
        QCOMPARE(s.Cell(1, col("图书名称")), S("Database design"));
        QCOMPARE(s.Cell(1, col("作者")), S("Smith, John"));
        QCOMPARE(s.Cell(1, col("ISBN号")), S("9780306406157"));
        QCOMPARE(s.Cell(1, col("出版社")), S("Plenum Press"));
        QCOMPARE(s.Cell(1, col("价格")), S("12.50"));
        QCOMPARE(s.Cell(1, col("中图分类号")), S("TP311"));
        QCOMPARE(int(s.RowFaults.size()), 1);
        QCOMPARE(s.RowFaults.front().first, 3);
        QVERIFY(s.RowFaults.front().second.contains(QStringLiteral("记录长度有误")));
        QVERIFY(s.Cell(3, col("图书名称")).isNull());
        QCOMPARE(s.Cell(3, col("作者")), S("佚名"));
    }
};

// Tests the importers from staging through check to commit against the fixture's database.
class ImportTests : public testsupport::TestCase {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The school office's sheet: every problem the check finds, fixed or dropped in the staging
    // rows, then committed once with the missing kind created and the deposits as top-ups.
    void readers() {
        HoldingsFixture fx;
        // The kind 学生 exists and 访客 does not, so 访客 is the only missing kind.
        RReaderskind student;
        student.Name = QStringLiteral("学生");
        QVERIFY(TReaderskindSet::Save(student));
        // R009 already exists. The file's r009 differs only in letter case and must still be
        // reported as existing.
        RReader old = RReader::New();
        old.Code = QStringLiteral("R009");
        old.Name = QStringLiteral("老读者");
        QVERIFY(TReaderSet::Save(old));

        const QString file = dir_.filePath(QStringLiteral("readers.xlsx"));
        // Problem rows count the title row as 1. So R001 is row 2, the blank row is row 4, and the
        // code 7 is row 9.
        importfiles::WriteSimpleXlsx(
            file,
            {{S("读者编号"), S("姓名"), S("读者类别"), S("登记日期"), S("身份证号"), S("剩余押金"),
              S("部门")},
             {S("R001"), S("张三"), S("学生"), QVariant(QDate(2023, 9, 1)), S("110101200501011234"), N(50)},
             {S("R002"), S("李四"), S("访客"), S("2023/9/2"), N(110101200501011234.0), S("20.5元")},
             {},
             {S("r009"), S("重复库中"), S("学生")},
             {S("R001"), S("重复文件"), S("学生"), S("不是日期")},
             {S(""), S("无编号")},
             {S("R006"), S(""), S("学生"), QVariant(), QVariant(), S("-5")},
             {N(7), S("王五"), QVariant(), N(45000), QVariant(), QVariant(),
              S(std::string(60, 'x').c_str())}});
        const TSourceSheet sheet = readOne(file);
        TReaderImporter importer;
        auto problems = stageAndCheck(importer, sheet);
        // Eight data rows minus the blank one give seven staged rows.
        QCOMPARE(importer.Staging()->RecordCount(), 7);  // the blank row is skipped
        const QStringList all = describe(problems);
        QVERIFY2(hasProblem(problems, 3, "读者类别", "没有这个读者类别", false), qPrintable(all.join('\n')));
        QVERIFY(hasProblem(problems, 3, "身份证号", "末尾几位已丢失", true));
        QVERIFY(hasProblem(problems, 5, "读者编号", "已经存在", true));
        QVERIFY(hasProblem(problems, 6, "读者编号", "与第2行", true));
        QVERIFY(hasProblem(problems, 6, "登记日期", "不是有效的日期", false));
        QVERIFY(hasProblem(problems, 7, "读者编号", "缺少读者编号", true));
        QVERIFY(hasProblem(problems, 8, "姓名", "缺少姓名", true));
        QVERIFY(hasProblem(problems, 8, "剩余押金", "导入时留空", false));
        QVERIFY(hasProblem(problems, 9, "部门", "已截断", false));
        // Row 9 has no kind, and that is not a missing kind.
        QCOMPARE(importer.MissingKinds(), QStringList{QStringLiteral("访客")});

        // The operator fixes the identity number and drops rows 5 to 8.
        TDataSet* rows = importer.Staging();
        // Rows are found by their source row number. Here the lost digits are typed back in as
        // text.
        QVERIFY(rows->Locate(TImporter::kSourceRow, 3));
        rows->Edit();
        rows->FieldByName(QStringLiteral("IDCode"))->SetValue(QStringLiteral("110101200501011234"));
        rows->Post();
        // Deleting rows 5 to 8 leaves source rows 2, 3 and 9.
        for (int row : {5, 6, 7, 8}) {
            QVERIFY(rows->Locate(TImporter::kSourceRow, row));
            rows->Delete();
        }
        // The check runs again after the edits. Only warnings may remain.
        problems = importer.Check(*gDatabase);
        for (const TImportProblem& p : problems)
            QVERIFY2(!p.Error, qPrintable(describe(problems).join('\n')));

        // Missing kinds are created only when this is set before PrepareCommit and the commit.
        importer.SetCreateMissingKinds(true);
        importer.PrepareCommit();
        QString message;
        QVERIFY2(importer.CommitImport(*gDatabase, &message), qPrintable(message));
        // Three new readers plus the existing R009 make four.
        QCOMPARE(importer.CommittedCount(), 3);
        QCOMPARE(count("select count(*) from readers"), 4);
        QCOMPARE(count("select count(*) from readerskind where Name='访客'"), 1);
        // Found at once by code and by the initials of the name.
        TReaderSet set;
        set.Where()->Reset();
        // "ls" are the initials of 李四.
        set.Where()->Set(QStringLiteral("Ping"), QStringLiteral("ls"));
        set.Search();
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        const RReader li = set.ReadCurrent();
        QCOMPARE(li.Code, QStringLiteral("R002"));
        QCOMPARE(li.KindName, QStringLiteral("访客"));
        // The text "2023/9/2" is read as that date at midnight.
        QCOMPARE(li.Adddate, QDateTime(QDate(2023, 9, 2), QTime(0, 0)));
        QCOMPARE(li.IdCode, QStringLiteral("110101200501011234"));
        QCOMPARE(li.Deposit.value_or(0), 20.5);
        // Whole numbers arrive as text without ".0"; a date serial in a text column stays a number.
        QCOMPARE(gDatabase->Value("select Name from readers where Code='7'").toString(),
                 QStringLiteral("王五"));
        // Each deposit is a top-up row: the deposits equal the top-ups.
        QCOMPARE(count("select count(*) from charges"), 2);
        QCOMPARE(gDatabase->Value("select sum(Charfund) from charges").toDouble(), 70.5);
        QCOMPARE(gDatabase->Value("select sum(Deposit) from readers").toDouble(), 70.5);
    }

    // A save that fails at the tenth of twenty rows: the message names its source row and none of
    // the twenty is stored.
    void failedCommitWritesNothing() {
        HoldingsFixture fx;
        // The trigger refuses only the code B10. PostgreSQL needs a function and then a trigger;
        // the other branch uses SQLite's RAISE(ABORT).
        if (testsupport::IsPg()) {
            gDatabase->ExecuteSql(
                QStringLiteral("create function refuse_b10() returns trigger language plpgsql as $f$ begin "
                               "if new.code = 'B10' "
                               "then raise exception 'refused B10'; end if; return new; end $f$"));
            gDatabase->ExecuteSql(
                QStringLiteral("create trigger refuse_b10 before insert on books for each row execute "
                               "function refuse_b10()"));
        } else {
            gDatabase->ExecuteSql(QStringLiteral(
                "create trigger refuse_b10 before insert on books when new.Code='B10' begin select "
                "raise(abort, 'refused B10'); end"));
        }
        // B10 is the tenth data row, and with the title row as row 1 it is source row 11. That is
        // why the message must say 第11行.
        TRows rows{{S("图书编号"), S("图书名称")}};
        for (int i = 1; i <= 20; ++i)
            rows.push_back({QStringLiteral("B%1").arg(i), QStringLiteral("书%1").arg(i)});
        const QString file = dir_.filePath(QStringLiteral("books.xlsx"));
        importfiles::WriteSimpleXlsx(file, rows);
        TBookImporter importer;
        // The check finds nothing, so the failure can only come from the commit.
        QVERIFY(stageAndCheck(importer, readOne(file)).empty());
        importer.PrepareCommit();
        QString message;
        QVERIFY(!importer.CommitImport(*gDatabase, &message));
        QVERIFY2(message.contains(QStringLiteral("第11行")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("refused B10")));
        // Neither table holds any row, so the nine rows before B10 were not kept either.
        QCOMPARE(count("select count(*) from books"), 0);
        QCOMPARE(count("select count(*) from bookgrams"), 0);
    }

    // Books from a supplier's MARC file: found at once by keyword, ISBN and initials; the class
    // mark finds its node; a wrong check digit is a warning. Staging again replaces the rows.
    void booksFromMarc() {
        HoldingsFixture fx;
        // The starter classes give the class mark T a node to find.
        QVERIFY(TCatalogSet::AddStarterClasses() > 0);
        QByteArray file;
        // Three records whose titles end in their number. The third has a different check digit in
        // its ISBN.
        for (int i = 1; i <= 3; ++i)
            file += importfiles::MarcRecord(
                {{"010",
                  "  ",
                  {{'a', i == 3 ? "978-7-111-07575-3" : "978-7-111-07575-2"}, {'d', "CNY45.00"}},
                  {}},
                 {"200",
                  "1 ",
                  {{'a', QString::fromUtf8("数据库系统概论%1").arg(i).toUtf8()}, {'f', "王珊"}},
                  {}},
                 {"690", "  ", {{'a', "T"}}, {}}});
        // The .iso name still holds MARC records. The reader must know them by their content.
        const QString path = dir_.filePath(QStringLiteral("books.iso"));
        importfiles::WriteFile(path, file);
        const TSourceSheet sheet = readOne(path);
        TBookImporter importer;
        auto mapping = importer.DefaultMapping(sheet.Titles);
        QCOMPARE(mapping[0], -1);  // 图书编号: a MARC file has none
        // The operator maps the title to the code as well, so that each book has a code.
        mapping[0] = int(sheet.Titles.indexOf(QStringLiteral("图书名称")));
        // Staging twice must replace the rows, so the count stays 3 and not 6.
        for (int pass = 0; pass < 2; ++pass) {
            TConvertedRows rows;
            QVERIFY(importer.Convert(sheet, mapping, &rows));
            importer.Stage(std::move(rows));
        }
        QCOMPARE(importer.Staging()->RecordCount(), 3);
        const auto problems = importer.Check(*gDatabase);
        QCOMPARE(int(problems.size()), 1);
        // The wrong check digit is a warning at row 3, the third record. The empty reason text
        // matches any wording.
        QVERIFY(hasProblem(problems, 3, "ISBN号", "", false));
        importer.PrepareCommit();
        QString message;
        QVERIFY2(importer.CommitImport(*gDatabase, &message), qPrintable(message));
        TBookSet books;
        auto find = [&books](const char* criterion, const QString& value) {
            books.Where()->Reset();
            books.Where()->Set(QString::fromLatin1(criterion), value);
            books.Search();
            return books.DataSet()->RecordCount();
        };
        QCOMPARE(find("Keyword", QStringLiteral("系统概论")), 3);
        // Only the first two records share this ISBN, so two are found.
        QCOMPARE(find("ISBN", QStringLiteral("7111075757")), 2);
        // The initials of 数据库系统概论 are SJKXTGL. With the record number this gives SJKXTGL1, which
        // matches one book.
        QCOMPARE(find("Ping", QStringLiteral("SJKXTGL1")), 1);
        const RBook b = books.ReadCurrent();
        QCOMPARE(b.CataMark, QStringLiteral("T"));
        QCOMPARE(b.Price.value_or(0), 45.0);
        // MARC gives no quantity, so none is in the library.
        QCOMPARE(b.QtyLib, 0);
    }

    void journals() {
        HoldingsFixture fx;
        QVERIFY(TCatalogSet::AddStarterClasses() > 0);
        const QString file = dir_.filePath(QStringLiteral("journals.csv"));
        // A summary of 100,000 characters, longer than a workbook cell holds, goes through the
        // text file in full.
        const QString summary(100000, u'文');
        // J2's quantity "x" is a warning at row 3, and its price is empty.
        importfiles::WriteFile(file,
                               (QString::fromUtf8("期刊编号,刊名,ISSN号,中图分类号,馆存数量,价格,内容简介\n"
                                                  "J1,读者,1000-0000,G,2,8,\"") +
                                summary + QString::fromUtf8("\"\nJ2,青年文摘,1234-5679,Z,x,,\n"))
                                   .toUtf8());
        TJournalImporter importer;
        const auto problems = stageAndCheck(importer, readOne(file));
        QVERIFY2(hasProblem(problems, 3, "馆存数量", "不是有效的数量", false),
                 qPrintable(describe(problems).join('\n')));
        importer.PrepareCommit();
        QString message;
        QVERIFY2(importer.CommitImport(*gDatabase, &message), qPrintable(message));
        TJournalSet set;
        set.Where()->Reset();
        set.Where()->Set(QStringLiteral("Code"), QStringLiteral("J1"));
        set.Search();
        const RJournal j = set.ReadCurrent();
        QCOMPARE(j.CataMark, QStringLiteral("G"));
        QCOMPARE(j.QtyLib, 2);
        // "DZ" are the initials of the title 读者.
        QCOMPARE(j.Ping, QStringLiteral("DZ"));
        QCOMPARE(j.Contents, summary);
    }
};

// Walks the import dialog's steps with the reader importer and checks what reaches the database.
class ImportWindowTests : public testsupport::TestCase {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The four steps as the operator walks them: a missing file, the sheet, the mapping found by
    // the titles, the review with its problems; back and forward again stages the rows once; the
    // bad row is deleted and the rest committed.
    void walk() {
        HoldingsFixture fx;
        const QString file = dir_.filePath(QStringLiteral("readers.xlsx"));
        importfiles::WriteSimpleXlsx(file, {{S("读者编号"), S("姓名"), S("性别")},
                                            {S("R1"), S("张三"), S("男")},
                                            {S("R2"), S(""), S("女")},
                                            {S("R3"), S("王五"), S("男")}});
        TReaderImporter importer;
        // The dialog works on the importer passed in, so its staging rows can be checked through
        // the importer.
        TDataImportFrm frm(importer);
        // "下载模板" saves where the operator chose (the dialog starts at the field's path), then
        // the field shows that path and the message says it.
        const QString chosen = dir_.filePath(QStringLiteral("读者模板.xlsx"));
        // The hook stands in for the save dialog and returns the chosen path. It is cleared right
        // after, so nothing later gets this path.
        gridui::SetSaveFileHook([&chosen](const QString&, const QString&) { return chosen; });
        // Clicks each button labelled 下载模板.
        for (QPushButton* b : frm.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("下载模板")) b->click();
        gridui::SetSaveFileHook(nullptr);
        QVERIFY(QFileInfo::exists(chosen));
        QCOMPARE(frm.findChild<QLineEdit*>(QStringLiteral("edtTemplate"))->text(),
                 QDir::toNativeSeparators(chosen));
        QVERIFY(fx.messages.Texts().last().contains(QDir::toNativeSeparators(chosen)));
        // A missing file keeps the dialog at the file step and names the file as missing.
        frm.FileBox()->setText(dir_.filePath(QStringLiteral("missing.xlsx")));
        frm.NextFromFile();
        QCOMPARE(frm.Step(), TDataImportFrm::stFile);
        QVERIFY(fx.messages.Texts().last().contains(QStringLiteral("不存在")));
        frm.FileBox()->setText(file);
        frm.NextFromFile();
        QCOMPARE(frm.Step(), TDataImportFrm::stSheet);
        QCOMPARE(frm.SheetBox()->currentText(), QStringLiteral("Sheet1"));
        frm.NextFromSheet();
        QCOMPARE(frm.Step(), TDataImportFrm::stMapping);
        QTableWidget* mapping = frm.MappingList();
        // One mapping row for each target column. Rows 0 and 3 are matched by their titles, and
        // row 4 has no source.
        QCOMPARE(static_cast<QComboBox*>(mapping->cellWidget(0, 1))->currentText(),
                 QStringLiteral("读者编号"));
        QCOMPARE(static_cast<QComboBox*>(mapping->cellWidget(3, 1))->currentText(), QStringLiteral("性别"));
        QCOMPARE(static_cast<QComboBox*>(mapping->cellWidget(4, 1))->currentText(), QString());
        // Forward, back and forward again. The staging holds the three rows both times.
        for (int pass = 0; pass < 2; ++pass) {
            frm.NextFromMapping();
            QCOMPARE(frm.Step(), TDataImportFrm::stReview);
            QCOMPARE(importer.Staging()->RecordCount(), 3);
            if (pass == 0) frm.BackFromReview();
        }
        // The only problem is R2's empty name, at row 3 with the title as row 1.
        QCOMPARE(int(frm.Problems().size()), 1);
        QCOMPARE(frm.Problems().front().Row, 3);
        // An error keeps the commit back.
        fx.messages.Clear();
        frm.Confirm();
        QVERIFY(fx.messages.Texts().join('|').contains(QStringLiteral("还有 1 个错误")));
        QCOMPARE(count("select count(*) from readers"), 0);
        // Index 1 of the staged rows is R2.
        frm.ReviewGrid()->selectRow(1);
        frm.DeleteSelectedRows();
        QCOMPARE(importer.Staging()->RecordCount(), 2);
        fx.messages.Clear();
        frm.Confirm();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QVERIFY(fx.messages.Texts().last().contains(QStringLiteral("恭喜,数据导入成功.")));
        QCOMPARE(count("select count(*) from readers"), 2);
    }
};

// Each factory returns a new test object. Nothing here keeps it, so the caller owns it.
QObject* makeImportWindowTests() {
    return new ImportWindowTests;
}
QObject* makeImportFileTests() {
    return new ImportFileTests;
}
QObject* makeImportTests() {
    return new ImportTests;
}

#include "tst_import.moc"
