/*
 * Builds the category totals in two steps. Two SQL statements sum the present stock and the
 * period's loans per value of one attribute. Execute then merges their rows into groups held in
 * memory and writes those groups into the data set. The constructor lays out the fields once from
 * the member, and StockSql and LoanSql render that member's expressions. Execute reads both
 * statements' columns by position: key, name, then the figures. For class totals the top-level
 * classes are read first and fix the groups; other totals create a group for each new value.
 */
#include "stats/TCategoryTotal.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "core/TDataSet.h"
#include "core/TQuerySet.h"
#include "core/TSqlFormat.h"
#include "stats/TLoanCount.h"

namespace {

using A = TCategoryTotal::TAlgorithm;

// Joined after the per-class sums, so each class id is looked up once; the "a.Code" it yields is
// what Execute cuts down to its top-level class.
const char* const kCatalogJoin = "left join catalogs a on a.Id=g.ItemKey";
// Names a reader kind from its Id; a reader whose KindId matches no kind finds no row here, so
// k.Id and k.Name stay null.
const char* const kKindJoin = "left join readerskind k on k.Id=g.ItemKey";

// A member grouped by top-level class (through the catalogue) or by a value of the item's own.
TCategoryTotal::TMember items(A algorithm, const char* table, const char* loanKey, const char* key,
                              const char* caption, int layout, int group) {
    // A class total ignores the given key: items are summed by their class id and grouped by the
    // class code. Any other member sums and groups by the key expression itself.
    const bool classes = algorithm == A::TopLevel;
    return {algorithm,
            table,
            loanKey,
            classes ? "b.CataId" : key,
            classes ? "a.Code" : "g.ItemKey",
            classes ? "a.Code" : "g.ItemKey",
            classes ? kCatalogJoin : "",
            caption,
            layout,
            group};
}
// Loans point at books through BookId and at journals through JourId; StockSql reads the same
// stock columns from both tables.
TCategoryTotal::TMember books(A algorithm, const char* key, const char* caption, int layout, int group) {
    return items(algorithm, "books", "BookId", key, caption, layout, group);
}
TCategoryTotal::TMember journals(A algorithm, const char* key, const char* caption, int layout, int group) {
    return items(algorithm, "journals", "JourId", key, caption, layout, group);
}

// One group as it is built: figures stay null until something is added to them.
struct TGroup {
    // Set only for a top-level class, to its catalogue code; empty for value groups and for the
    // two special groups.
    QString code;
    QString name;
    QVariant stock[4];  // items: QtyTotal, Fund, QtyLoaning, QtyLib; readers: QtyRen, Deposit
    // The sum of the period's loans; null when no loan row reached the group.
    QVariant times;
};

// Keeps into null while every added value is null, so "no data" and zero stay apart; integer
// chooses a 64-bit sum over a double sum. For example null, then 3, then null leaves 3.
void add(QVariant& into, const QVariant& value, bool integer) {
    if (value.isNull()) return;
    if (integer)
        into = (into.isNull() ? 0 : into.toLongLong()) + value.toLongLong();
    else
        into = (into.isNull() ? 0.0 : into.toDouble()) + value.toDouble();
}

// The statement's rows, or the one error box and a silent end.
void open(TQuerySet& q, const QString& sql) {
    q.OpenSql(sql);
}

}  // namespace

// Every field is defined before CreateDataSet. Reader totals get Name and the reader figures; item
// totals get a hidden Code, then the item figures, with captions that name books or journals by
// the table.
TCategoryTotal::TCategoryTotal(const TMember& member)
    : member_(member), where_(std::make_unique<TTotalWhere>()) {
    using K = TFieldKind;
    // Text columns get a width (150 for a name, 100 for a code); numeric ones pass 0. DisplayWidth
    // is set apart from that width.
    auto field = [this](K kind, const char* name, const char* caption, int width, int shown) {
        TField* f = AddFieldDef(kind, QString::fromLatin1(name), width, true, QString::fromUtf8(caption));
        f->DisplayWidth = shown;
        return f;
    };
    const bool books = QLatin1String(member.table) == QLatin1String("books");
    if (member.algorithm == A::Reader) {
        field(K::Text, "Name", member.nameCaption, 150, 18);
        field(K::Integer, "QtyRen", "读者人数", 0, 8);
        field(K::Float, "Deposit", "押金余额", 0, 10);
        field(K::Integer, "TimesLoan", "借阅总次数", 0, 10);
        field(K::Float, "RateFlow", "人均借阅次数", 0, 12)->DisplayFormat = QStringLiteral("0.00");
    } else {
        TField* code = field(K::Text, "Code", "", 100, 8);
        // Only Execute fills it, from the class code; hidden so that grids show the name alone.
        code->Visible = false;
        field(K::Text, "Name", member.nameCaption, 150, 22);
        field(K::Integer, "QtyTotal", books ? "图书总数量" : "期刊总数量", 0, 10);
        field(K::Float, "Fund", books ? "图书总金额" : "期刊总金额", 0, 12);
        field(K::Integer, "TimesLoan", "借出总次数", 0, 10);
        // Execute stores the rate already multiplied by 100: 25 loans over 200 copies store 12.5.
        field(K::Float, "RateFlow", "流通率(%)", 0, 10)->DisplayFormat = QStringLiteral("0.00%");
        field(K::Integer, "QtyLoaning", "借出总数量", 0, 10);
        field(K::Integer, "QtyLib", "馆存总数量", 0, 10);
    }
    CreateDataSet();
}

