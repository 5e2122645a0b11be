// Import of a school's readers and a supplier's books against the raw engine: files made here
// (.xlsx and .csv of books and readers, MARC records of the books), each read, converted,
// staged and checked as the wizard does, then committed through the sets' saves; the raw engine
// inserts the same books with their search-key rows (number key, character pairs) in one
// transaction in the same run. Peak memory of reading each file against the file's size.
//
//   bench_import SCALE SQLITE_FILE [PG_CONNECTION]
//
// Scale 1: 20,000 books and 30,000 readers. The databases must hold the schema (bench_data's
// library will do); the imported rows carry codes of their own and are deleted afterwards.
#include <xlsxwriter.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <malloc.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "core/TPgEngine.h"
#include "core/TSearchKeys.h"
#include "core/TSqliteEngine.h"
#include "holdings/common/TPinyin.h"
#include "holdings/import/THoldingImporter.h"
#include "holdings/import/TReaderImporter.h"
#include "holdings/import/TSourceTable.h"

namespace {

const char* kSurnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗";
const char* kWords[] = {"数据库", "系统", "概论", "中国", "历史", "文学", "数学", "物理", "化学", "管理",
                        "程序",   "设计", "原理", "应用", "教程", "研究", "现代", "基础", "方法", "实践"};

// Builds a title from three of the twenty words, picked by i % 20, (i / 20) % 20 and (i / 400) %
// 20, then the number i % 97; for i = 421 that is word 1 three times followed by 33, since 421 /
// 20 = 21 and 421 - 4 * 97 = 33.
QString bookTitle(int i) {
    return QString::fromUtf8(kWords[i % 20]) + QString::fromUtf8(kWords[(i / 20) % 20]) +
           QString::fromUtf8(kWords[(i / 400) % 20]) + QString::number(i % 97);
}
QString isbnOf(int i) {
    // The six-digit, zero-padded index makes twelve digits, e.g. i = 42 gives 978711000042, to
    // which the ISBN-13 check digit is appended; from i = 1,000,000 on, the field width no longer
    // caps the number, so the result grows past 13 digits.
    const QString first12 = QStringLiteral("978711%1").arg(i, 6, 10, QChar(u'0'));
    return first12 + isbn::Isbn13CheckDigit(first12);
}

struct TBookRow {
    QString code, name, author, isbn, publisher, mark;
    double price;
};
// Every row comes from its index alone, so the sheet, the CSV, the MARC file and the raw insert
// all describe the same books; the IMPB prefix is what removeImported deletes by. Each surname is
// one CJK character, three bytes in UTF-8, so kSurnames + 3 * (i % 20) with length 3 picks the (i
// % 20)th of the twenty.
TBookRow book(int i) {
    return {QStringLiteral("IMPB%1").arg(i, 7, 10, QChar(u'0')),
            bookTitle(i),
            QString::fromUtf8(kSurnames + 3 * (i % 20), 3) + QStringLiteral("编著"),
            isbnOf(i),
            QStringLiteral("高等教育出版社"),
            QStringLiteral("T"),
            double(10 + i % 90)};
}

void writeBooksXlsx(const QString& path, int n) {
    lxw_workbook_options o{};
    // With constant_memory off, libxlsxwriter keeps every cell in memory until workbook_close
    // writes the file, which at scale 1 is 20,000 rows of eight cells.
    o.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "图书");
    const char* titles[] = {"图书编号", "图书名称",   "作者", "ISBN号",
                            "出版社",   "中图分类号", "价格", "馆存数量"};
    // The header row uses the wizard's column titles, so DefaultMapping in readAndCheck can match
    // each column by its title without a mapping being set.
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    for (int i = 0; i < n; ++i) {
        const TBookRow b = book(i);
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(ws, r, 0, b.code.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 1, b.name.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 2, b.author.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 3, b.isbn.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 4, b.publisher.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 5, b.mark.toUtf8().constData(), nullptr);
        worksheet_write_number(ws, r, 6, b.price, nullptr);
        // The last column, the library's copy count, is 2 for every book, as in the QtyLib value
        // the raw insert writes.
        worksheet_write_number(ws, r, 7, 2, nullptr);
    }
    workbook_close(wb);
}

