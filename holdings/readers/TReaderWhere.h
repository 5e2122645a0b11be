#pragma once

#include "core/TCustomWhere.h"

// The criteria of a reader search: one in-memory row, every criterion null or empty until set.
class TReaderWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TReaderWhere(QObject* owner = nullptr);
    ~TReaderWhere() override;

    // The condition (" where ..." or empty) of the criteria now set.
    QString Condition() const;
    // Sets one criterion of the pending row (null or empty clears it).
    void Set(const QString& name, const QVariant& value);
};
