/*
 * Builds a synthetic library database of a chosen size for benchmarks, then reads query results
 * through the engines' own C interfaces. RunOnEngines takes the scale and connections from the
 * command line and calls the given run once for SQLite and, when a third argument is given, once
 * for PostgreSQL. OpenLibrary reuses a database that already has table books and otherwise fills
 * it with GenerateLibrary. GenerateLibrary streams each table's rows through a Writer (prepared
 * inserts for SQLite, COPY for PostgreSQL) inside one transaction, then recomputes the loan counts
 * and search keys. RawRead folds every value it reads into a RawColumns tally, so the reads cannot
 * be skipped.
 */
#include "bench/BenchLibrary.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TPgEngine.h"
#include "core/TSchema.h"
#include "core/TSearchKeys.h"
#include "core/TSqliteEngine.h"

namespace bench {

namespace {

// Name and Ping of a generated title are built by joining the text and ping of the same words.
struct Word {
    const char* text;
    const char* ping;
};

const Word kWords[] = {
    {"数据库", "SJK"}, {"原理", "YL"}, {"管理", "GL"}, {"系统", "XT"}, {"设计", "SJ"}, {"中国", "ZG"},
    {"历史", "LS"},    {"文学", "WX"}, {"科学", "KX"}, {"技术", "JS"}, {"教程", "JC"}, {"基础", "JC"},
    {"研究", "YJ"},    {"发展", "FZ"}, {"经济", "JJ"}, {"社会", "SH"}, {"儿童", "ET"}, {"故事", "GS"},
    {"艺术", "YS"},    {"音乐", "YY"}, {"数学", "SX"}, {"物理", "WL"}, {"化学", "HX"}, {"生物", "SW"},
    {"计算机", "JSJ"}, {"网络", "WL"}, {"程序", "CX"}, {"语言", "YY"}, {"英语", "YY"}, {"汉语", "HY"},
    {"实用", "SY"},    {"指南", "ZN"}, {"手册", "SC"}, {"入门", "RM"}, {"高级", "GJ"}, {"现代", "XD"},
    {"古代", "GD"},    {"世界", "SJ"}, {"地理", "DL"}, {"哲学", "ZX"}, {"心理", "XL"}, {"教育", "JY"},
    {"图书馆", "TSG"}, {"信息", "XX"}, {"工程", "GC"}, {"建筑", "JZ"}, {"医学", "YX"}, {"农业", "NY"},
};
// Names are one surname followed by one given name from kGiven.
const char* kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄",
                           "周", "吴", "徐", "孙", "胡", "朱", "高", "林"};
const char* kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",   "军", "洋",
                        "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "平"};
const char* kPublishers[] = {"人民出版社",     "科学出版社",     "高等教育出版社", "清华大学出版社",
                             "北京大学出版社", "商务印书馆",     "中华书局",       "人民文学出版社",
                             "机械工业出版社", "电子工业出版社", "上海译文出版社", "作家出版社"};
const char* kDepts[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级", "初一",
                        "初二",   "初三",   "高一",   "高二",   "高三",   "教务处", "总务处",
                        "语文组", "数学组", "英语组", "理化组", "政史组", "图书室"};
const char* kKai[] = {"16开", "32开", "大32开", "8开"};
const char* kBinding[] = {"平装", "精装", "线装"};
const char* kLang[] = {"中文", "英文", "日文"};
// The generated class letters index into this text, so the 0..21 ranges below depend on its 22
// letters.
const char* kClasses = "ABCDEFGHIJKNOPQRSTUVXZ";  // the 22 top-level classes

// A seeded mt19937 repeats the same draws on each run with the same standard library, so every
// generated library of one scale has the same contents.
class Rng {
public:
    explicit Rng(unsigned seed) : g_(seed) {}
    // Int includes both ends, while Real draws from [lo, hi). Chance(0) is therefore never true
    // and Chance(1) always is.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g_); }
    bool Chance(double p) { return Real(0, 1) < p; }
    // The array length comes from the type, so Pick works only on real arrays and never goes past
    // their end.
    template <class T, size_t N>
    const T& Pick(const T (&a)[N]) {
        return a[size_t(Int(0, int(N) - 1))];
    }

private:
    std::mt19937 g_;
};

std::string dateText(const QDate& d) {
    // Every date carries a midnight time, so dates compare equal within a day in both engines.
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

// Rows written as text (both engines convert to the column types); an empty optional is null.
struct Cell {
    std::string text;
    bool null = false;
};
using Row = std::vector<Cell>;
Cell N() {
    return Cell{{}, true};
}
Cell S(std::string s) {
    return Cell{std::move(s), false};
}
Cell I(long long v) {
    return Cell{std::to_string(v), false};
}
Cell F(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return Cell{buf, false};
}

// Calls go Begin, then one Add per row, then End, one table at a time. Each row must list its
// cells in the order of Begin's columns.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void Begin(const std::string& table, const std::vector<std::string>& columns) = 0;
    virtual void Add(const Row& row) = 0;
    virtual void End() = 0;
};

class SqliteWriter : public Writer {
public:
    explicit SqliteWriter(sqlite3* db) : db_(db) {}
    // For example, ("books", {"Id","Code"}) prepares: insert into books("Id","Code") values (?,?).
    void Begin(const std::string& table, const std::vector<std::string>& columns) override {
        std::string sql = "insert into " + table + "(";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? "," : "") + std::string("\"") + columns[i] + "\"";
            marks += i ? ",?" : "?";
        }
        sql += ") values (" + marks + ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    void Add(const Row& row) override {
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i].null)
                sqlite3_bind_null(stmt_, int(i) + 1);
            else
                sqlite3_bind_text(stmt_, int(i) + 1, row[i].text.data(), int(row[i].text.size()),
                                  SQLITE_STATIC);
        }
        if (sqlite3_step(stmt_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // Reset makes the statement ready for the next row; the next Add replaces every binding.
        sqlite3_reset(stmt_);
    }
    void End() override {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class PgWriter : public Writer {
public:
    explicit PgWriter(PGconn* c) : c_(c) {}
    // COPY gets the column names lowercased, so "CataId" becomes cataid.
    void Begin(const std::string& table, const std::vector<std::string>& columns) override {
        std::string sql = "copy " + table + "(";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? "," : "") + lower(columns[i]);
        sql += ") from stdin";
        PGresult* r = PQexec(c_, sql.c_str());
        // Only COPY_IN means the server now expects rows; any other status raises with the
        // connection's message.
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ok) throw std::runtime_error(PQerrorMessage(c_));
        buf_.clear();
    }
    // Cells are separated by tabs and ended by a newline, with \N for null. A backslash, tab or
    // newline inside a text gets a backslash before it so it is read as data.
    void Add(const Row& row) override {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) buf_ += '\t';
            if (row[i].null) {
                buf_ += "\\N";
                continue;
            }
            for (char ch : row[i].text) {
                if (ch == '\\' || ch == '\t' || ch == '\n') buf_ += '\\';
                buf_ += ch;
            }
        }
        buf_ += '\n';
        // Rows are sent to the server in chunks of just over 1 MiB, so memory stays bounded on the
        // largest tables.
        if (buf_.size() > (1 << 20)) flush();
    }
    // After the end marker, the first result carries the COPY's outcome. The remaining results are
    // drained before any error is raised, so the connection can run the next statement.
    void End() override {
        flush();
        if (PQputCopyEnd(c_, nullptr) != 1) throw std::runtime_error(PQerrorMessage(c_));
        PGresult* r = PQgetResult(c_);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        while ((r = PQgetResult(c_)))
            PQclear(r);
        if (!ok) throw std::runtime_error(PQerrorMessage(c_));
    }

