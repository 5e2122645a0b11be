// Grid benchmark: 200,000 generated book rows held in a TDataSet (no database), then binding a
// grid and painting its first screen, a local two-column sort, a local four-field like filter,
// and exports of every row to .xlsx and HTML. Prints each figure against its target.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "bench/BenchLibrary.h"
#include "core/TDataSet.h"
#include "grid/TDBGrid.h"
#include "grid/TDBGridcx.h"
#include "grid/TDataSource.h"
#include "grid/TGridExport.h"

namespace {

// Every figure below is taken over this many rows; the export report labels spell the count out as
// 200,000 and do not follow a change here.
constexpr int kRows = 200000;

// Returns the VmRSS figure as the kernel prints it, in KiB: a line "VmRSS:   81234 kB" yields
// 81234. It returns 0 when the status file cannot be opened or has no such line, and the export
// lines then print a meaningless difference.
qint64 rssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// A time equal to its target still counts as ok; only a strictly larger median prints OVER.
void report(const char* what, double ms, double target) {
    std::printf("%-48s %9.1f ms   target <= %6.0f ms   %s\n", what, ms, target, ms <= target ? "ok" : "OVER");
}

// The book list's columns with realistic values: Chinese titles, authors and publishers, ISBNs,
// class marks, prices and dates.
void generateBooks(TDataSet& ds) {
    // A size of 0 marks a field with no declared size; text fields carry their width here.
    const struct {
        TFieldKind kind;
        const char* name;
        const char* caption;
        int size;
    } fields[] = {
        {TFieldKind::Integer, "Id", "序号", 0},           {TFieldKind::Text, "Code", "图书编号", 20},
        {TFieldKind::Text, "Name", "书名", 50},           {TFieldKind::Text, "Ping", "拼音码", 20},
        {TFieldKind::Text, "Author", "作者", 30},         {TFieldKind::Text, "ISBN", "ISBN", 20},
        {TFieldKind::Integer, "CataId", "分类号", 0},     {TFieldKind::Text, "Publisher", "出版社", 30},
        {TFieldKind::Text, "Pubdate", "出版日期", 10},    {TFieldKind::Float, "Price", "价格", 0},
        {TFieldKind::DateTime, "Getdate", "入库日期", 0}, {TFieldKind::Text, "Location", "存放位置", 20},
        {TFieldKind::Integer, "QtyLib", "在库数", 0},     {TFieldKind::Integer, "QtyLoan", "借出数", 0},
        {TFieldKind::Text, "CataMark", "分类标记", 20},   {TFieldKind::Text, "CataName", "分类名称", 30}};
    for (const auto& f : fields) {
        // Sizeless fields pass -1 to AddField rather than 0.
        TField* field = ds.AddField(f.kind, QString::fromLatin1(f.name), f.size > 0 ? f.size : -1);
        field->DisplayLabel = QString::fromUtf8(f.caption);
        // Text columns show at most 24 characters wide: Name (50) and Publisher (30) are cut down
        // to 24, while Code (20) keeps 20.
        if (f.kind == TFieldKind::Text) field->DisplayWidth = qMin(f.size, 24);
    }
    const char* words[] = {"数据库", "原理",   "管理", "系统", "程序设计", "中国", "历史",
                           "文学",   "经济学", "基础", "算法", "网络",     "教程", "现代",
                           "导论",   "实践",   "艺术", "科学", "研究",     "方法"};
    const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
    const char* given[] = {"伟", "芳", "娜", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "杰"};
    const char* publishers[] = {"清华大学出版社", "人民邮电出版社", "机械工业出版社", "电子工业出版社",
                                "高等教育出版社", "人民文学出版社", "商务印书馆",     "中华书局"};
    const char* classes[][2] = {{"TP311", "数据库理论"}, {"TP312", "程序语言"}, {"I247", "中国小说"},
                                {"K20", "中国史"},       {"F0", "经济学"},      {"O1", "数学"}};
    // A fixed seed gives the same 200,000 rows on every run, so sort, filter and export times and
    // the matched-row count compare across runs.
    std::mt19937 rng(20131);
    // Yields 0 to n-1 by taking the generator's value modulo n.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Each Getdate is this base plus 0 to 2,999 whole days, in milliseconds.
    const qint64 day0 = TDataSet::EncodeDateTime(QDateTime(QDate(2005, 1, 1), QTime(0, 0)));

    // Between BeginLoad and EndLoad, each row is loaded column by column through the counter c.
    // The Load calls must follow the order of the fields array, and EndLoadRow closes each row.
    ds.BeginLoad();
    for (int r = 0; r < kRows; ++r) {
        const QByteArray code = "B" + QByteArray::number(100000 + r);
        QByteArray name;
        // Each title joins 2 to 4 words from the 20 above, so most titles differ; the title sort
        // relies on this.
        for (int w = 0, n = 2 + pick(3); w < n; ++w)
            name += words[pick(20)];
        const QByteArray author = QByteArray(surnames[pick(10)]) + given[pick(12)] + given[pick(12)];
        // This produces e.g. "978-7-" + 100..999 + "-" + 10000..99999 + "-" + 0..9.
        const QByteArray isbn = "978-7-" + QByteArray::number(100 + pick(900)) + "-" +
                                QByteArray::number(10000 + pick(90000)) + "-" + QByteArray::number(pick(10));
        // One class index serves CataId (1 + cls), CataMark and CataName, so the three columns of
        // a row agree.
        const int cls = pick(6);
        const QByteArray pubdate =
            QByteArray::number(1990 + pick(24)) + "-" + QByteArray::number(1 + pick(12));
        const QByteArray location =
            QByteArray("书库") + QByteArray::number(1 + pick(9)) + "-" + QByteArray::number(pick(40));
        int c = 0;
        ds.LoadInteger(c++, r + 1);
        ds.LoadText(c++, code.constData(), size_t(code.size()));
        ds.LoadText(c++, name.constData(), size_t(name.size()));
        ds.LoadText(c++, "SJK", 3);
        ds.LoadText(c++, author.constData(), size_t(author.size()));
        ds.LoadText(c++, isbn.constData(), size_t(isbn.size()));
        ds.LoadInteger(c++, 1 + cls);
        const char* pub = publishers[pick(8)];
        ds.LoadText(c++, pub, std::strlen(pub));
        ds.LoadText(c++, pubdate.constData(), size_t(pubdate.size()));
        // pick(9500)/100.0 lies in 0 to 94.99, so prices run from 5.00 to 99.99.
        ds.LoadFloat(c++, 5 + pick(9500) / 100.0);
        // 86,400,000 ms is one day.
        ds.LoadDateTimeMs(c++, day0 + qint64(pick(3000)) * 86400000);
        ds.LoadText(c++, location.constData(), size_t(location.size()));
        ds.LoadInteger(c++, pick(5));
        ds.LoadInteger(c++, pick(3));
        ds.LoadText(c++, classes[cls][0], std::strlen(classes[cls][0]));
        ds.LoadText(c++, classes[cls][1], std::strlen(classes[cls][1]));
        ds.EndLoadRow();
    }
    ds.EndLoad();
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the grids be shown and grabbed without a display; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDataSet books;
    generateBooks(books);
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg is the one-minute load, printed so a slow result can be set
    // against a busy machine; "?" when the file cannot be read.
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0) : "?";
    std::printf("grid: %d book rows held, %.1f MiB in the dataset (machine load %s)\n", books.RecordCount(),
                double(books.MemoryUsed()) / (1 << 20), load.constData());

