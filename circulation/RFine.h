#pragma once

#include <QDate>
#include <QString>
#include <optional>

// One fine: an overdue fine points at its loan (LoanId), a write-off fine at its write-off
// (OffId). FineDate null means the fine is open, to be collected later.
struct RFine {
    int Id = 0;  // 0 for a new fine
    std::optional<int> OffId;
    std::optional<int> LoanId;
    QDate Finedate;
    int PaytypeId = 0;
    QString Paytype;
    QString Finetype;
    double Finefund = 0;
    QString Fineman;
    QString Finenote;
    std::optional<int> ReaderId;  // who pays (a deposit-paid fine is taken from this reader)
};