void writeBooksCsv(const QString& path, int n) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Values are joined by bare commas with no quoting, which works only because no generated
    // title, author or publisher contains a comma; the file is closed when f goes out of scope.
    f.write(QString::fromUtf8("图书编号,图书名称,作者,ISBN号,出版社,中图分类号,价格,馆存数量\n").toUtf8());
    for (int i = 0; i < n; ++i) {
        const TBookRow b = book(i);
        f.write(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,2\n")
                    .arg(b.code, b.name, b.author, b.isbn, b.publisher, b.mark)
                    .arg(b.price)
                    .toUtf8());
    }
}

QByteArray marcRecord(const TBookRow& b) {
    const QList<QPair<QByteArray, QByteArray>> fields = {{"010",
                                                          "  \x1F"
                                                          "a" +
                                                              b.isbn.toUtf8() +
                                                              "\x1F"
                                                              "dCNY" +
                                                              QByteArray::number(b.price) + ".00"},
                                                         {"200",
                                                          "1 \x1F"
                                                          "a" +
                                                              b.name.toUtf8() +
                                                              "\x1F"
                                                              "f" +
                                                              b.author.toUtf8()},
                                                         {"210",
                                                          "  \x1F"
                                                          "a北京\x1F"
                                                          "c" +
                                                              b.publisher.toUtf8() +
                                                              "\x1F"
                                                              "d2014"},
                                                         {"690",
                                                          "  \x1F"
                                                          "a" +
                                                              b.mark.toUtf8()}};
    // Each directory entry is 12 bytes: the three-character tag, the field's length in four digits
    // (its terminator included) and its offset from the start of the data in five digits. The
    // offset is taken before the field is appended, so the first field starts at 00000.
    QByteArray dir, data;
    for (const auto& [tag, body] : fields) {
        const QByteArray field = body + '\x1E';
        dir += tag + QByteArray::number(field.size()).rightJustified(4, '0') +
               QByteArray::number(data.size()).rightJustified(5, '0');
        data += field;
    }
    dir += '\x1E';
    // The 24-byte leader plus the directory and its terminator; with four fields that is 24 + 4 *
    // 12 + 1 = 73, the base address where the data begins.
    const int base = 24 + int(dir.size());
    // The record's total length counts the closing record terminator as well, which is the
    // trailing 1.
    const int length = base + int(data.size()) + 1;
    // The leader is 5 digits of length, the seven-character "nam a22", 5 digits of base address
    // and the seven-character "   4500", which adds up to 24 bytes, as the base in the line above
    // assumes.
    return QByteArray::number(length).rightJustified(5, '0') + "nam a22" +
           QByteArray::number(base).rightJustified(5, '0') + "   4500" + dir + data + '\x1D';
}

void writeBooksMarc(const QString& path, int n) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < n; ++i)
        f.write(marcRecord(book(i)));
}