    // First screen: bind a new grid to the open rows and paint it.
    std::vector<double> bind;
    // Each of three rounds builds a new grid. The timer starts after construction and resize, so
    // it covers binding, showing and the first paint only; the median is reported.
    for (int i = 0; i < 3; ++i) {
        TDBGrid grid;
        grid.resize(1200, 700);
        QElapsedTimer t;
        t.start();
        grid.DataSource()->SetDataSet(&books);
        grid.show();
        const QPixmap shot = grid.grab();
        bind.push_back(double(t.nsecsElapsed()) / 1e6);
        // A null pixmap means nothing was painted, so the program stops with exit code 1 instead
        // of reporting a time.
        if (shot.isNull()) return 1;
    }
    report("bind data grid and paint first screen", bench::Median(bind), 100);

    // The same with the table-view grid: row indicator and cream rows.
    std::vector<double> bindcx;
    for (int i = 0; i < 3; ++i) {
        TDBGridcx grid;
        grid.resize(1200, 700);
        QElapsedTimer t;
        t.start();
        grid.SetDataSet(&books);
        grid.show();
        const QPixmap shot = grid.grab();
        bindcx.push_back(double(t.nsecsElapsed()) / 1e6);
        if (shot.isNull()) return 1;
    }
    report("bind table-view grid and paint first screen", bench::Median(bindcx), 100);