private:
    static std::string lower(std::string s) {
        for (char& ch : s)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    void flush() {
        if (!buf_.empty() && PQputCopyData(c_, buf_.data(), int(buf_.size())) != 1)
            throw std::runtime_error(PQerrorMessage(c_));
        buf_.clear();
    }
    PGconn* c_;
    std::string buf_;
};

// The title takes 2 to 4 words. For example, 数据库 and 原理 give "数据库原理" with ping "SJKYL".
std::string title(Rng& rng, std::string* ping) {
    std::string t;
    ping->clear();
    const int words = rng.Int(2, 4);
    for (int i = 0; i < words; ++i) {
        const Word& w = rng.Pick(kWords);
        t += w.text;
        *ping += w.ping;
    }
    return t;
}

std::string person(Rng& rng) {
    return std::string(rng.Pick(kSurnames)) + rng.Pick(kGiven);
}

}  // namespace

// Each base count is scaled and rounded to the nearest whole number, with a minimum of 1. At scale
// 0.01, 200000 becomes 2000 and 5000 becomes 50; at scale 0.0001, 5000 gives 0.5 + 0.5, which is
// 1.
LibrarySize SizeAt(double scale) {
    auto n = [scale](int base) { return std::max(1, int(base * scale + 0.5)); };
    return {n(200000), n(20000), n(30000), n(2000000), n(50000), n(100000), n(5000)};
}

