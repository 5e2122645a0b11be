#pragma once

#include <QString>
#include <memory>

#include "circulation/RFine.h"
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
// one list ordered by the day of the loan or the write-off. SaveFine is the one save of a fine,
// used by the return desk, the write-off and the collection.
class TFineQuery : public TQuerySet {
public:
    TFineQuery();
    ~TFineQuery() override;

    TFineQueryWhere* Where() const { return where_.get(); }
    QString SearchSql() const;
    void Search();
    // The current row as a fine record, its note included.
    RFine ReadCurrent() const;

    // Updates the fine (Id > 0) or inserts it under the largest Id plus one (fine.Id then set).
    // A fine paid from the deposit (pay type 2 with a fine date) also takes its amount from the
    // reader's deposit. Opens no transaction: the caller runs it inside its own. False, with the
    // message, when a row was not written; a failing statement raises its error.
    static bool SaveFine(RFine& fine, QString* message, TDatabase& db);
    // Collects an open fine: the fine and, when paid from the deposit, the reader's balance are
    // written in one transaction, both or neither. A fine paid meanwhile is refused.
    static bool CollectFine(RFine& fine, QString* message, TDatabase& db);
    // CollectFine, then the displayed row of that fine shows its new pay type, amount, date and
    // operator (nothing is read again).
    bool SaveFineRow(RFine& fine, QString* message);

private:
    std::unique_ptr<TFineQueryWhere> where_;
};
