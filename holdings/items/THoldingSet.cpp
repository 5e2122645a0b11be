/*
 * Implements the shared set for books and journals, taking every difference from HoldingKind<R>().
 * Three helpers move values between record members and QVariant or TField by visiting the
 * member-pointer variant, so each member type is handled once. The constructor declares fields in
 * the order of Columns and keeps fields_ parallel to them, which ReadCurrent and WriteCurrent rely
 * on. Search opens the kind's Select plus the Where condition, and QuickFilter filters the open
 * rows locally. Save, SaveNew and Remove write rows and search keys in one transaction; the copy
 * counters change through single UPDATE statements.
 */
#include "holdings/items/THoldingSet.h"

#include "core/TBatch.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TInputRules.h"
#include "core/TSearchKeys.h"
#include "core/TSqlFormat.h"
#include "holdings/common/TPinyin.h"

#include <optional>

namespace {

// An empty optional or an invalid date time gives a null QVariant, so grids and parameters get
// null instead of 0 or an invalid value.
template <class R>
QVariant memberValue(const R& r, const typename THoldingColumn<R>::TMember& member) {
    return std::visit(
        [&r](auto m) -> QVariant {
            using T = std::remove_cvref_t<decltype(r.*m)>;
            if constexpr (std::is_same_v<T, std::optional<int>> || std::is_same_v<T, std::optional<double>>)
                return r.*m ? QVariant(*(r.*m)) : QVariant();
            else if constexpr (std::is_same_v<T, QDateTime>)
                return (r.*m).isValid() ? QVariant(r.*m) : QVariant();
            else
                return QVariant(r.*m);
        },
        member);
}

// A null field becomes nullopt or an invalid QDateTime; int and QString members take AsInteger and
// AsString even when the field is null.
template <class R>
void readMember(R& r, const typename THoldingColumn<R>::TMember& member, const TField* f) {
    std::visit(
        [&r, f](auto m) {
            using T = std::remove_cvref_t<decltype(r.*m)>;
            if constexpr (std::is_same_v<T, int>)
                r.*m = f->AsInteger();
            else if constexpr (std::is_same_v<T, QString>)
                r.*m = f->AsString();
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                r.*m = f->IsNull() ? std::nullopt : std::optional<int>(f->AsInteger());
            else if constexpr (std::is_same_v<T, std::optional<double>>)
                r.*m = f->IsNull() ? std::nullopt : std::optional<double>(f->AsFloat());
            else
                r.*m = f->IsNull() ? QDateTime() : f->AsDateTime();
        },
        member);
}

// A null or invalid variant empties optionals and dates; int and QString members take toInt and
// toString, which give 0 and an empty string.
template <class R>
void setMember(R& r, const typename THoldingColumn<R>::TMember& member, const QVariant& v) {
    const bool null = v.isNull() || !v.isValid();
    std::visit(
        [&r, &v, null](auto m) {
            using T = std::remove_cvref_t<decltype(r.*m)>;
            if constexpr (std::is_same_v<T, int>)
                r.*m = v.toInt();
            else if constexpr (std::is_same_v<T, QString>)
                r.*m = v.toString();
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                r.*m = null ? std::nullopt : std::optional<int>(v.toInt());
            else if constexpr (std::is_same_v<T, std::optional<double>>)
                r.*m = null ? std::nullopt : std::optional<double>(v.toDouble());
            else
                r.*m = null ? QDateTime() : v.toDateTime();
        },
        member);
}

}  // namespace

template <class R>
THoldingSet<R>::THoldingSet(QObject* owner)
    : TRecordSet(owner),
      where_(new THoldingWhere(HoldingKind<R>().WhereFields, HoldingKind<R>().Criteria,
                               *HoldingKind<R>().Keys, this)) {
    for (const THoldingColumn<R>& c : HoldingKind<R>().Columns) {
        // A column is visible in the grid only when it has a caption.
        TField* f = AddField(c.Kind, QString::fromLatin1(c.Name), c.Size, c.Caption != nullptr,
                             c.Caption ? QString::fromUtf8(c.Caption) : QString());
        // Some twenty columns share the grid: titles and long texts get room, codes and short
        // texts a narrow column (the operator widens any and saves the layout).
        if (f->IsTextual())
            f->DisplayWidth =
                QByteArray(c.Name) == "Name" || c.Size > 50 || c.Kind == TFieldKind::Memo ? 20 : 10;
        fields_.push_back(f);
    }
}

template <class R>
THoldingSet<R>::~THoldingSet() = default;

template <class R>
TDatabase& THoldingSet<R>::defaultDb() {
    return *gDatabase;
}

template <class R>
QString THoldingSet<R>::SearchSql() const {
    // The condition follows Select directly; no ORDER BY is added.
    return HoldingKind<R>().Select + where_->Condition();
}

template <class R>
void THoldingSet<R>::Search() {
    // Switched off before the rows are read, so they are not filtered once for nothing.
    if (!HoldingKind<R>().KeepQuickFilter) DataSet()->SetFiltered(false);
    OpenSql(SearchSql());
}

