#pragma once

#include <QString>
#include <memory>

#include "circulation/money/RFine.h"
#include "core/TCustomWhere.h"
#include "core/TQuerySet.h"

class TDatabase;

// The criteria of the fine query: pay type, reader, paid from and to, operator.
class TFineQueryWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TFineQueryWhere(QObject* owner = nullptr);
    ~TFineQueryWhere() override;
    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
};

// The fines of all four kinds (overdue books and journals, written-off books and journals) in
// one list ordered by the day of the loan or the write-off. It reads fines; fine::Save writes them.
class TFineQuery : public TQuerySet {
public:
    TFineQuery();
    ~TFineQuery() override;

    TFineQueryWhere* Where() const { return where_.get(); }
    QString SearchSql() const;
    void Search();
    // The current row as a fine record, its note included.
    RFine ReadCurrent() const;

    // fine::Collect, then the displayed row of that fine shows its new pay type, amount, date and
    // operator (nothing is read again).
    bool SaveFineRow(RFine& fine, QString* message);

private:
    std::unique_ptr<TFineQueryWhere> where_;
};