TCategoryTotal::~TCategoryTotal() = default;

// OverallRate divides by this field; Execute's per-row rate divides by the same first figure,
// stock[0].
QString TCategoryTotal::BaseFieldName() const {
    return IsReaderTotal() ? QStringLiteral("QtyRen") : QStringLiteral("QtyTotal");
}

QString TCategoryTotal::StockSql() const {
    const QString key = QString::fromLatin1(member_.groupKey);
    const QString name = QString::fromLatin1(member_.groupName);
    const QString itemKey = QString::fromLatin1(member_.itemKey);
    // Reader totals count rows (one per reader) and sum the deposits. Item totals count every copy
    // (off, in the library and on loan) and value each copy at its price.
    const QString sums =
        IsReaderTotal()
            ? QStringLiteral("count(0) as tQtyRen, sum(b.Deposit) as tDeposit")
            : QStringLiteral(
                  "sum(b.QtyOff+b.QtyLib+b.QtyLoan) as tQtyTotal, "
                  "sum((b.QtyLib+b.QtyOff+b.QtyLoan)*b.Price) as tFund, sum(b.QtyLoan) as tQtyLoaning, "
                  "sum(b.QtyLib) as tQtyLib");
    const QString figures = IsReaderTotal()
                                ? QStringLiteral("g.tQtyRen, g.tDeposit")
                                : QStringLiteral("g.tQtyTotal, g.tFund, g.tQtyLoaning, g.tQtyLib");
    // The inner select sums each item value once; the outer one maps it to a key and a name
    // through the member's join. A location total renders roughly "select g.ItemKey as GroupKey,
    // g.ItemKey as GroupName, g.tQtyTotal, … from (select coalesce(b.Location, '') as ItemKey, …
    // from books b group by coalesce(b.Location, '')) g  order by g.ItemKey".
    return QStringLiteral(
               "select %1 as GroupKey, %2 as GroupName, %3 "
               "from (select %4 as ItemKey, %5 from %6 b group by %4) g %7 order by %1")
        .arg(key, name, figures, itemKey, sums, QString::fromLatin1(member_.table),
             QString::fromLatin1(member_.join));
}

QString TCategoryTotal::LoanSql() const {
    const QString key = QString::fromLatin1(member_.groupKey);
    const QString name = QString::fromLatin1(member_.groupName);
    const QString itemKey = QString::fromLatin1(member_.itemKey);
    const QString loanKey = QString::fromLatin1(member_.loanKey);
    // Item totals keep only the loans whose pointer into their table is set; reader totals start
    // from every loan. AddPeriod then adds the period held in where_.
    TSqlWhere cond(IsReaderTotal() ? QStringLiteral(" where (1=1) ")
                                   : QStringLiteral(" where (not (l.%1 is null)) ").arg(loanKey));
    where_->AddPeriod(cond);
    // The loans are counted per item first (from the loan index alone), the counts then summed
    // per attribute of the item; an item since deleted ("Gone") finds no row.
    const QString gone = QStringLiteral("case when b.Id is null then 1 else 0 end");
    // Columns by position: 0 the key, 1 the name, 2 Gone, 3 the loan count. No order is asked for,
    // because Execute orders the groups itself.
    return QStringLiteral(
               "select %1 as GroupKey, %2 as GroupName, g.Gone, g.tTimes "
               "from (select %3 as ItemKey, %4 as Gone, sum(c.Times) as tTimes "
               "from (select l.%5 as ItemId, count(0) as Times from loans l %6 group by l.%5) c "
               "left join %7 b on b.Id=c.ItemId group by %3, %4) g %8")
        .arg(key, name, itemKey, gone, loanKey, cond.Condition(), QString::fromLatin1(member_.table),
             QString::fromLatin1(member_.join));
}

