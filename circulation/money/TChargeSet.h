#pragma once

#include <memory>

#include "circulation/money/RCharge.h"
#include "core/TCustomWhere.h"
#include "core/TQuerySet.h"

class TDatabase;

// The criteria of the top-up records: dates from and to, reader, top-up id and operator.
class TChargeWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TChargeWhere(QObject* owner = nullptr);
    ~TChargeWhere() override;
    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
};

// The deposit top-ups with their reader. Callers reset Where, set criteria and call Search.
class TChargeSet : public TQuerySet {
public:
    TChargeSet();
    ~TChargeSet() override;

    TChargeWhere* Where() const { return where_.get(); }
    QString SearchSql() const;
    void Search();

    // Writes the top-up row and adds its amount to the reader's deposit, in one transaction: both
    // or neither. On success charge.Id is the new id and balance the reader's new deposit.
    static bool SaveCharge(RCharge& charge, double* balance, QString* message, TDatabase& db);

private:
    std::unique_ptr<TChargeWhere> where_;
};
