#pragma once

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "core/TRecordSet.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"
#include "holdings/items/THoldingWhere.h"

class TDatabase;
class TField;
struct TSearchKeyDef;

// One column of a book or journal set: the field declared (name, kind, size, grid caption or
// hidden) and the record member it travels in. Saved columns are bound by name to the save
// statements; the others come from the join or move through the counters only.
template <class R>
struct THoldingColumn {
    using TMember = std::variant<int R::*, QString R::*, std::optional<int> R::*, std::optional<double> R::*,
                                 QDateTime R::*>;
    const char* Name;
    TFieldKind Kind;
    int Size;
    const char* Caption;  // nullptr: hidden
    TMember Member;
    bool Saved;
};

// Everything in which books and journals differ: table, statements, columns, criteria, the quick
// filter's columns and whether it survives a new search; for the list objects the print group and
// title, the edit window and the import (installed by the windows, THoldingsEditors).
template <class R>
struct THoldingKind {
    using TEditor = std::function<bool(const R&, const std::function<bool(R&)>&)>;
    QString Table;
    QString Select;  // the statement the condition follows directly
    std::vector<THoldingColumn<R>> Columns;
    std::vector<THoldingCriterionField> WhereFields;
    std::vector<THoldingCriterion> Criteria;
    QString UpdateSql;
    QString InsertSql;
    QStringList QuickFields;
    bool KeepQuickFilter;
    int ReportGroup;
    QString Title;
    const TEditor* Editor;
    const std::function<bool()>* Import;
    const TSearchKeyDef* Keys;  // the keys kept beside the rows
};

// The description of each kind, defined beside its set (TBookSet.cpp, TJournalSet.cpp).
template <class R>
const THoldingKind<R>& HoldingKind();
template <>
const THoldingKind<RBook>& HoldingKind<RBook>();
template <>
const THoldingKind<RJournal>& HoldingKind<RJournal>();

// The one implementation of the book set and the journal set: titles with their catalogue node's
// mark and name, searched by the criteria of Where, filtered locally as the operator types; saves,
// deletes and the copy counters are class operations on a database.
template <class R>
class THoldingSet : public TRecordSet {
public:
    explicit THoldingSet(QObject* owner = nullptr);
    ~THoldingSet() override;

    THoldingWhere* Where() const { return where_; }
    // The statement of the criteria now set (no ORDER BY).
    QString SearchSql() const;
    // Opens the statement. Books switch a quick filter off; journals keep it over the new rows.
    void Search();
    // The rows whose code, title, initials or ISBN/ISSN hold the text (matched literally, letter
    // case ignored), as a local filter over the open rows; empty text shows every row again.
    // Does nothing while the rows are not open.
    void QuickFilter(const QString& text);

    R ReadCurrent() const;
    // Writes every declared field into the current local row (in the edit or insert state).
    void WriteCurrent(const R& r);

    // The record as values by column name (null for an empty number or date), QtyTotal included,
    // and back: what the shared dialogs edit.
    static QVariantMap ToValues(const R& r);
    static R FromValues(const QVariantMap& values);

    // Update (Id > 0) or insert with the largest Id plus one; true when one row was written, then
    // r.Id is set and the node's mark and name are read into r. A record without initials gets
    // those of its title; a new record without an accession date is accessioned today. The
    // counters other than QtyLib are never written (0 on insert).
    static bool Save(R& r, TDatabase& db = defaultDb());
    // Inserts new records (their Ids are ignored) as Save inserts each, with the same cleaning,
    // initials, accession date and search keys, in one transaction (the caller's when one is
    // open): the Ids follow the largest one in the records' order, the rows go in one batch and
    // the keys in one statement per key table. The node's mark and name are not read back. A
    // record the rules refuse, or a row that fails, raises its error (or returns false when a row
    // was not written) with *failed set to the record's index; otherwise r.Id is set in each.
    static bool SaveNew(std::span<R> records, TDatabase& db, int* failed);
    // Deletes the title; its loans and write-offs stay. True when one row was deleted.
    static bool Remove(int id, TDatabase& db = defaultDb());
    // The counters circulation moves, each true when one row changed: a copy lent, returned,
    // written off (apply) or its write-off undone (!apply).
    static bool NoteLoan(int id, TDatabase& db = defaultDb());
    static bool NoteReturn(int id, TDatabase& db = defaultDb());
    static bool NoteWriteoff(int id, bool apply, TDatabase& db = defaultDb());

protected:
    static TDatabase& defaultDb();
    // Save's work before anything is written: texts cleaned and held to their columns, prices and
    // dates checked (raising TDbError(Field) with the reason), initials from the title when
    // there are none, today's accession date for a new record; the saved columns' values.
    static TDBParameters prepareSave(R& r);

private:
    THoldingWhere* where_;
    std::vector<TField*> fields_;  // in the order of HoldingKind<R>().Columns
};