void OpenLibrary(const QString& engine, const QString& connection, double scale, bool holdingsOnly) {
    gDatabase->Open(connection);
    // An existing books table means the database was generated before: only the schema step runs,
    // and no data is added.
    if (gDatabase->Engine()->TableExists(QStringLiteral("books"))) {
        TSchema::Prepare(*gDatabase);
        return;
    }
    QElapsedTimer t;
    t.start();
    GenerateLibrary(*gDatabase, scale, holdingsOnly);
    std::printf("%-10s generated scale %.2f in %.1f s\n", qPrintable(engine), scale,
                double(t.elapsed()) / 1000.0);
}

void GenerateLibrary(TDatabase& db, double scale, bool holdingsOnly) {
    TSchema::Prepare(db);
    const LibrarySize size = SizeAt(scale);
    std::unique_ptr<Writer> w;
    // Only these two engines are supported, and the writer uses each one's native handle. Any
    // other engine raises before anything is written.
    if (auto* s = dynamic_cast<TSqliteEngine*>(db.Engine()))
        w = std::make_unique<SqliteWriter>(s->Handle());
    else if (auto* p = dynamic_cast<TPgEngine*>(db.Engine()))
        w = std::make_unique<PgWriter>(p->Handle());
    else
        throw std::runtime_error("unknown engine");

    Rng rng(20130326);
    // A fixed end date keeps the generated dates the same whatever day the benchmark runs.
    const QDate end(2026, 12, 1);
    const QDate start = end.addYears(-5);
    // From 2021-12-01 to 2026-12-01, span is 1826 days, because the range includes 2024-02-29.
    const int span = int(start.daysTo(end));

    // Every table, the loan counts and the search keys are committed together, below, before the
    // analyze.
    TTransaction tx(db);

    // The catalogue: 22 classes, 9 subclasses each, 9 sections each.
    std::vector<int> leaves;
    w->Begin("catalogs", {"Id", "Code", "Mark", "Name", "Note", "SlfId", "PrtId"});
    // Top-level classes take SlfId 1 to 22, so "3." is the third class.
    const int classes = int(std::strlen(kClasses));
    for (int a = 0; a < classes; ++a)
        w->Add({I(a + 1), S(std::to_string(a + 1) + "."), S(std::string(1, kClasses[a])),
                S(rng.Pick(kWords).text + std::string("类")), S(""), I(a + 1), I(0)});
    // SlfId keeps counting after the 22 classes. Class 1's first subclass gets 23 and its sections
    // 24 to 32, so the first section's Code is "1.23.24.". In all there are 22 + 198 + 1782 = 2002
    // rows, with 1782 leaves.
    int slf = classes;
    for (int a = 0; a < classes; ++a) {
        const int top = a + 1;
        const std::string topCode = std::to_string(top) + ".";
        for (int b = 1; b <= 9; ++b) {
            const int mid = ++slf;
            const std::string midCode = topCode + std::to_string(mid) + ".";
            w->Add({I(mid), S(midCode), S(std::string(1, kClasses[a]) + std::to_string(b)),
                    S(rng.Pick(kWords).text + std::string(rng.Pick(kWords).text)), S(""), I(mid), I(top)});
            for (int c = 1; c <= 9; ++c) {
                const int leaf = ++slf;
                // A section's Mark joins the class letter, the subclass number and the section
                // number: subclass 1, section 2 gives "A12".
                w->Add({I(leaf), S(midCode + std::to_string(leaf) + "."),
                        S(std::string(1, kClasses[a]) + std::to_string(b * 10 + c)),
                        S(rng.Pick(kWords).text + std::string(rng.Pick(kWords).text)), S(""), I(leaf),
                        I(mid)});
                // Only sections are collected, so books and journals are filed in leaf classes
                // only.
                leaves.push_back(leaf);
            }
        }
    }
    w->End();

    w->Begin("readerskind",
             {"Id", "Name", "BookTop", "BookDays", "BookRelet", "JourTop", "JourDays", "JourRelet"});
    const char* kinds[] = {"学生", "教师", "职工", "临时读者", "校友", "管理员"};
    for (int k = 0; k < 6; ++k)
        w->Add({I(k + 1), S(kinds[k]), I(3 + k), I(30), I(15), I(2), I(15), I(10)});
    w->End();

    w->Begin("books", {"Id",      "Code",   "Name",      "Ping",     "Author",   "ISBN",    "CataId",
                       "Zhong",   "Shou",   "Publisher", "Pubdate",  "Kai",      "Binding", "Language",
                       "Belongs", "Pages",  "Appendix",  "Location", "Price",    "Getdate", "Contents",
                       "Notes",   "QtyLib", "QtyLoan",   "QtyOff",   "TimesLoan"});
    for (int id = 1; id <= size.books; ++id) {
        std::string ping;
        const std::string name = title(rng, &ping);
        std::string contents;
        for (int k = rng.Int(4, 12); k > 0; --k)
            contents += rng.Pick(kWords).text;
        char code[16], isbn[24], shou[24];
        // Codes are zero-padded ids, so id 42 becomes "B0000042". The buffers fit the widest
        // number each format can produce.
        std::snprintf(code, sizeof code, "B%07d", id);
        std::snprintf(isbn, sizeof isbn, "978-7-%03d-%05d-%d", rng.Int(0, 999), rng.Int(0, 99999),
                      rng.Int(0, 9));
        std::snprintf(shou, sizeof shou, "%c%d/%d", kClasses[rng.Int(0, 21)], rng.Int(1, 99),
                      rng.Int(1, 999));
        w->Add({I(id),
                S(code),
                S(name),
                S(ping),
                S(person(rng)),
                S(isbn),
                I(leaves[size_t(rng.Int(0, int(leaves.size()) - 1))]),
                I(rng.Int(1, 500)),
                S(shou),
                S(rng.Pick(kPublishers)),
                S(std::to_string(rng.Int(1995, 2026)) + "-" + std::to_string(rng.Int(1, 12))),
                S(rng.Pick(kKai)),
                S(rng.Pick(kBinding)),
                S(rng.Pick(kLang)),
                S(rng.Chance(0.2) ? "现代" + name + "丛书" : ""),
                I(rng.Int(80, 900)),
                S(rng.Chance(0.1) ? "光盘" : ""),
                S(std::string(1, char('A' + rng.Int(0, 5))) + "区" + std::to_string(rng.Int(1, 40)) + "架"),
                F(rng.Real(8, 120)),
                S(dateText(start.addDays(rng.Int(-3000, span)))),
                S(contents),
                S(""),
                I(rng.Int(1, 5)),
                I(0),
                I(0),
                I(0)});
    }
    w->End();

    w->Begin("journals",
             {"Id",        "Code",     "Name",    "Ping",    "Editor", "ISSN",     "CataId",   "Publisher",
              "PubPeriod", "YearNo",   "TotalNo", "Lang",    "Kai",    "Location", "Appendix", "Price",
              "Getdate",   "Contents", "QtyLib",  "QtyLoan", "QtyOff", "TimesLoan"});
    const char* periods[] = {"周刊", "半月刊", "月刊", "双月刊", "季刊"};
    for (int id = 1; id <= size.journals; ++id) {
        std::string ping;
        // Journal names end in 杂志, and their ping gets "ZZ" added to match.
        const std::string name = title(rng, &ping) + "杂志";
        char code[16], issn[16];
        std::snprintf(code, sizeof code, "J%06d", id);
        std::snprintf(issn, sizeof issn, "%04d-%04d", rng.Int(1000, 9999), rng.Int(1000, 9999));
        const int year = rng.Int(2018, 2026);
        w->Add({I(id),
                S(code),
                S(name),
                S(ping + "ZZ"),
                S(person(rng)),
                S(issn),
                I(leaves[size_t(rng.Int(0, int(leaves.size()) - 1))]),
                S(rng.Pick(kPublishers)),
                S(rng.Pick(periods)),
                S(std::to_string(year) + "年第" + std::to_string(rng.Int(1, 12)) + "期"),
                I(rng.Int(1, 800)),
                S(rng.Pick(kLang)),
                S(rng.Pick(kKai)),
                S("期刊室"),
                S(""),
                F(rng.Real(5, 40)),
                S(dateText(start.addDays(rng.Int(0, span)))),
                S(""),
                I(rng.Int(1, 3)),
                I(0),
                I(0),
                I(0)});
    }
    w->End();

    // Readers and circulation, unless only the holdings are wanted.
    if (!holdingsOnly) {
        w->Begin("readers",
                 {"Id", "Code", "Name", "Ping", "Sex", "KindId", "Tel", "Dept", "Adddate", "Address",
                  "IDCode", "Notes", "StateId", "Loaning", "Loanall", "Loanover", "Deposit"});
        for (int id = 1; id <= size.readers; ++id) {
            char code[16], tel[16];
            std::snprintf(code, sizeof code, "R%06d", id);
            std::snprintf(tel, sizeof tel, "13%09d", rng.Int(0, 999999999));
            // A reader gets state 2 with chance 0.02. Otherwise they get state 3 with chance 0.02
            // (about 1.96% overall), and state 1 for the rest.
            const int state = rng.Chance(0.02) ? 2 : (rng.Chance(0.02) ? 3 : 1);
            w->Add({I(id), S(code), S(person(rng)), S("XM"), S(rng.Chance(0.5) ? "男" : "女"),
                    I(rng.Int(1, 6)), S(tel), S(rng.Pick(kDepts)),
                    S(dateText(start.addDays(rng.Int(-2000, span)))), S("本市"), S(""), S(""), I(state), I(0),
                    I(0), I(0), F(rng.Int(0, 10) * 10.0)});
        }
        w->End();

        // Loans: spread over five years; the last few weeks' loans are partly still out (about 3%).
        const int openFrom = size.loans - size.loans * 3 / 100;
        std::vector<int> loanReader(size_t(size.loans) + 1);
        w->Begin("loans", {"Id", "LoanDate", "ReaderId", "BookId", "JourId", "Loanman", "ShldretDate",
                           "RenewDate", "Renewman", "ReturnDate", "Returnman", "OverDays", "Overfund"});
        for (int id = 1; id <= size.loans; ++id) {
            // Loan dates rise evenly with the id: loan 1 falls on the start date and the last one
            // just before the end.
            const QDate loan = start.addDays(qint64(span) * (id - 1) / size.loans);
            const bool isBook = rng.Chance(0.9);
            const int reader = rng.Int(1, size.readers);
            loanReader[size_t(id)] = reader;
            // Books are due in 30 days and journals in 15. A renewal moves the due date 15 days
            // later and is dated 20 days after the loan.
            const QDate due = loan.addDays(isBook ? 30 : 15);
            const bool open = id > openFrom && rng.Chance(0.97);
            const bool renewed = rng.Chance(0.1);
            // The first nine cells are common to every loan; the four return columns are appended
            // below, all null for an open loan.
            Row row{I(id),
                    S(dateText(loan)),
                    I(reader),
                    isBook ? I(rng.Int(1, size.books)) : N(),
                    isBook ? N() : I(rng.Int(1, size.journals)),
                    S("sa"),
                    S(dateText(renewed ? due.addDays(15) : due)),
                    renewed ? S(dateText(loan.addDays(20))) : N(),
                    renewed ? S("sa") : N()};
            if (open) {
                row.insert(row.end(), {N(), N(), N(), N()});
            } else {
                const int late = rng.Chance(0.15) ? rng.Int(1, 40) : 0;
                // About 15% of returned loans are 1 to 40 days late. A loan on time comes back 1
                // day after lending at the earliest and on its due day at the latest.
                const QDate back = late ? due.addDays(late) : loan.addDays(rng.Int(1, int(loan.daysTo(due))));
                // The fine is the days late times 0.5 for a book or 0.8 for a journal, so a book
                // 10 days late is fined "5.00".
                row.insert(row.end(), {S(dateText(back)), S("sa"), I(late), F(late * (isBook ? 0.5 : 0.8))});
            }
            w->Add(row);
        }
        w->End();

        w->Begin("writeoffs", {"Id", "Offdate", "Offman", "BookId", "JourId", "LoanId", "Reason"});
        for (int id = 1; id <= size.writeoffs; ++id) {
            const bool isBook = rng.Chance(0.9);
            w->Add({I(id), S(dateText(start.addDays(rng.Int(0, span)))), S("sa"),
                    isBook ? I(rng.Int(1, size.books)) : N(), isBook ? N() : I(rng.Int(1, size.journals)),
                    rng.Chance(0.5) ? I(rng.Int(1, size.loans)) : N(), S(rng.Chance(0.5) ? "丢失" : "损坏")});
        }
        w->End();

        w->Begin("fines",
                 {"Id", "OffId", "LoanId", "Finedate", "Fineman", "Finefund", "Finenote", "PaytypeId"});
        for (int id = 1; id <= size.fines; ++id) {
            // The first fines, up to the number of write-offs, point to the write-off with the
            // same id; the rest point to a random loan. Pay type 1 leaves the fine's date null and
            // its Fineman empty.
            const bool off = id <= size.writeoffs;
            const int pay = rng.Int(1, 3);
            w->Add({I(id), off ? I(id) : N(), off ? N() : I(rng.Int(1, size.loans)),
                    pay == 1 ? N() : S(dateText(start.addDays(rng.Int(0, span)))), S(pay == 1 ? "" : "sa"),
                    F(rng.Real(0.5, 50)), S(""), I(pay)});
        }
        w->End();

        w->Begin("charges", {"Id", "Chardate", "Charfund", "ReaderId", "Charman"});
        for (int id = 1; id <= size.charges; ++id)
            w->Add({I(id), S(dateText(start.addDays(rng.Int(0, span)))), F(rng.Int(1, 10) * 10.0),
                    I(rng.Int(1, size.readers)), S("sa")});
        w->End();

        // The items and readers count what is out as the desk would have: a loan not returned
        // and not written off holds a copy (besides those on the shelf) and counts for its reader.
        const QString out = QStringLiteral(
            "(select count(0) from loans l where l.%1=%2.Id and l.ReturnDate is null and not exists "
            "(select 1 from writeoffs w where w.LoanId=l.Id))");
        // The where clause limits each update to rows with at least one unreturned loan; every
        // other row keeps the 0 written above.
        const QString anyOut = QStringLiteral(
            " where Id in (select %1 from loans where ReturnDate is null and not (%1 is null))");
        db.ExecuteSql(QStringLiteral("update books set QtyLoan=%1").arg(out.arg("BookId", "books")) +
                      anyOut.arg("BookId"));
        db.ExecuteSql(QStringLiteral("update journals set QtyLoan=%1").arg(out.arg("JourId", "journals")) +
                      anyOut.arg("JourId"));
        db.ExecuteSql(QStringLiteral("update readers set Loaning=%1").arg(out.arg("ReaderId", "readers")) +
                      anyOut.arg("ReaderId"));
    }

    // The titles went in around the saves: their search keys are computed once at the end.
    searchkeys::RebuildAll(db);
    tx.Commit();
    // Fresh statistics so that both engines plan as they would on a live library.
    db.ExecuteSql(QStringLiteral("analyze"));
}

