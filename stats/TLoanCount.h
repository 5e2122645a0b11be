#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/TQuerySet.h"
#include "stats/TPeriodWhere.h"

// The five loan rankings: loans counted per book, journal, reader, reader kind and reader
// department in a period, most loans first. One statement each joins the counted item's columns
// to the counts, so a ranking reads the loans once and nothing else row by row. Every loan row
// counts once, whatever became of it (returned, renewed, written off). Each kind only describes
// its statement and columns.
class TLoanCount : public TQuerySet {
public:
    ~TLoanCount() override;

    TCountWhere* Where() const { return where_.get(); }
    // The counting statement of the criteria now set.
    QString CountSql() const;
    // Runs the statement and refills the rows, positioned on the first. A statement the
    // database rejects shows its one error box and abandons the command silently.
    void Execute();
    // The field whose values the ranking counts ("CountQty") and the one that names a row.
    TField* CountField() const { return FieldByName(QStringLiteral("CountQty")); }
    virtual QString LabelField() const = 0;
    // The fields grids show centred: the count, and the group of a grouped ranking.
    virtual QStringList CentredFields() const { return {QStringLiteral("CountQty")}; }

protected:
    TLoanCount();
    // The statement with "%top" for the row limit and "%cond" for the loan condition (which
    // starts with " where " when there is one; the kind's own start comes first).
    virtual QString Template() const = 0;
    virtual QString ConditionStart() const { return QString(); }
    void AddCount();

private:
    std::unique_ptr<TCountWhere> where_;
};

// Loaned books, most loans first; deleted books are left out.
class TBookLoanCount : public TLoanCount {
public:
    TBookLoanCount();
    QString LabelField() const override { return QStringLiteral("Name"); }

protected:
    QString Template() const override;
    QString ConditionStart() const override;
};

// Every journal: the loaned ones ranked first, then those without loans in the period.
class TJourLoanCount : public TLoanCount {
public:
    TJourLoanCount();
    QString LabelField() const override { return QStringLiteral("Name"); }

protected:
    QString Template() const override;
};

// Every reader: the readers with loans ranked first, then those without.
class TReaderLoanCount : public TLoanCount {
public:
    TReaderLoanCount();
    QString LabelField() const override { return QStringLiteral("Name"); }

protected:
    QString Template() const override;
};

// Loans per reader kind, keyed by the kind (two kinds of one name stay two rows); readers
// without a kind give "(未指定)", loans of deleted readers "(已删除)".
class TReaderkindCount : public TLoanCount {
public:
    TReaderkindCount();
    QString LabelField() const override { return QStringLiteral("ReaderKind"); }
    QStringList CentredFields() const override { return {LabelField(), QStringLiteral("CountQty")}; }

protected:
    QString Template() const override;
};

// Loans per reader department; no department and an empty one are one group "(未指定)", loans of
// deleted readers "(已删除)".
class TReaderDeptCount : public TLoanCount {
public:
    TReaderDeptCount();
    QString LabelField() const override { return QStringLiteral("ReaderDept"); }
    QStringList CentredFields() const override { return {LabelField(), QStringLiteral("CountQty")}; }

protected:
    QString Template() const override;
};

// The group captions of the statistics: a missing or empty value, and rows of deleted records.
inline const char* const kUnspecifiedGroup = "(未指定)";
inline const char* const kDeletedGroup = "(已删除)";
