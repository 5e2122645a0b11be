/*
 * Reads titles and classification nodes for the web catalogue. kindSql supplies each kind's table,
 * columns and search keys. Search, NewArrivals and InClass each build a from clause, condition,
 * order and bound values and pass them to page. page fetches one page plus one row, converts rows
 * with readRow and adds due dates through addDueDates. Title does the same for one row and adds
 * the title-page fields, while Node, Children and Ancestors read the catalogs table through
 * readNodes.
 */
#include "opac/TOpacCatalogue.h"

#include <algorithm>

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TIsbn.h"
#include "core/TSearchKeys.h"
#include "core/TSqlFormat.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"

namespace opac {

namespace {

// Where books and journals differ for the catalogue's statements.
struct TKindSql {
    QString Table;
    QString Author;
    QString Year;
    QString CallNumber;  // empty: the kind has none
    // Column in loans that names the title, used by addDueDates.
    QString LoanColumn;
    // Search-key definitions for the kind; readRow takes the number column from it and Search the
    // keyword columns.
    const TSearchKeyDef* Keys;
};

const TKindSql& kindSql(desk::TItemKind kind) {
    static const TKindSql book{QStringLiteral("books"), QStringLiteral("Author"), QStringLiteral("Pubdate"),
                               QStringLiteral("Shou"),  QStringLiteral("BookId"), &searchkeys::Books()};
    static const TKindSql journal{QStringLiteral("journals"), QStringLiteral("Editor"),
                                  QStringLiteral("YearNo"),   QString(),
                                  QStringLiteral("JourId"),   &searchkeys::Journals()};
    // Any kind other than Book gets the journal settings.
    return kind == desk::TItemKind::Book ? book : journal;
}

// Null gives an empty text; dates keep their date part as yyyy-MM-dd and floats get two decimals,
// so 12.5 shows as 12.50.
QString fieldText(const TField* f) {
    if (f->IsNull()) return {};
    switch (f->Kind()) {
        case TFieldKind::DateTime:
            return f->AsDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        case TFieldKind::Float:
            return QString::number(f->AsFloat(), 'f', 2);
        default:
            return f->AsString().trimmed();
    }
}

// The fields of the title page: those the desktop's list shows, in its order and with its captions,
// the counters aside (the availability says them).
template <class R>
QList<QPair<QString, QString>> titleFields(const TDataSet& ds) {
    QList<QPair<QString, QString>> fields;
    for (const auto& c : HoldingKind<R>().Columns) {
        const QString name = QString::fromLatin1(c.Name);
        if (!c.Caption || name == QLatin1String("Ping") || name == QLatin1String("QtyLib")) continue;
        const TField* f = ds.FindField(name);
        // A column the fetched row lacks is skipped rather than failing.
        if (!f) continue;
        const QString text = fieldText(f);
        if (!text.isEmpty()) fields << qMakePair(QString::fromUtf8(c.Caption), text);
    }
    return fields;
}

TTitleRow readRow(desk::TItemKind kind, const TDataSet& ds) {
    const TKindSql& k = kindSql(kind);
    // Returns empty for an empty column name, such as a journal's call number, or for a column the
    // row lacks.
    auto text = [&ds](const QString& name) {
        const TField* f = name.isEmpty() ? nullptr : ds.FindField(name);
        return f ? f->AsString().trimmed() : QString();
    };
    TTitleRow r;
    r.Kind = kind;
    // Id and the three counters are read as required columns, unlike the text columns above.
    r.Id = ds.FieldByName(QStringLiteral("Id"))->AsInteger();
    r.Code = text(QStringLiteral("Code"));
    r.Name = text(QStringLiteral("Name"));
    r.Author = text(k.Author);
    r.Publisher = text(QStringLiteral("Publisher"));
    r.Year = text(k.Year);
    r.CallNumber = text(k.CallNumber);
    r.Number = text(k.Keys->NumberColumn);
    // CataMark and CataName are the aliases the select statements give the class's Mark and Name.
    r.ClassMark = text(QStringLiteral("CataMark"));
    r.ClassName = text(QStringLiteral("CataName"));
    r.Location = text(QStringLiteral("Location"));
    r.QtyLib = ds.FieldByName(QStringLiteral("QtyLib"))->AsInteger();
    r.QtyLoan = ds.FieldByName(QStringLiteral("QtyLoan"))->AsInteger();
    r.QtyOff = ds.FieldByName(QStringLiteral("QtyOff"))->AsInteger();
    return r;
}

QString standardFrom(desk::TItemKind kind) {
    // A left join, so titles without a class still appear; conditions refer to the title as b and
    // the class as a.
    return QStringLiteral("(%1 b left join catalogs a on a.Id=b.CataId)").arg(kindSql(kind).Table);
}

}  // namespace

TTitlePage TOpacCatalogue::page(desk::TItemKind kind, const QString& from, const QString& condition,
                                const QString& order, TDBParameters values, int pageNo) {
    // Pages below 1 count as page 1. Page 3 binds Limit 21 and Offset 40, so rows 41 to 61 are
    // read.
    pageNo = std::max(pageNo, 1);
    // One row more than the page shows tells whether another page follows, without counting all.
    values.push_back(DBParam(QStringLiteral("Limit"), kPageSize + 1));
    values.push_back(DBParam(QStringLiteral("Offset"), (pageNo - 1) * kPageSize));
    TDataSet ds;
    // Only from, condition and order are pasted into the statement, and they come from the callers
    // in this file; the reader's text travels in values.
    db_.Fetch(QStringLiteral("select b.*, a.Mark as CataMark, a.Name as CataName from %1%2 order by %3 limit "
                             ":Limit offset :Offset")
                  .arg(from, condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition, order),
              values, ds, false);
    TTitlePage result;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // The extra 21st row only sets More and is not returned.
        if (int(result.Rows.size()) == kPageSize) {
            result.More = true;
            break;
        }
        result.Rows.push_back(readRow(kind, ds));
    }
    addDueDates(kind, result.Rows);
    return result;
}

