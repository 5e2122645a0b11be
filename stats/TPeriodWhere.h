#pragma once

#include "core/TCustomWhere.h"

class TSqlWhere;

// The criteria the statistics share: a loan period, each bound null when open. Subclasses add
// their own fields, then create the table.
class TPeriodWhere : public TCustomWhere {
    Q_OBJECT
public:
    ~TPeriodWhere() override;

    // Sets one criterion of the pending row (null clears it).
    void Set(const QString& name, const QVariant& value);
    // Appends the period's loan-date bounds to the condition: from the first day, to the end of
    // the last day (a loan stored with a time of day on the last day is still counted).
    void AddPeriod(TSqlWhere& where) const;
    // "2026-01-01 至 2026-12-31", "2026-01-01 起", "至 2026-12-31" or "全部": the period in words,
    // for chart titles.
    QString PeriodText() const;

protected:
    explicit TPeriodWhere(QObject* owner);
};

// The criteria of a loan ranking: the period and a row limit (null: every row).
class TCountWhere : public TPeriodWhere {
    Q_OBJECT
public:
    explicit TCountWhere(QObject* owner = nullptr);
    ~TCountWhere() override;
};

// The criteria of a category total: the period of the loans counted.
class TTotalWhere : public TPeriodWhere {
    Q_OBJECT
public:
    explicit TTotalWhere(QObject* owner = nullptr);
    ~TTotalWhere() override;
};

// The criteria of the loan trend: the period and a reader kind (null: every reader).
class TTrendWhere : public TPeriodWhere {
    Q_OBJECT
public:
    explicit TTrendWhere(QObject* owner = nullptr);
    ~TTrendWhere() override;
};