// Works in four passes: the top-level classes (class totals only), the stock rows, the loan rows,
// then the data set's rows in the chosen order. byKey maps a case-folded key to its index in
// groups; unspecified and deleted hold the special groups' indexes, -1 until first used.
void TCategoryTotal::Execute() {
    const bool reader = IsReaderTotal();
    const bool topLevel = member_.algorithm == A::TopLevel;
    std::vector<TGroup> groups;
    QHash<QString, size_t> byKey;
    int unspecified = -1, deleted = -1;
    // Creates a special group the first time it is asked for and remembers its index, so every
    // unmatched row lands in that one group.
    auto special = [&groups](int& at, const char* caption) -> TGroup& {
        if (at < 0) {
            at = int(groups.size());
            groups.push_back({QString(), QString::fromUtf8(caption), {}, {}});
        }
        return groups[size_t(at)];
    };
    // The key of a catalogue code is its top-level class's code: the code up to its first ".".
    auto keyOf = [topLevel](const QString& value) {
        // Value keys are case-folded, so "Shelf" and "shelf" share one group, named by the first
        // row seen.
        if (!topLevel) return value.toCaseFolded();
        const qsizetype dot = value.indexOf(u'.');
        // The dot is kept: "A.12" gives "a.", which finds a class read with the code "A.". A code
        // without a dot gives an empty key, and so "(未指定)".
        return dot < 0 ? QString() : value.left(dot + 1).toCaseFolded();
    };
    // The groups of a stock or loan row: a known one, a new one, or "(未指定)".
    auto groupOf = [&](const QString& key, const QString& name, bool create) -> TGroup* {
        // An empty value, a reader without a kind, an item without a class.
        if (key.isEmpty() || name.isEmpty()) return nullptr;
        if (auto it = byKey.constFind(key); it != byKey.cend()) return &groups[*it];
        // Class totals pass create as false, so a class outside the top-level ones read first gets
        // no group.
        if (!create) return nullptr;
        byKey.insert(key, groups.size());
        groups.push_back({QString(), name, {}, {}});
        return &groups.back();
    };

    TQuerySet q;
    if (topLevel) {
        // The top-level classes become the groups, in SlfId order, before any sum is read; each is
        // shown as Mark followed by Name.
        open(q, QStringLiteral("select Code, Name, Mark from catalogs where PrtId=0 order by SlfId"));
        TDataSet* d = q.DataSet();
        for (d->First(); !d->Eof(); d->Next()) {
            const QString code = d->FieldByName(QStringLiteral("Code"))->AsString();
            byKey.insert(code.toCaseFolded(), groups.size());
            groups.push_back({code,
                              d->FieldByName(QStringLiteral("Mark"))->AsString() +
                                  d->FieldByName(QStringLiteral("Name"))->AsString(),
                              {},
                              {}});
        }
    }

    open(q, StockSql());
    // Readers carry two figures (count and deposit), items four.
    const int figures = reader ? 2 : 4;
    {
        TDataSet* d = q.DataSet();
        const int rows = d->RecordCount();
        for (int r = 0; r < rows; ++r) {
            const QString key = keyOf(d->CellText(r, 0));
            TGroup* g = groupOf(key, d->CellText(r, 1), !topLevel);
            if (!g) g = &special(unspecified, kUnspecifiedGroup);
            for (int i = 0; i < figures; ++i) {
                // Counts are whole numbers; the money (the fund, the deposits) is not.
                const bool integer = reader ? i == 0 : i != 1;
                add(g->stock[i], d->CellValue(r, 2 + i), integer);
            }
        }
    }

    open(q, LoanSql());
    {
        TDataSet* d = q.DataSet();
        const int rows = d->RecordCount();
        for (int r = 0; r < rows; ++r) {
            TGroup* g = nullptr;
            // The Gone flag is checked before the key: a deleted item's loans go to "(已删除)"
            // whatever key they carry.
            if (d->CellValue(r, 2).toInt() == 1)
                g = &special(deleted, kDeletedGroup);
            else {
                g = groupOf(keyOf(d->CellText(r, 0)), d->CellText(r, 1), !topLevel);
                if (!g) g = &special(unspecified, kUnspecifiedGroup);
            }
            add(g->times, d->CellValue(r, 3), true);
        }
    }

    // Groups of a value read in the Chinese order of their names, as the engines would not agree
    // on one; classes and kinds keep their own order.
    std::vector<size_t> order;
    // The special groups are left out here and appended last, "(未指定)" before "(已删除)".
    for (size_t i = 0; i < groups.size(); ++i)
        if (int(i) != unspecified && int(i) != deleted) order.push_back(i);
    // This holds only when key and name are one expression, i.e. groups of a plain value. Reader
    // kinds keep the Id order from StockSql, and groups first met in the loans follow the stock
    // ones.
    if (!topLevel && QLatin1String(member_.groupKey) == QLatin1String(member_.groupName)) {
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return collator.compare(groups[a].name, groups[b].name) < 0;
        });
    }
    if (unspecified >= 0) order.push_back(size_t(unspecified));
    if (deleted >= 0) order.push_back(size_t(deleted));

    TDataSet* ds = DataSet();
    ds->DisableControls();
    // If a step throws, controls are re-enabled before the exception goes on, so bound grids are
    // not left disabled.
    try {
        ds->EmptyDataSet();
        auto append = [&](const TGroup& g) {
            ds->Append();
            // Reader totals have no Code field.
            if (!reader) FieldByName(QStringLiteral("Code"))->SetValue(g.code);
            FieldByName(QStringLiteral("Name"))->SetValue(g.name);
            const char* const names[] = {"QtyTotal", "Fund", "QtyLoaning", "QtyLib"};
            const char* const readerNames[] = {"QtyRen", "Deposit"};
            for (int i = 0; i < figures; ++i)
                FieldByName(QString::fromLatin1(reader ? readerNames[i] : names[i]))->SetValue(g.stock[i]);
            FieldByName(QStringLiteral("TimesLoan"))->SetValue(g.times);
            // The rate is set where loans were added and there is something to divide by.
            const double base = g.stock[0].toDouble();
            if (!g.times.isNull() && base != 0)
                FieldByName(QStringLiteral("RateFlow"))
                    ->SetValue(g.times.toDouble() / base * (reader ? 1 : 100));
            ds->Post();
        };
        for (size_t i : order)
            append(groups[i]);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    ds->First();
}