void TOpacCatalogue::addDueDates(desk::TItemKind kind, std::vector<TTitleRow>& rows) {
    QStringList ids;
    TDBParameters values;
    for (const TTitleRow& r : rows)
        if (r.QtyLoan > 0) {
            // One placeholder per title with copies out: two such titles give in (:i0,:i1), each
            // bound under its name without the colon.
            ids << QStringLiteral(":i%1").arg(ids.size());
            values.push_back(DBParam(ids.back().mid(1), r.Id));
        }
    // No query runs when nothing is out; EarliestDue then stays invalid.
    if (ids.isEmpty()) return;
    const QString column = kindSql(kind).LoanColumn;
    TDataSet ds;
    // Per title, the earliest expected return date among loans not yet returned and not linked to
    // a write-off.
    db_.Fetch(
        QStringLiteral("select l.%1 as ItemId, min(l.ShldretDate) as Due from loans l where l.ReturnDate "
                       "is null and l.%1 in (%2) and not exists (select 1 from writeoffs w where "
                       "w.LoanId=l.Id) group by l.%1")
            .arg(column, ids.join(u',')),
        values, ds, false);
    // Each due date is copied to the rows with the same Id; a page holds at most kPageSize rows.
    for (ds.First(); !ds.Eof(); ds.Next())
        for (TTitleRow& r : rows)
            if (r.Id == ds.Field(0)->AsInteger()) r.EarliestDue = ds.Field(1)->AsDateTime().date();
}

TTitlePage TOpacCatalogue::Search(desk::TItemKind kind, TSearchBy by, const QString& typed, int pageNo) {
    const QString text = typed.trimmed();
    // Blank text returns an empty page with More false.
    if (text.isEmpty()) return {};
    const TKindSql& k = kindSql(kind);
    TDBParameters values;
    QString condition;
    switch (by) {
        case TSearchBy::Keyword: {
            // The desktop's keyword search: the titles holding the keyword's character pairs first,
            // then the text anywhere in the code, title, number, initials or author; a keyword that
            // is an ISBN or ISSN in any form also finds the title through its number.
            values.push_back(DBParam(QStringLiteral("K"), LikeContainsPattern(text)));
            QStringList columns;
            for (const QString& c : k.Keys->Columns)
                columns << QStringLiteral("b.%1 like :K escape '\\'").arg(c);
            // A number-like keyword adds the number condition to the alternatives, with its own
            // parameters.
            if (isbn::LooksLikeNumber(text))
                columns << searchkeys::NumberCondition(*k.Keys, text, QStringLiteral("n"), &values);
            condition = u'(' + columns.join(QStringLiteral(" or ")) + u')';
            const QString narrowed = searchkeys::KeywordCondition(*k.Keys, text);
            // When KeywordCondition yields a condition, a title must meet it as well as one of the
            // alternatives.
            if (!narrowed.isEmpty()) condition = narrowed + QStringLiteral(" and ") + condition;
            break;
        }
        case TSearchBy::Number:
            condition = searchkeys::NumberCondition(*k.Keys, text, QStringLiteral("n"), &values);
            break;
        case TSearchBy::Author:
            values.push_back(DBParam(QStringLiteral("A"), LikeContainsPattern(text)));
            // Matches the author column for books and the editor column for journals.
            condition = QStringLiteral("b.%1 like :A escape '\\'").arg(k.Author);
            break;
    }
    // Every search sorts by title Id.
    return page(kind, standardFrom(kind), condition, QStringLiteral("b.Id"), values, pageNo);
}