    // One grid stays bound for the sort and filter runs, so each timing includes the repaint that
    // follows the change on the dataset.
    TDBGrid grid;
    grid.resize(1200, 700);
    grid.DataSource()->SetDataSet(&books);
    grid.show();
    grid.grab();

    std::vector<double> sort;
    for (int i = 0; i < 3; ++i) {
        // Clearing the sort first makes every round sort from the unsorted order rather than
        // re-apply an existing one.
        books.SetSortText(QString());
        QElapsedTimer t;
        t.start();
        books.SetSortText(QStringLiteral("Publisher ASC,Price DESC"));
        grid.grab();
        sort.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    report("local sort by two columns (and repaint)", bench::Median(sort), 400);
    // The worst case of the pinyin order: nearly every title is a different Chinese text.
    std::vector<double> titleSort;
    for (int i = 0; i < 3; ++i) {
        // Sorting by Name alone, with nearly every value distinct, puts the most work on the text
        // comparison.
        books.SetSortText(QString());
        QElapsedTimer t;
        t.start();
        books.SetSortText(QStringLiteral("Name ASC"));
        grid.grab();
        titleSort.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    report("local sort by distinct titles (and repaint)", bench::Median(titleSort), 400);
    // The sort is cleared so the filter and the exports work on rows in load order.
    books.SetSortText(QString());

    std::vector<double> filter;
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        // Filtering is switched off before the new filter text is set, so each round applies the
        // filter afresh.
        books.SetFiltered(false);
        QElapsedTimer t;
        t.start();
        books.SetFilter(
            QStringLiteral("(Code like '%管理%') or (Name like '%管理%') or (Author like '%管理%') or "
                           "(Publisher like '%管理%')"));
        books.SetFiltered(true);
        grid.grab();
        filter.push_back(double(t.nsecsElapsed()) / 1e6);
        // After filtering, RecordCount gives the matching rows only, which is the count printed
        // below.
        found = books.RecordCount();
    }
    report("local filter, four-field like (and repaint)", bench::Median(filter), 300);
    std::printf("  (%d rows matched)\n", found);
    // The filter is switched off and cleared so both exports write every generated row.
    books.SetFiltered(false);
    books.SetFilter(QString());

    QTemporaryDir dir;
    // The exported columns come from the bound grid, so both files carry the grid's columns.
    const gridexport::TExportColumns columns = grid.ExportColumns();
    // Resident memory is read before the xlsx export; the growth printed after it includes
    // anything the export still holds.
    const qint64 rssBefore = rssKiB();
    {
        QElapsedTimer t;
        t.start();
        const QString error =
            gridexport::WriteXlsx(books, columns, dir.filePath(QStringLiteral("books.xlsx")));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!error.isEmpty()) std::printf("xlsx export failed: %s\n", error.toUtf8().constData());
        report("export 200,000 rows to .xlsx", ms, 10000);
        std::printf("  (%.1f MiB file, resident memory +%lld KiB)\n",
                    double(QFile(dir.filePath(QStringLiteral("books.xlsx"))).size()) / (1 << 20),
                    rssKiB() - rssBefore);
    }
    {
        // The HTML growth is measured from its own starting point, so memory kept by the xlsx
        // export is not counted again.
        const qint64 before = rssKiB();
        QElapsedTimer t;
        t.start();
        const QString error =
            gridexport::WriteHtml(&books, columns, dir.filePath(QStringLiteral("books.html")), true);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!error.isEmpty()) std::printf("html export failed: %s\n", error.toUtf8().constData());
        report("export 200,000 rows to HTML", ms, 3000);
        std::printf("  (%.1f MiB file, resident memory +%lld KiB)\n",
                    double(QFile(dir.filePath(QStringLiteral("books.html"))).size()) / (1 << 20),
                    rssKiB() - before);
    }
    return 0;
}
