#pragma once

#include "core/TCustomWhere.h"

// The criteria of the loan queries: one in-memory row, every criterion null or empty until set.
class TLoanWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TLoanWhere(QObject* owner = nullptr);
    ~TLoanWhere() override;

    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
    // Copies every criterion of the other record, column by column.
    void Assign(const TLoanWhere& other);
};