template <class R>
void THoldingSet<R>::QuickFilter(const QString& text) {
    TDataSet* ds = DataSet();
    // Without open rows there is nothing to filter.
    if (!ds->Active()) return;
    if (text.isEmpty()) {
        ds->SetFiltered(false);
        ds->SetFilter(QString());
        return;
    }
    // The text is escaped for LIKE and tested in each quick field. For fields Code and Name and
    // text ab the filter reads "(Code like '%ab%' escape '\') or (Name like '%ab%' escape '\')";
    // mid(4) drops the leading " or ".
    const QString pattern = SqlLikeEscape(text);
    QString filter;
    for (const QString& field : HoldingKind<R>().QuickFields)
        filter += QStringLiteral(" or (%1 like '%%2%' escape '\\')").arg(field, pattern);
    ds->SetFilter(filter.mid(4));
    ds->SetFiltered(true);
}

template <class R>
R THoldingSet<R>::ReadCurrent() const {
    R r;
    const auto& columns = HoldingKind<R>().Columns;
    for (size_t i = 0; i < columns.size(); ++i)
        readMember(r, columns[i].Member, fields_[i]);
    // QtyTotal is computed, not read: 3 in the library, 2 lent and 1 written off give 6.
    r.QtyTotal = r.QtyLib + r.QtyLoan + r.QtyOff;
    return r;
}

template <class R>
void THoldingSet<R>::WriteCurrent(const R& r) {
    const auto& columns = HoldingKind<R>().Columns;
    for (size_t i = 0; i < columns.size(); ++i)
        fields_[i]->SetValue(memberValue(r, columns[i].Member));
}

template <class R>
QVariantMap THoldingSet<R>::ToValues(const R& r) {
    QVariantMap values;
    for (const THoldingColumn<R>& c : HoldingKind<R>().Columns)
        values.insert(QString::fromLatin1(c.Name), memberValue(r, c.Member));
    // Set after the columns, so the map holds r.QtyTotal whatever the columns put there.
    values.insert(QStringLiteral("QtyTotal"), r.QtyTotal);
    return values;
}

template <class R>
R THoldingSet<R>::FromValues(const QVariantMap& values) {
    R r;
    for (const THoldingColumn<R>& c : HoldingKind<R>().Columns) {
        const auto it = values.constFind(QString::fromLatin1(c.Name));
        // A name missing from the map leaves that member at its default.
        if (it != values.constEnd()) setMember(r, c.Member, *it);
    }
    r.QtyTotal = r.QtyLib + r.QtyLoan + r.QtyOff;
    return r;
}

template <class R>
TDBParameters THoldingSet<R>::prepareSave(R& r) {
    const THoldingKind<R>& kind = HoldingKind<R>();
    // Codes (and the pinyin and ISBN looked up like them) are found at the desk only without the
    // blanks a scanner never sends; no single-line text keeps control characters or outgrows its
    // column, whichever way it came.
    std::vector<inputrules::TTextField> texts;
    for (const THoldingColumn<R>& c : kind.Columns) {
        if (!c.Saved) continue;
        const QString name = QString::fromLatin1(c.Name);
        const QString caption = c.Caption ? QString::fromUtf8(c.Caption) : name;
        // Prices and dates keep the bounds of every amount and date.
        if (auto* price = std::get_if<std::optional<double> R::*>(&c.Member); price && (r.**price)) {
            const inputrules::TAmount a = inputrules::Price(*(r.**price), caption);
            if (!a.Ok()) throw TDbError(TDbError::Kind::Field, a.error);
            r.** price = a.value;
        }
        if (auto* date = std::get_if<QDateTime R::*>(&c.Member); date && (r.**date).isValid()) {
            const QString error = inputrules::CheckDate((r.**date).date(), caption);
            if (!error.isEmpty()) throw TDbError(TDbError::Kind::Field, error);
        }
        // Only QString members go to the text cleaning; Code, Ping, ISBN and ISSN are flagged as
        // codes.
        QString R::*const* member = std::get_if<QString R::*>(&c.Member);
        if (!member) continue;
        const bool code = name == QLatin1String("Code") || name == QLatin1String("Ping") ||
                          name == QLatin1String("ISBN") || name == QLatin1String("ISSN");
        // The entry points into r, so CleanTexts edits the record in place.
        texts.push_back({name, &(r.**member), caption, code});
    }
    inputrules::CleanTexts(kind.Table, texts);
    // Runs after cleaning, so the initials come from the cleaned title.
    if (r.Ping.isEmpty()) r.Ping = pinyin::HanInitials(r.Name);
    const bool adding = r.Id <= 0;
    // A new record without a date is accessioned at today's midnight.
    if (adding && !r.Getdate.isValid()) r.Getdate = QDateTime(QDate::currentDate(), QTime(0, 0));
    TDBParameters values;
    for (const THoldingColumn<R>& c : kind.Columns)
        if (c.Saved) values.push_back(DBParam(QString::fromLatin1(c.Name), memberValue(r, c.Member)));
    return values;
}

