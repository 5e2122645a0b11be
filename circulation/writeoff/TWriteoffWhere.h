#pragma once

#include "core/TCustomWhere.h"

// The criteria of the write-off queries: one in-memory row, every criterion null or empty until
// set.
class TWriteoffWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TWriteoffWhere(QObject* owner = nullptr);
    ~TWriteoffWhere() override;

    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
};
