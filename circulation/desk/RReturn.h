#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// How an overdue charge is paid; the codes are those of fines.PaytypeId and table finetypes.
enum TPayType : int { ptNone = 0, ptLater = 1, ptDeposit = 2, ptCash = 3 };

// One return to be written, book or journal (ItemId is the book's or the journal's id). The fine
// fields are taken when saving: FineDate null leaves the fine open.
struct RItemReturn {
    int Id = 0;  // the loan's id
    QDate LoanDate;
    int ReaderId = 0;
    int ItemId = 0;
    QString ItemName;
    QString ItemIsbn;  // ISBN, or the journal's ISSN
    std::optional<double> ItemPrice;
    QString ItemAppendix;
    QDate ReturnDate;
    QString Returnman;
    int OverDays = 0;
    double Overfund = 0;
    QDate FineDate;
    QString Fineman;
    int PayType = ptNone;
    QString FineNote;
};
using RItemReturns = std::vector<RItemReturn>;
using RBookReturn = RItemReturn;
using RBookReturns = std::vector<RBookReturn>;
using RJourReturn = RItemReturn;
using RJourReturns = std::vector<RJourReturn>;
