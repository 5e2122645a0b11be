/*
 * Collects the overdue loans from the rows of book and journal queries into one notice per reader
 * and flattens each notice into fixed-width text rows for the report engine. NoticeRows walks each
 * active source, skips returned, written-off and not-yet-overdue rows, and groups the remaining
 * items by reader code and id. Then, for each reader, it sorts the items by due date, totals the
 * charges and writes one row per block of kLines items. PrintOverdueNotices builds the rows for
 * today and either shows an information box or passes them to the print window.
 */
#include "circulation/queries/TOverdueNotices.h"

#include <QMap>
#include <algorithm>

#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "reports/TDefaultReports.h"
#include "reports/TPrintData.h"
#include "reports/engine/TNoticeLayout.h"

namespace overduenotices {

namespace {

struct TItemLine {
    QDate due;
    QString code;
    QString name;
    int days = 0;
    double charge = 0;
};

// The reader fields are overwritten by every row of that reader; items collects that reader's
// overdue loans from all sources.
struct TNotice {
    QString code, name, dept, tel;
    QList<TItemLine> items;
};

// Fixed two decimals, for example 1.5 gives "1.50".
QString money(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

std::unique_ptr<TDataSet> NoticeRows(const QList<TNoticeSource>& sources, const QDate& today) {
    // Keyed by reader code, then id, so that the letters come in code order.
    QMap<std::pair<QString, int>, TNotice> notices;
    for (const TNoticeSource& source : sources) {
        TDataSet* loans = source.loans;
        if (!loans || !loans->Active()) continue;
        const bool book = source.item == loanquery::TItem::Book;
        // The fine rate is looked up once per source, since every row of a source holds the same
        // kind of item.
        const double rate = loanrule::FineRate(book ? desk::TItemKind::Book : desk::TItemKind::Journal);
        auto f = [loans](const char* name) { return loans->FieldByName(QString::fromLatin1(name)); };
        desk::ForEachRow(loans, [&] {
            // A return date or a write-off id means the item is no longer out, so it gets no
            // notice line.
            if (!f("ReturnDate")->IsNull() || !f("OffId")->IsNull()) return;
            const QDate due = desk::DateOf(f("ShldretDate"));
            const int days = loanrule::OverdueDays(due, today);
            // Items due today or later give 0 or fewer days and are skipped; only whole overdue
            // days count.
            if (days < 1) return;
            // operator[] creates the reader's notice on that reader's first overdue row.
            TNotice& n = notices[{f("ReaderCode")->AsString(), f("ReaderId")->AsInteger()}];
            n.code = f("ReaderCode")->AsString();
            n.name = f("ReaderName")->AsString();
            n.dept = f("ReaderDept")->AsString();
            n.tel = f("ReaderTel")->AsString();
            n.items << TItemLine{due, f(book ? "BookCode" : "JourCode")->AsString(),
                                 f(book ? "BookName" : "JourName")->AsString(), days,
                                 loanrule::Charge(days, rate)};
        });
    }

    // The columns are 7 head columns followed by kLines columns each of Code, Name, Due, Days and
    // Charge. With a kLines of 3, for example, that is Code1 to Code3, then Name1 to Name3, and so
    // on.
    auto rows = std::make_unique<TDataSet>();
    constexpr int lines = rpt::TNoticeLayout::kLines;
    QStringList names{"ReaderCode", "ReaderName",  "ReaderDept", "ReaderTel",
                      "ItemCount",  "TotalCharge", "Continued"};
    for (const char* column : {"Code", "Name", "Due", "Days", "Charge"})
        for (int n = 1; n <= lines; ++n)
            names << QString::fromLatin1(column) + QString::number(n);
    for (const QString& name : names)
        rows->AddField(TFieldKind::Text, name);
    rows->BeginLoad();
    // Values are loaded by column position as UTF-8 bytes, so the index arithmetic below must
    // match the order of names.
    auto put = [&rows](int column, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        rows->LoadText(column, utf8.constData(), size_t(utf8.size()));
    };
    for (TNotice& n : notices) {
        // The stable sort keeps the query order among items with the same due date.
        std::stable_sort(n.items.begin(), n.items.end(),
                         [](const TItemLine& a, const TItemLine& b) { return a.due < b.due; });
        // The total covers all of the reader's items, so each continued row repeats the full count
        // and total.
        double total = 0;
        for (const TItemLine& line : n.items)
            total += line.charge;
        // A reader with more items than a letter holds gets further letters, marked as continued.
        for (qsizetype first = 0; first < n.items.size(); first += lines) {
            const QStringList head{n.code,
                                   n.name,
                                   n.dept,
                                   n.tel,
                                   QString::number(n.items.size()),
                                   money(total),
                                   first > 0 ? QStringLiteral("(续)") : QString()};
            for (int c = 0; c < head.size(); ++c)
                put(c, head[c]);
            for (int i = 0; i < lines; ++i) {
                const bool has = first + i < n.items.size();
                // Lines past the last item use an empty TItemLine. Due, days and charge are
                // written as empty explicitly, since the defaults would print a date, "0" and
                // "0.00".
                const TItemLine line = has ? n.items[first + i] : TItemLine();
                // The item columns start right after the 7 head columns, and each later field
                // group is kLines columns further on.
                const int at = int(head.size()) + i;
                put(at, line.code);
                put(at + lines, line.name);
                put(at + 2 * lines, has ? line.due.toString(QStringLiteral("yyyy-MM-dd")) : QString());
                put(at + 3 * lines, has ? QString::number(line.days) : QString());
                put(at + 4 * lines, has ? money(line.charge) : QString());
            }
            rows->EndLoadRow();
        }
    }
    rows->EndLoad();
    return rows;
}

}  // namespace overduenotices

void PrintOverdueNotices(const QList<overduenotices::TNoticeSource>& sources) {
    const std::unique_ptr<TDataSet> rows = overduenotices::NoticeRows(sources, QDate::currentDate());
    // Zero rows means that no active source held an overdue item.
    if (rows->RecordCount() == 0) {
        ShowInfo(QStringLiteral("查到的记录中没有逾期未还的书刊, 请先查找 (可勾选\"逾期未还\")"));
        return;
    }
    PrintData({rows.get()}, TDefaultReports::kOverdueNoticeGroup, QStringLiteral("超期通知"));
}