namespace {

// The texts' last bytes end here, so that no read of a text is optimised away.
volatile unsigned char gSink = 0;

// The count includes the minus sign: -120 gives 4 and 0 gives 1. Negating through unsigned also
// works for the smallest long long.
size_t digits(long long x) {
    size_t d = x < 0 ? 2 : 1;
    for (unsigned long long u = x < 0 ? 0ULL - static_cast<unsigned long long>(x) : x; u >= 10; u /= 10)
        ++d;
    return d;
}

// A failed raw read ends the whole benchmark with exit status 1 instead of raising.
void fail(const char* what, const char* message) {
    std::fprintf(stderr, "raw %s: %s\n", what, message);
    std::exit(1);
}

size_t rawSqlite(sqlite3* db, const std::string& sql, RawColumns& out) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        fail("sqlite", sqlite3_errmsg(db));
    const int n = sqlite3_column_count(s);
    size_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Each cell is handled by the type SQLite stored, not by the column's declared type.
            // Nulls add nothing, and text and blobs both fall through to text.
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER:
                    out.integer(sqlite3_column_int64(s, i));
                    break;
                case SQLITE_FLOAT:
                    out.real(sqlite3_column_double(s, i));
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    out.text(t, size_t(sqlite3_column_bytes(s, i)));
                }
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) fail("sqlite", sqlite3_errmsg(db));
    sqlite3_finalize(s);
    // out.rows adds up across calls, while the return value is this query's rows alone.
    out.rows += rows;
    return rows;
}

