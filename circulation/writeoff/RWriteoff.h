#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What a book and a journal write-off share: the write-off, the borrower of the copy when it was
// out on loan, and the fine. A null OffDate marks a record with nothing chosen yet; null dates
// are invalid QDates.
struct RWriteoffBase {
    int Id = 0;  // 0 for a new write-off
    QDate OffDate;
    QString Offman;
    std::optional<int> LoanId;    // the open loan of the copy; empty for a shelf copy
    std::optional<int> ReaderId;  // the borrower of that loan
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKind;
    QString ReaderState;
    QString ReaderTel;
    QDate ReaderAdddate;
    std::optional<double> ReaderDeposit;
    QString Reason;
    std::optional<double> Finefund;
    std::optional<int> PaytypeId;  // TPayType of the fine
    QString Fineman;
    QDate Finedate;    // null for a fine left open
    QString Finetype;  // the pay type's name, as the queries show it
};

// One book write-off.
struct RBookOff : RWriteoffBase {
    std::optional<int> BookId;
    QString BookCode;
    QString BookName;
    QString BookAuthor;
    QString BookISBN;
    QString BookPublisher;
    QString BookAppendix;
    std::optional<double> BookPrice;
};

// One journal write-off.
struct RJouroff : RWriteoffBase {
    std::optional<int> JourId;
    QString JourCode;
    QString JourName;
    QString JourISSN;
    QString JourAppendix;
    QString JourYearNo;
    std::optional<double> JourPrice;
};

// What undoing a write-off does with its fine.
enum TRefundType : int {
    rtNone = 0,
    rtKeep = 1,     // 不予退还
    rtDeposit = 2,  // 退还到押金里
    rtCash = 3,     // 退还现金
};
