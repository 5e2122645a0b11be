/*
 * Saves a fine through the keyed update-or-insert helper, then, if the fine is dated and paid from
 * the deposit, takes its amount from the reader's deposit. Both writes run one after the other on
 * the caller's database. A failed deposit update leaves the fine row already written, and the
 * caller's transaction decides what happens to it.
 */
#include "circulation/TFineQuery.h"

#include "circulation/RReturn.h"
#include "core/TDatabase.h"
#include "holdings/TKeyedSave.h"
#include "holdings/TReaderSet.h"

namespace {

// An empty optional becomes a null QVariant, so the column gets NULL rather than 0.
QVariant nullable(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

}  // namespace

TFineQuery::TFineQuery() = default;
TFineQuery::~TFineQuery() = default;

bool TFineQuery::SaveFine(RFine& fine, QString* message, TDatabase& db) {
    // Kept because an insert replaces fine.Id, while the failure message must name the Id as it
    // was passed in.
    const int idBefore = fine.Id;
    const bool saved = SaveKeyed(
        db, QStringLiteral("fines"),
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
    // Only a dated fine paid from the deposit touches the deposit; every other fine that was saved
    // succeeds here.
    if (!fine.Finedate.isValid() || fine.PaytypeId != ptDeposit) return true;
    double balance = 0;
    // The amount is negated: a fine of 3.5 calls AddDeposit with -3.5. A fine without a ReaderId
    // passes reader 0.
    if (!TReaderSet::AddDeposit(fine.ReaderId.value_or(0), -fine.Finefund, &balance, db)) {
        *message = QStringLiteral("\r\n读者 %1 押金更新失败!\t").arg(fine.ReaderId.value_or(0));
        return false;
    }
    return true;
}