size_t rawPg(PGconn* c, const std::string& sql, RawColumns& out) {
    PGresult* r = PQexec(c, sql.c_str());
    // Results come back in text form, so every value is parsed here from its text according to its
    // column's type id.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) fail("pg", PQerrorMessage(c));
    const int n = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        types[size_t(i)] = PQftype(r, i);
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < n; ++i) {
            if (PQgetisnull(r, row, i)) continue;
            const char* v = PQgetvalue(r, row, i);
            const int len = PQgetlength(r, row, i);
            const Oid t = types[size_t(i)];
            // Values in these integer and floating column types are parsed as numbers; every other
            // column is tallied as text.
            if (t == 20 || t == 21 || t == 23) {
                long long x = 0;
                // A value that does not parse leaves x at 0 and is tallied as 0.
                std::from_chars(v, v + len, x);
                out.integer(x);
            } else if (t == 700 || t == 701 || t == 1700) {
                double x = 0;
                std::from_chars(v, v + len, x);
                out.real(x);
            } else {
                out.text(v, size_t(len));
            }
        }
    }
    PQclear(r);
    out.rows += size_t(rows);
    return size_t(rows);
}

}  // namespace

void RawColumns::text(const char* p, size_t n) {
    textBytes += n;
    // Only the last byte is mixed in, so each text is still read while the tally stays cheap.
    if (n) mix ^= static_cast<unsigned char>(p[n - 1]);
}