template <class R>
bool THoldingSet<R>::Save(R& r, TDatabase& db) {
    const THoldingKind<R>& kind = HoldingKind<R>();
    // Taken before prepareSave; an Id of 0 or less means insert.
    const bool adding = r.Id <= 0;
    TDBParameters values = prepareSave(r);
    // The row and its search keys are written together or not at all.
    TTransaction tx(db);
    // On update the old keys are removed inside the same transaction as the new ones.
    if (!adding) searchkeys::Forget(db, *kind.Keys, r.Id);
    // SaveKeyed fills r.Id on insert; a false result returns before Commit.
    if (!db.SaveKeyed(kind.Table, kind.UpdateSql, kind.InsertSql, std::move(values), &r.Id)) return false;
    searchkeys::Store(db, *kind.Keys, r.Id, ToValues(r));
    tx.Commit();
    // A new row starts its other counters at 0, so the record matches what was inserted.
    if (adding) r.QtyLoan = r.QtyOff = r.TimesLoan = 0;
    r.QtyTotal = r.QtyLib + r.QtyLoan + r.QtyOff;
    // The grid row shows the node the record now points to.
    r.CataMark.clear();
    r.CataName.clear();
    // Without a node, or when the node is not found, the mark and name stay empty.
    if (r.CataId) {
        TDataSet node;
        db.Fetch(QStringLiteral("select Mark, Name from catalogs where Id=:Id"),
                 {DBParam(QStringLiteral("Id"), *r.CataId)}, node, false);
        if (!node.IsEmpty()) {
            r.CataMark = node.Field(0)->AsString();
            r.CataName = node.Field(1)->AsString();
        }
    }
    return true;
}

template <class R>
bool THoldingSet<R>::SaveNew(std::span<R> records, TDatabase& db, int* failed) {
    const THoldingKind<R>& kind = HoldingKind<R>();
    *failed = -1;
    if (records.empty()) return true;
    std::vector<TDBParameters> runs;
    runs.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        *failed = int(i);
        // Each Id is zeroed so prepareSave treats the record as new and gives it an accession
        // date.
        records[i].Id = 0;
        runs.push_back(prepareSave(records[i]));
    }
    *failed = -1;
    TTransaction tx(db);
    // The Ids follow the largest one, taken once for all the records and kept this connection's
    // until the transaction ends.
    const int firstId = db.NewKey(kind.Table);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i].push_back(DBParam(QStringLiteral("Id"), firstId + int(i)));
    // Any row count other than 1 returns false with that index before Commit, and no Id is set in
    // the records.
    const std::vector<qint64> written = batch::Execute(db, kind.InsertSql, runs, failed);
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] != 1) {
            *failed = int(i);
            return false;
        }
    std::vector<QVariantMap> values;
    values.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        R& r = records[i];
        r.Id = firstId + int(i);
        r.QtyLoan = r.QtyOff = r.TimesLoan = 0;
        // QtyTotal equals QtyLib, since the other counters start at 0.
        r.QtyTotal = r.QtyLib;
        values.push_back(ToValues(r));
    }
    // The keys are stored from firstId, in the records' order.
    searchkeys::StoreNew(db, *kind.Keys, firstId, values);
    tx.Commit();
    return true;
}

template <class R>
bool THoldingSet<R>::Remove(int id, TDatabase& db) {
    TTransaction tx(db);
    // The keys go first; if the delete does not remove exactly one row, the result is false with
    // no Commit.
    searchkeys::Drop(db, *HoldingKind<R>().Keys, id);
    if (db.ExecuteSql(QStringLiteral("delete from %1 where Id=:Id").arg(HoldingKind<R>().Table),
                      {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    tx.Commit();
    return true;
}

template <class R>
bool THoldingSet<R>::NoteLoan(int id, TDatabase& db) {
    // One statement moves a copy from the library to loan and counts the loan; an unknown Id
    // changes no row and gives false.
    return db.ExecuteSql(QStringLiteral("update %1 set QtyLoan=QtyLoan+1, TimesLoan=TimesLoan+1, "
                                        "QtyLib=QtyLib-1 where Id=:Id")
                             .arg(HoldingKind<R>().Table),
                         {DBParam(QStringLiteral("Id"), id)}) == 1;
}

template <class R>
bool THoldingSet<R>::NoteReturn(int id, TDatabase& db) {
    return db.ExecuteSql(QStringLiteral("update %1 set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=:Id")
                             .arg(HoldingKind<R>().Table),
                         {DBParam(QStringLiteral("Id"), id)}) == 1;
}

template <class R>
bool THoldingSet<R>::NoteWriteoff(int id, bool apply, TDatabase& db) {
    // apply chooses the direction: a write-off moves a copy from the library to written-off, and
    // undoing it moves the copy back.
    return db.ExecuteSql(
               (apply ? QStringLiteral("update %1 set QtyOff=QtyOff+1, QtyLib=QtyLib-1 where Id=:Id")
                      : QStringLiteral("update %1 set QtyOff=QtyOff-1, QtyLib=QtyLib+1 where Id=:Id"))
                   .arg(HoldingKind<R>().Table),
               {DBParam(QStringLiteral("Id"), id)}) == 1;
}

// The template bodies live here, so only these two record types can be used.
template class THoldingSet<RBook>;
template class THoldingSet<RJournal>;