TTitlePage TOpacCatalogue::NewArrivals(desk::TItemKind kind, int pageNo) {
    // Titles without an accession date are no arrivals (and would sort apart on each engine).
    return page(kind, standardFrom(kind), QStringLiteral("b.Getdate is not null"),
                QStringLiteral("b.Getdate desc, b.Id desc"), {}, pageNo);
}

// The pattern without its first character is matched from the start of the class code, so the node
// and the nodes whose codes extend its code are included.
TTitlePage TOpacCatalogue::InClass(desk::TItemKind kind, const TClassNode& node, int pageNo) {
    // An inner join: the condition is on the node, and titles without one belong to no class.
    return page(kind,
                QStringLiteral("(%1 b inner join catalogs a on a.Id=b.CataId)").arg(kindSql(kind).Table),
                QStringLiteral("a.Code like :C escape '\\'"), QStringLiteral("b.Id"),
                {DBParam(QStringLiteral("C"), LikeContainsPattern(node.Code).mid(1))}, pageNo);
}

std::optional<TTitleRow> TOpacCatalogue::Title(desk::TItemKind kind, int id) {
    TDataSet ds;
    db_.Fetch(QStringLiteral("select b.*, a.Mark as CataMark, a.Name as CataName from %1 where b.Id=:Id")
                  .arg(standardFrom(kind)),
              {DBParam(QStringLiteral("Id"), id)}, ds, false);
    // No such title gives nullopt; otherwise the current row is the first one fetched.
    if (ds.IsEmpty()) return std::nullopt;
    std::vector<TTitleRow> rows{readRow(kind, ds)};
    // Only the title page gets Fields, from the column table of the matching kind.
    rows[0].Fields = kind == desk::TItemKind::Book ? titleFields<RBook>(ds) : titleFields<RJournal>(ds);
    addDueDates(kind, rows);
    return rows[0];
}

namespace {

std::vector<TClassNode> readNodes(TDatabase& db, const QString& condition, const TDBParameters& values) {
    TDataSet ds;
    // Rows come in SlfId order, and the Field indexes below follow the select list.
    db.Fetch(QStringLiteral("select Id, Code, Mark, Name, SlfId from catalogs where %1 order by SlfId")
                 .arg(condition),
             values, ds, false);
    std::vector<TClassNode> nodes;
    for (ds.First(); !ds.Eof(); ds.Next())
        nodes.push_back({ds.Field(0)->AsInteger(), ds.Field(1)->AsString(), ds.Field(2)->AsString().trimmed(),
                         ds.Field(3)->AsString().trimmed(), ds.Field(4)->AsInteger()});
    return nodes;
}

}  // namespace

std::optional<TClassNode> TOpacCatalogue::Node(int id) {
    const auto nodes = readNodes(db_, QStringLiteral("Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (nodes.empty()) return std::nullopt;
    return nodes.front();
}

std::vector<TClassNode> TOpacCatalogue::Children(const std::optional<TClassNode>& node) {
    // Children are matched on PrtId against the parent's SlfId, not its Id; without a node, 0
    // selects the top level.
    return readNodes(db_, QStringLiteral("PrtId=:P"), {DBParam(QStringLiteral("P"), node ? node->SlfId : 0)});
}

std::vector<TClassNode> TOpacCatalogue::Ancestors(const TClassNode& node) {
    // A node's code is its parent's code followed by its own number and a full stop.
    QStringList codes;
    TDBParameters values;
    // Example: code 3.12.5. splits into 3, 12 and 5; the loop binds :c0 to 3. and :c1 to 3.12. and
    // leaves out the last part, the node itself.
    const QStringList parts = node.Code.split(u'.', Qt::SkipEmptyParts);
    QString prefix;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        prefix += parts[i] + u'.';
        codes << QStringLiteral(":c%1").arg(i);
        values.push_back(DBParam(codes.back().mid(1), prefix));
    }
    // A top-level node has no ancestors, and no statement is run.
    if (codes.isEmpty()) return {};
    std::vector<TClassNode> nodes =
        readNodes(db_, QStringLiteral("Code in (%1)").arg(codes.join(u',')), values);
    // A parent's code is shorter than its child's, so sorting by length puts the top-level
    // ancestor first; codes not in the table are simply missing.
    std::sort(nodes.begin(), nodes.end(),
              [](const TClassNode& a, const TClassNode& b) { return a.Code.size() < b.Code.size(); });
    return nodes;
}

}  // namespace opac
