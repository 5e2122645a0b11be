#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What the loan desk shows of a book or a journal it lends: the item's id and its descriptive
// fields. For a journal, Isbn holds the ISSN and Author stays empty.
struct RLoanItem {
    int Id = 0;
    QString Code;
    QString Name;
    QString Isbn;
    QString Author;
    std::optional<double> Price;
    QString Appendix;
    QString Publisher;
    QString YearNo;
    int QtyLib = 0;  // copies on the shelf
};

// One loan to be written, book or journal (ItemId is the book's or the journal's id). Dates carry
// no time of day.
struct RItemLoan {
    int Id = 0;  // 0 until the save assigns the real one
    QDate LoanDate;
    int ReaderId = 0;
    int ItemId = 0;
    QString Loanman;
    QDate ShldretDate;
};
using RItemLoans = std::vector<RItemLoan>;
using RBookLoanX = RItemLoan;
using RBookLoanXs = RItemLoans;
using RJourLoanEdit = RItemLoan;
using RJourLoanEdits = RItemLoans;

// What a row of the book and of the journal loan query share: the loan and its reader. Null dates
// are invalid QDates; a null price or charge is empty.
struct RLoanRow {
    int Id = 0;
    QDate LoanDate;
    int ReaderId = 0;
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderKindName;
    QString ReaderDept;
    QString ReaderState;
    QString ReaderTel;
    std::optional<double> ReaderDeposit;
    QDate ReaderAdddate;
    QString Loanman;
    QDate RenewDate;
    QString Renewman;
    QDate ShldretDate;
    QDate ReturnDate;
    QString Returnman;
    int OverDays = 0;
    std::optional<double> Overfund;
    std::optional<int> OffId;  // the write-off of the loan, if any
};

// One row of the book loan query.
struct RBookLoan : RLoanRow {
    int BookId = 0;
    QString BookCode;
    QString BookName;
    QString BookISBN;
    std::optional<double> BookPrice;
    QString BookAppendix;
    QString BookAuthor;
    QString BookPublisher;
};
using RBookLoans = std::vector<RBookLoan>;

// One row of the journal loan query.
struct RJourLoan : RLoanRow {
    int JourId = 0;
    QString JourCode;
    QString JourName;
    QString JourISSN;
    std::optional<double> JourPrice;
    QString JourAppendix;
    QString JourYearNo;
};
using RJourLoans = std::vector<RJourLoan>;