// Sums over every record of rows, not over this set, and returns empty when rows is closed, lacks
// either field or sums no items. Rows with 25 and 15 loans over 200 and 120 copies give 40 / 320 *
// 100, i.e. "12.50%".
QString TCategoryTotal::OverallRate(const TDataSet& rows) const {
    const int times = rows.FieldIndex(QStringLiteral("TimesLoan"));
    const int base = rows.FieldIndex(BaseFieldName());
    if (!rows.Active() || times < 0 || base < 0) return QString();
    double loans = 0, items = 0;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        loans += rows.CellValue(r, times).toDouble();
        items += rows.CellValue(r, base).toDouble();
    }
    if (items == 0) return QString();
    return IsReaderTotal() ? QString::number(loans / items, 'f', 2)
                           : QString::number(loans / items * 100, 'f', 2) + u'%';
}

// Class totals pass an empty key, which items() replaces with the class id; the two numbers are
// the member's layout id and report group.
TBookCataTotal::TBookCataTotal() : TCategoryTotal(books(A::TopLevel, "", "中图分类名称", 1037, 1015)) {}
TBookLocationTotal::TBookLocationTotal()
    : TCategoryTotal(books(A::Grouped, "coalesce(b.Location, '')", "存放位置", 1038, 1016)) {}
TBookBindTotal::TBookBindTotal()
    : TCategoryTotal(books(A::Grouped, "coalesce(b.Binding, '')", "装订版面", 1039, 1017)) {}
TBookLangTotal::TBookLangTotal()
    : TCategoryTotal(books(A::Grouped, "coalesce(b.[Language], '')", "图书语种", 1040, 1018)) {}
TBookKaiTotal::TBookKaiTotal()
    : TCategoryTotal(books(A::Grouped, "coalesce(b.[Kai], '')", "图书开本", 1041, 1019)) {}
TJourKaiTotal::TJourKaiTotal()
    : TCategoryTotal(journals(A::Grouped, "coalesce(b.[Kai], '')", "期刊开本", 1042, 1020)) {}
TJourLangTotal::TJourLangTotal()
    : TCategoryTotal(journals(A::Grouped, "coalesce(b.[Lang], '')", "期刊语种", 1043, 1021)) {}
TJourLocationTotal::TJourLocationTotal()
    : TCategoryTotal(journals(A::Grouped, "coalesce(b.Location, '')", "存放位置", 1044, 1022)) {}
TJourCataTotal::TJourCataTotal() : TCategoryTotal(journals(A::TopLevel, "", "中图分类名称", 1045, 1023)) {}
// The department value is both key and name, so null and empty departments share the empty key and
// end in "(未指定)".
TReaderDeptTotal::TReaderDeptTotal()
    : TCategoryTotal({A::Reader, "readers", "ReaderId", "coalesce(b.Dept, '')", "g.ItemKey", "g.ItemKey", "",
                      "读者部门", 1046, 1024}) {}
// Grouped by kind Id, so two kinds with one name stay two groups. A reader whose KindId finds no
// kind gets the key -1 and no name, and so lands in "(未指定)".
TReaderKindTotal::TReaderKindTotal()
    : TCategoryTotal({A::Reader, "readers", "ReaderId", "b.KindId", "coalesce(k.Id, -1)", "k.Name", kKindJoin,
                      "读者类别", 1047, 1025}) {}