void writeReadersXlsx(const QString& path, int n) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "读者");
    lxw_format* date = workbook_add_format(wb);
    // The number format makes the serial date written by worksheet_write_datetime show as a date;
    // the importer then reads the registration date from a date cell.
    format_set_num_format(date, "yyyy-mm-dd");
    const char* titles[] = {"读者编号", "姓名",     "性别",     "读者类别",
                            "部门",     "登记日期", "身份证号", "剩余押金"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    for (int i = 0; i < n; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        worksheet_write_string(
            ws, r, 0, QStringLiteral("IMPR%1").arg(i, 6, 10, QChar(u'0')).toUtf8().constData(), nullptr);
        const QString name = QString::fromUtf8(kSurnames + 3 * (i % 20), 3) +
                             QString::fromUtf8(kWords[i % 20]).left(1) +
                             QString::fromUtf8(kWords[(i / 20) % 20]).left(1);
        worksheet_write_string(ws, r, 1, name.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, r, 2, i % 2 ? "男" : "女", nullptr);
        worksheet_write_string(ws, r, 3, "学生", nullptr);
        worksheet_write_string(ws, r, 4, QStringLiteral("%1班").arg(i % 40).toUtf8().constData(), nullptr);
        // The day runs from 1 to 28 by i % 28, so every reader gets a valid September date.
        lxw_datetime d{2024, 9, 1 + i % 28, 0, 0, 0};
        worksheet_write_datetime(ws, r, 5, &d, date);
        // The ten fixed digits plus the eight-digit zero-padded index give an 18-character ID
        // number that differs for each reader below 100,000,000.
        worksheet_write_string(ws, r, 6,
                               QStringLiteral("1101012010%1").arg(i, 8, 10, QChar(u'0')).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(ws, r, 7, 50, nullptr);
    }
    workbook_close(wb);
}

// The heap the process holds now (glibc's count of bytes in use, small and mapped blocks), so
// that memory freed by an earlier step and reused does not hide what a step holds.
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

// Reads, converts, stages and checks; prints the times per 10,000 rows and the memory held at the
// fullest point, against the file's size: the rows read (the sheet), the converted rows and the
// staging rows are all held at the end of staging, before the converted rows are freed.
void readAndCheck(const QString& engine, const QString& label, const QString& path, TImporter& importer) {
    const qint64 fileBytes = QFileInfo(path).size();
    const double before = heapMb();
    QElapsedTimer t;
    t.start();
    TSourceBook bookFile;
    QString error;
    if (!sourcefile::Read(path, &bookFile, &error)) {
        std::printf("%s: %s\n", qPrintable(label), qPrintable(error));
        std::exit(1);
    }
    const double readMs = bench::Ms(t);
    const double sheetMb = heapMb() - before;
    // Only the first sheet is converted; every generated file here has exactly one.
    const TSourceSheet& sheet = bookFile.Sheets.front();
    t.start();
    TConvertedRows rows;
    importer.Convert(sheet, importer.DefaultMapping(sheet.Titles), &rows);
    // The sheet's share is subtracted, so each figure counts only what that step added on top of
    // the heap measured before reading.
    const double convertedMb = heapMb() - before - sheetMb;
    importer.Stage(std::move(rows));
    // The staged size comes from the staging set's own count rather than the heap, since the
    // converted rows are moved into staging and freeing them could hide what staging holds.
    const double stagedMb = double(importer.Staging()->MemoryUsed()) / 1048576.0;
    const auto problems = importer.Check(*gDatabase);
    const double checkMs = bench::Ms(t);
    const double peak = sheetMb + convertedMb + stagedMb;
    const double fileMb = double(fileBytes) / 1048576.0;
    // This scales the timings to 10,000 rows: 20,000 rows give 0.5, so 3,000 ms of read plus check
    // prints as 1,500 ms. qMax keeps an empty sheet from dividing by zero.
    const double per10k = 10000.0 / double(qMax<size_t>(sheet.Rows.size(), 1));
    std::printf(
        "%-10s %-14s %6zu rows  read %7.0f ms  convert+check %7.0f ms  per 10,000 rows %6.0f ms (target "
        "< 2000)  problems %zu  held %5.1f MB = %5.2f x the file's %4.1f MB (target < 3): sheet %.1f, "
        "converted %.1f, staged %.1f MB\n",
        qPrintable(engine), qPrintable(label), sheet.Rows.size(), readMs, checkMs,
        (readMs + checkMs) * per10k, problems.size(), peak, peak / qMax(fileMb, 1e-9), fileMb, sheetMb,
        convertedMb, stagedMb);
}

// The raw engine's insert of the same books with their keys, in one transaction: the row, the
// number key, the character pairs in one statement per book.
double rawBooks(TDatabase& db, int n, int firstId) {
    const TSearchKeyDef& keys = searchkeys::Books();
    QElapsedTimer t;
    t.start();
    // All gram values of the code, name, ISBN, the name's initials and the author go into one
    // multi-row insert into the key's gram table, one statement per book.
    auto gramsSql = [&keys](int id, const TBookRow& b) {
        QStringList texts{b.code, b.name, b.isbn, pinyin::HanInitials(b.name), b.author};
        QStringList rows;
        for (int g : searchkeys::Grams(texts))
            rows << QStringLiteral("(%1,%2)").arg(g).arg(id);
        return QStringLiteral("insert into %1(Gram, Id) values %2")
            .arg(keys.GramTable, rows.join(u','))
            .toStdString();
    };
    // Any engine that is not SQLite is taken to be PostgreSQL through the static_cast below.
    if (auto* s = dynamic_cast<TSqliteEngine*>(db.Engine())) {
        sqlite3* h = s->Handle();
        sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr, *num = nullptr;
        sqlite3_prepare_v2(
            h,
            "insert into books(Id, Code, Name, Ping, Author, ISBN, Publisher, Price, Getdate, QtyLib, "
            "QtyLoan, QtyOff, TimesLoan) values (?,?,?,?,?,?,?,?,?,2,0,0,0)",
            -1, &ins, nullptr);
        sqlite3_prepare_v2(h, "insert into bookisbns(Id, Number) values (?,?)", -1, &num, nullptr);
        for (int i = 0; i < n; ++i) {
            const TBookRow b = book(i);
            const int id = firstId + i;
            const QByteArray code = b.code.toUtf8(), name = b.name.toUtf8(),
                             ping = pinyin::HanInitials(b.name).toUtf8(), author = b.author.toUtf8(),
                             isbn = b.isbn.toUtf8(), pub = b.publisher.toUtf8();
            sqlite3_bind_int(ins, 1, id);
            // SQLITE_TRANSIENT makes SQLite copy the text at bind time, so the QByteArrays can go
            // out of scope at the end of each iteration.
            sqlite3_bind_text(ins, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, ping.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 5, author.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 6, isbn.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 7, pub.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 8, b.price);
            sqlite3_bind_text(ins, 9, "2024-09-01 00:00:00", -1, SQLITE_STATIC);
            sqlite3_step(ins);
            // A reset is needed before the next book's values can be bound and the statement
            // stepped again.
            sqlite3_reset(ins);
            sqlite3_bind_int(num, 1, id);
            sqlite3_bind_text(num, 2, isbn.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(num);
            sqlite3_reset(num);
            sqlite3_exec(h, gramsSql(id, b).c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(num);
        const double ms = bench::Ms(t);
        // The time is taken before the rollback, so only the inserts are counted. Rolling back
        // removes these rows, so the importer's commit that follows can insert the same codes and
        // ids starting at firstId.
        sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
        return ms;
    }
    PGconn* c = static_cast<TPgEngine*>(db.Engine())->Handle();
    PQclear(PQexec(c, "begin"));
    PQclear(PQprepare(
        c, "imp_ins",
        "insert into books(Id, Code, Name, Ping, Author, ISBN, Publisher, Price, Getdate, QtyLib, QtyLoan, "
        "QtyOff, TimesLoan) values ($1,$2,$3,$4,$5,$6,$7,$8,'2024-09-01',2,0,0,0)",
        8, nullptr));
    PQclear(PQprepare(c, "imp_num", "insert into bookisbns(Id, Number) values ($1,$2)", 2, nullptr));
    for (int i = 0; i < n; ++i) {
        const TBookRow b = book(i);
        const QByteArray id = QByteArray::number(firstId + i), code = b.code.toUtf8(), name = b.name.toUtf8(),
                         ping = pinyin::HanInitials(b.name).toUtf8(), author = b.author.toUtf8(),
                         isbn = b.isbn.toUtf8(), pub = b.publisher.toUtf8(),
                         price = QByteArray::number(b.price);
        // All eight parameters are sent as text, and the server converts them to the column types.
        const char* v[8] = {id.constData(),     code.constData(), name.constData(), ping.constData(),
                            author.constData(), isbn.constData(), pub.constData(),  price.constData()};
        PQclear(PQexecPrepared(c, "imp_ins", 8, v, nullptr, nullptr, 0));
        const char* nv[2] = {id.constData(), isbn.constData()};
        PQclear(PQexecPrepared(c, "imp_num", 2, nv, nullptr, nullptr, 0));
        PQclear(PQexec(c, gramsSql(firstId + i, b).c_str()));
    }
    const double ms = bench::Ms(t);
    PQclear(PQexec(c, "rollback"));
    // The prepared names are released so that a later call on the same connection can prepare them
    // again without the name already being in use.
    PQclear(PQexec(c, "deallocate imp_ins"));
    PQclear(PQexec(c, "deallocate imp_num"));
    return ms;
}

void removeImported(TDatabase& db) {
    TTransaction tx(db);
    // The key rows are found through the books' codes, so they must be deleted before the books
    // themselves; the charges are deleted before the readers for the same reason.
    for (const char* keyTable : {"bookisbns", "bookgrams"})
        db.ExecuteSql(
            QStringLiteral("delete from %1 where Id in (select Id from books where Code like 'IMPB%')")
                .arg(QString::fromLatin1(keyTable)));
    db.ExecuteSql(QStringLiteral("delete from books where Code like 'IMPB%'"));
    db.ExecuteSql(QStringLiteral(
        "delete from charges where ReaderId in (select Id from readers where Code like 'IMPR%')"));
    db.ExecuteSql(QStringLiteral("delete from readers where Code like 'IMPR%'"));
    tx.Commit();
}

void run(const QString& engine, const QString& connection, double scale) {
    bench::OpenLibrary(engine, connection, scale);
    // Clears rows left behind by an earlier run that stopped before its own cleanup, so the codes
    // imported below do not clash with them.
    removeImported(*gDatabase);
    // At least 100 rows each, so a small scale still has something to time; scale 0.001 would give
    // 20 books, raised to 100.
    const int books = qMax(100, int(20000 * scale)), readers = qMax(100, int(30000 * scale));
    // The temporary directory and the four files in it are removed when dir goes out of scope at
    // the end of run.
    QTemporaryDir dir;
    const QString booksXlsx = dir.filePath("books.xlsx"), booksCsv = dir.filePath("books.csv"),
                  booksMarc = dir.filePath("books.mrc"), readersXlsx = dir.filePath("readers.xlsx");
    writeBooksXlsx(booksXlsx, books);
    writeBooksCsv(booksCsv, books);
    writeBooksMarc(booksMarc, books);
    writeReadersXlsx(readersXlsx, readers);
    {
        // Each importer lives in its own block, so its staged rows are freed before the next file
        // is read and do not count toward the next heap baseline.
        TBookImporter importer;
        readAndCheck(engine, QStringLiteral("books .csv"), booksCsv, importer);
    }
    {
        TBookImporter importer;
        readAndCheck(engine, QStringLiteral("books MARC"), booksMarc, importer);
    }
    {
        TReaderImporter importer;
        readAndCheck(engine, QStringLiteral("readers .xlsx"), readersXlsx, importer);
        // The readers are committed right after their check, with the staged rows still held by
        // this importer.
        importer.PrepareCommit();
        QElapsedTimer t;
        t.start();
        QString message;
        if (!importer.CommitImport(*gDatabase, &message)) std::printf("readers: %s\n", qPrintable(message));
        std::printf("%-10s readers commit  %6d rows  ours %8.0f ms (each with its top-up row)\n",
                    qPrintable(engine), readers, bench::Ms(t));
    }
    // The .xlsx books are read last, outside a block, because their importer must stay alive until
    // after the raw insert so that its staged rows can be committed.
    TBookImporter importer;
    readAndCheck(engine, QStringLiteral("books .xlsx"), booksXlsx, importer);
    // NewKey gives the first id for the raw rows; because rawBooks rolls back, these ids are free
    // again when the importer commits.
    const int firstId = gDatabase->NewKey(QStringLiteral("books"));
    const double raw = rawBooks(*gDatabase, books, firstId);
    importer.PrepareCommit();
    QElapsedTimer t;
    t.start();
    QString message;
    if (!importer.CommitImport(*gDatabase, &message)) std::printf("books: %s\n", qPrintable(message));
    const double ours = bench::Ms(t);
    // The ratio is only computed when the raw time is above zero; otherwise 0 is printed.
    std::printf("%-10s books commit    %6d rows  ours %8.0f ms  raw %8.0f ms  ratio %5.2f (target < 2)\n",
                qPrintable(engine), books, ours, raw, raw > 0 ? ours / raw : 0.0);
    // The imported books and readers are deleted again, so the database holds only the benchmark's
    // base library for the next engine or run.
    removeImported(*gDatabase);
    gDatabase->SetConnected(false);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::RunOnEngines(argc, argv, "bench_import", run);
}
