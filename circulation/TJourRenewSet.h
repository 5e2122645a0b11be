#pragma once

#include <QDate>

#include "circulation/RLoan.h"
#include "core/TDatabase.h"
#include "core/TZxClientDataSet.h"

// The journals a reader renews: one in-memory row per open loan; written by SaveRenews.
class TJourRenewSet : public TZxClientDataSet {
    Q_OBJECT
public:
    explicit TJourRenewSet(QObject* owner = nullptr);
    ~TJourRenewSet() override;

    // Appends the open loan, renewed on the given day, with the days it is overdue on that day.
    void AppendRenew(const RJourLoan& loan, const QDate& renewDate = QDate::currentDate());
    // One renewal per row, by the logged-in operator: renewed on the renewal date and due the
    // renewal days after it, or later when the loan was due later already.
    RJourRenews CollectRenews(const QDate& renewDate, int reletDays) const;

    static bool SaveRenews(const RJourRenews& renews, QString* message, TDatabase& db = *gDatabase);
};