void RawColumns::integer(long long x) {
    ints += x;
    // An integer adds the bytes of its decimal text, so integers count the same whether they
    // arrived as numbers or as text.
    textBytes += digits(x);
}

void RawColumns::real(double x) {
    reals += x;
    // Each float adds a fixed 6 bytes, whatever its value.
    textBytes += 6;  // a price or a fine as text, "12.50"
}

size_t RawRead(TDatabase& db, const std::string& sql, RawColumns& out) {
    // Any engine other than SQLite is read as PostgreSQL.
    const size_t rows = dynamic_cast<TSqliteEngine*>(db.Engine())
                            ? rawSqlite(static_cast<TSqliteEngine*>(db.Engine())->Handle(), sql, out)
                            : rawPg(static_cast<TPgEngine*>(db.Engine())->Handle(), sql, out);
    // Writing to the volatile sink after each read keeps the values' reads from being dropped.
    gSink = gSink ^ out.mix;
    return rows;
}

double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    // The vector is copied and sorted, and the element at size/2 is returned, so {1,2,3,4} gives
    // 3. At least one run is needed.
    return runs[runs.size() / 2];
}

double Ms(const QElapsedTimer& timer) {
    // Nanoseconds are used so that runs under a millisecond still give fractional times.
    return double(timer.nsecsElapsed()) / 1e6;
}

double CpuMs() {
    timespec ts{};
    // This is CPU time for the whole process, including any other threads, as opposed to the wall
    // time from Ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int RunOnEngines(
    int argc, char** argv, const char* name,
    const std::function<void(const QString& engine, const QString& connection, double scale)>& run) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SCALE SQLITE_FILE [PG_CONNECTION]\n", name);
        return 2;
    }
    // A scale that does not parse becomes 0, which SizeAt turns into one row per counted table.
    const double scale = QString::fromLocal8Bit(argv[1]).toDouble();
    // The database globals exist only for the run calls and are freed after both engines are done.
    CreateDatabaseGlobals();
    run(QStringLiteral("SQLite"),
        QStringLiteral("Provider=SQLite;Data Source=%1;").arg(QString::fromLocal8Bit(argv[2])), scale);
    if (argc > 3) run(QStringLiteral("PostgreSQL"), QString::fromLocal8Bit(argv[3]), scale);
    FreeDatabaseGlobals();
    return 0;
}

}  // namespace bench
