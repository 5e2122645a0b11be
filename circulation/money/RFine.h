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
    // Shown by the fine windows only, read from the fine query; never written by the save.
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKindName;
    QString ReaderState;
    QString ReaderTel;
    std::optional<double> ReaderDeposit;
    QDate ReaderAdddate;
    std::optional<int> BookId;  // the book or the journal
    QString BookCode;
    QString BookName;
    QString BookISBN;  // the ISSN of a journal
    QString BookAppendix;
    std::optional<double> BookPrice;
    QString Booktype;  // "图书" or "期刊"
    QDate LoanDate;
    QDate ShldretDate;
    QDate ReturnDate;
    double Shldfund = 0;  // due: the loan's overdue charge, or the write-off fine itself
};
