/*
 * Writes one fine. Save checks and rounds the amount, updates or inserts the fines row through
 * SaveKeyed, and for a dated fine on the deposit pay type takes the amount from the reader's
 * deposit. Collect wraps three steps in desk::RunInTransaction: a recheck that the fine is still
 * unpaid, a payment check of the amount, and Save. A false from any step leaves both the fine and
 * the deposit as they were.
 */
#include "circulation/money/TFineSave.h"

#include <cmath>

#include "circulation/desk/RReturn.h"
#include "circulation/desk/TDeskSave.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "holdings/readers/TReaderSet.h"

namespace fine {

namespace {

// An absent id is written as SQL null.
QVariant nullable(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

}  // namespace

bool Save(RFine& fine, QString* message, TDatabase& db) {
    // Kept for the failure message, because an insert writes the new id into fine.Id.
    const int idBefore = fine.Id;
    // Stored amounts are whole fen; an amount that is no number, or negative, never reaches the
    // fines or a deposit. A computed overdue charge of 0 (a rate of 0) is stored as before.
    if (!std::isfinite(fine.Finefund) || fine.Finefund < 0) {
        *message = QStringLiteral("\r\n罚款金额 \"%1\" 无效, 罚款没有保存!\t").arg(fine.Finefund);
        return false;
    }
    // Rounded to fen before the write, so 3.456 is stored as 3.46.
    fine.Finefund = inputrules::RoundFen(fine.Finefund);
    const bool saved = db.SaveKeyed(
        QStringLiteral("fines"),
        QStringLiteral("update fines set OffId=:OffId, LoanId=:LoanId, Finedate=:Finedate, Fineman=:Fineman, "
                       "Finefund=:Finefund, Finenote=:Finenote, PaytypeId=:PaytypeId where Id=:Id"),
        QStringLiteral(
            "insert into fines(OffId, LoanId, Finedate, Fineman, Finefund, Finenote, PaytypeId, "
            "Id)values(:OffId, :LoanId, :Finedate, :Fineman, :Finefund, :Finenote, :PaytypeId, :Id)"),
        {DBParam(QStringLiteral("OffId"), nullable(fine.OffId)),
         DBParam(QStringLiteral("LoanId"), nullable(fine.LoanId)),
         DBParam(QStringLiteral("Finedate"), fine.Finedate.isValid() ? QVariant(fine.Finedate) : QVariant()),
         DBParam(QStringLiteral("Fineman"), fine.Fineman), DBParam(QStringLiteral("Finefund"), fine.Finefund),
         DBParam(QStringLiteral("Finenote"), fine.Finenote),
         DBParam(QStringLiteral("PaytypeId"), fine.PaytypeId)},
        &fine.Id);
    if (!saved) {
        *message = QStringLiteral("\r\n标识为%1的fines更新失败!\t").arg(idBefore);
        return false;
    }
    // Only a dated fine on the deposit pay type touches the balance; an unpaid fine or one paid
    // another way ends here.
    if (!fine.Finedate.isValid() || fine.PaytypeId != ptDeposit) return true;
    double balance = 0;
    // The negated amount is added, so a deposit of 50.00 and a fine of 3.50 leave 46.50; a missing
    // reader id is passed as 0.
    if (!TReaderSet::AddDeposit(fine.ReaderId.value_or(0), -fine.Finefund, &balance, db)) {
        *message = QStringLiteral("\r\n读者 %1 押金更新失败!\t").arg(fine.ReaderId.value_or(0));
        return false;
    }
    return true;
}

bool Collect(RFine& fine, QString* message, TDatabase& db) {
    return desk::RunInTransaction(db, message, [&](QString* msg) {
        // Collected at another desk since this list was read: taking it again would charge twice.
        if (!db.Exists(QStringLiteral("select Id from fines where Id=:Id and Finedate is null"),
                       {DBParam(QStringLiteral("Id"), fine.Id)})) {
            *msg = QStringLiteral("\r\n该罚款已经支付, 只能查询相关信息!");
            return false;
        }
        // The amount is checked again inside the transaction; an error returns false before
        // anything is written.
        const inputrules::TAmount amount = inputrules::Payment(fine.Finefund, QStringLiteral("罚款金额"));
        if (!amount.Ok()) {
            *msg = QStringLiteral("\r\n%1\t").arg(amount.error);
            return false;
        }
        fine.Finefund = amount.value;
        // A false from Save also ends the transaction with neither the fine nor the deposit
        // written.
        return Save(fine, msg, db);
    });
}

}  // namespace fine
