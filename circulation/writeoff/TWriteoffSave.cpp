/*
 * Records and reverses the write-off of one copy of a book or journal, each inside one
 * transaction. Save checks the record and inserts the write-off. For a lent copy it also writes
 * the fine. It then moves one copy from the loan or shelf count into the write-off count and, when
 * lent, notes the reader. Undo reads back what a write-off did, deletes its fines and row, and
 * settles deposit money. It then moves the copy back. Any failing step returns false from the
 * transaction lambda with a message. The four free functions at the end bind the kind, the item
 * key and gDatabase.
 */
#include "circulation/writeoff/TWriteoffSave.h"

#include "circulation/desk/RReturn.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/money/RFine.h"
#include "circulation/money/TFineSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "holdings/readers/TReaderSet.h"

namespace writeoff {

namespace {

struct TKindText {
    const char* table;
    const char* itemColumn;
    const char* word;
};

// Picks the item table, the item column in writeoffs, and the word used in messages. Any non-book
// kind gets the journal values.
TKindText textOf(desk::TItemKind kind) {
    return kind == desk::TItemKind::Book ? TKindText{"books", "BookId", "图书"}
                                         : TKindText{"journals", "JourId", "期刊"};
}

QVariant nullable(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

QString counterFailed(const TKindText& k) {
    return QStringLiteral("\r\n%1数量更新失败!\t").arg(QString::fromUtf8(k.word));
}

QString readerFailed(int readerId) {
    return QStringLiteral("\r\n 读者 %1 数据更新失败!\t").arg(readerId);
}

}  // namespace

bool Save(desk::TItemKind kind, std::optional<int> itemId, RWriteoffBase& r, QString* message,
          TDatabase& db) {
    const TKindText k = textOf(kind);
    // A write-off needs a valid date and an item key.
    if (!r.OffDate.isValid() || !itemId) {
        *message = QStringLiteral("\r\n请先选择要注销的图书!\t");
        return false;
    }
    // Only a write-off tied to a loan needs a payment type and can carry a fine.
    const bool lent = r.LoanId.has_value();
    // The payment type must lie in ptLater..ptCash inclusive.
    if (lent && (!r.PaytypeId || *r.PaytypeId < ptLater || *r.PaytypeId > ptCash)) {
        *message = QStringLiteral("\r\n请选择罚款支付方式!\t");
        return false;
    }
    if (lent && r.Finefund.value_or(0) < 0) {
        *message = QStringLiteral("\r\n罚款金额不能为负数!\t");
        return false;
    }
    // A fine of 0 (or none typed) charges nothing; any other fine keeps the bounds of every fine.
    if (lent && r.Finefund.value_or(0) != 0) {
        // The checked value replaces the typed one in r. This happens before the transaction, so
        // it stays changed even if the save fails.
        const inputrules::TAmount fine = inputrules::Payment(*r.Finefund, QStringLiteral("罚款金额"));
        if (!fine.Ok()) {
            *message = QStringLiteral("\r\n%1\t").arg(fine.error);
            return false;
        }
        r.Finefund = fine.value;
    }
    // A fine left open, and a shelf copy's (which has none), carry no date and no operator.
    RWriteoffBase w = r;
    // Dereferencing PaytypeId is safe here: on the lent path, the check above has already required
    // it.
    if (!lent || *w.PaytypeId == ptLater) {
        w.Finedate = QDate();
        w.Fineman.clear();
    }
    // A shelf copy's write-off carries no reader.
    if (!lent) w.ReaderId.reset();
    int newId = 0;
    const bool saved = desk::RunInTransaction(db, message, [&](QString* msg) {
        const TDBParameters item{DBParam(QStringLiteral("Id"), *itemId)};
        if (lent) {
            // The borrower is the loan's, read in this transaction: the loan must still be open
            // and be a loan of this item.
            const QVariant reader = db.Value(
                QStringLiteral("select ReaderId from loans where Id=:LoanId and %1=:ItemId and ReturnDate "
                               "is null and not exists (select 1 from writeoffs w where w.LoanId=loans.Id)")
                    .arg(QString::fromLatin1(k.itemColumn)),
                {DBParam(QStringLiteral("LoanId"), *w.LoanId), DBParam(QStringLiteral("ItemId"), *itemId)});
            // Null when the loan is returned, already written off, belongs to another item, or has
            // no reader.
            if (reader.isNull()) {
                *msg = QStringLiteral("\r\n该借阅记录已归还或已注销, 请重新选择!\t");
                return false;
            }
            // The loan's borrower replaces whatever reader the record held.
            w.ReaderId = reader.toInt();
        }
        // Exactly one row must be inserted. The item key goes into BookId or JourId by kind, and
        // the other stays null.
        newId = db.NewKey(QStringLiteral("writeoffs"));
        const bool book = kind == desk::TItemKind::Book;
        if (db.ExecuteSql(
                QStringLiteral("insert into writeoffs(Offdate, Offman, BookId, JourId, LoanId, Reason, "
                               "Id)values(:Offdate,:Offman,:BookId,:JourId,:LoanId,:Reason,:Id)"),
                {DBParam(QStringLiteral("Offdate"), w.OffDate), DBParam(QStringLiteral("Offman"), w.Offman),
                 DBParam(QStringLiteral("BookId"), book ? QVariant(*itemId) : QVariant()),
                 DBParam(QStringLiteral("JourId"), book ? QVariant() : QVariant(*itemId)),
                 DBParam(QStringLiteral("LoanId"), nullable(w.LoanId)),
                 DBParam(QStringLiteral("Reason"), w.Reason), DBParam(QStringLiteral("Id"), newId)}) != 1) {
            *msg = QStringLiteral("\r\n注销记录保存失败!\t");
            return false;
        }
        // Only a lent copy gets a fine row, linked to the new write-off. An empty fine is stored
        // as 0.
        if (lent) {
            RFine fine;
            fine.OffId = newId;
            fine.ReaderId = w.ReaderId;
            fine.Finedate = w.Finedate;
            fine.PaytypeId = *w.PaytypeId;
            fine.Finefund = w.Finefund.value_or(0);
            fine.Fineman = w.Fineman;
            if (!fine::Save(fine, msg, db)) return false;
        }
        // A lent copy leaves the loan count, a shelf copy the shelf; neither may go below zero.
        const QString counters =
            lent ? QStringLiteral(
                       "update %1 set QtyLoan=QtyLoan-1, QtyOff=QtyOff+1 where Id=:Id and "
                       "QtyLoan>0")
                 : QStringLiteral(
                       "update %1 set QtyLib=QtyLib-1, QtyOff=QtyOff+1 where Id=:Id and "
                       "QtyLib>0");
        // The Qty>0 guard makes the update touch 0 rows when the count is already zero, and the
        // save then fails. For example, with QtyLib 0 a shelf write-off gets the "no copy on the
        // shelf" message.
        if (db.ExecuteSql(counters.arg(QString::fromLatin1(k.table)), item) != 1) {
            *msg = lent
                       ? counterFailed(k)
                       : QStringLiteral("\r\n该%1已没有在馆的副本可以注销!\t").arg(QString::fromUtf8(k.word));
            return false;
        }
        // Runs only for a lent copy, whose reader was set from the loan above.
        if (lent && !TReaderSet::NoteWriteoff(*w.ReaderId, true, db)) {
            *msg = readerFailed(*w.ReaderId);
            return false;
        }
        return true;
    });
    // r is updated only on success. On failure it keeps its old id and reader.
    if (saved) {
        r.Id = newId;
        r.ReaderId = w.ReaderId;
        r.Finedate = w.Finedate;
        r.Fineman = w.Fineman;
    }
    return saved;
}

bool Undo(desk::TItemKind kind, int offId, int refundType, QString* message, TDatabase& db) {
    const TKindText k = textOf(kind);
    const TDBParameters key{DBParam(QStringLiteral("Id"), offId)};
    return desk::RunInTransaction(db, message, [&](QString* msg) {
        // What the write-off did, as it was written: the item, and the loan and its borrower
        // when the copy was lent; and what its fines took.
        TDataSet off;
        // Columns: 0 item key, 1 loan id, 2 the loan's reader, 3 the sum of dated fines with
        // payment type 2, 4 the sum of dated fines with types other than 1 and 2. Undated (open)
        // fines count in neither sum. A sum over no rows is null and is read as 0 below.
        db.Fetch(
            QStringLiteral("select o.%1, o.LoanId, l.ReaderId, (select sum(f.Finefund) from fines f where "
                           "f.OffId=o.Id and f.PaytypeId=2 and not (f.Finedate is null)), (select "
                           "sum(f.Finefund) from fines f where f.OffId=o.Id and f.PaytypeId<>2 and "
                           "f.PaytypeId<>1 and not (f.Finedate is null)) from writeoffs o left join loans "
                           "l on l.Id=o.LoanId where o.Id=:Id")
                .arg(QString::fromLatin1(k.itemColumn)),
            key, off, false);
        // An unknown id, or a row without a key for this kind, fails before anything is deleted.
        if (off.IsEmpty() || off.Field(0)->IsNull()) {
            *msg = QStringLiteral("\r\nwriteoffs记录删除失败!\t");
            return false;
        }
        const int itemId = off.Field(0)->AsInteger();
        const bool lent = !off.Field(1)->IsNull();
        // The borrower, when the copy was lent (0: none).
        const int reader = lent && !off.Field(2)->IsNull() ? off.Field(2)->AsInteger() : 0;
        const double fromDeposit = off.Field(3)->IsNull() ? 0 : off.Field(3)->AsFloat();
        const double otherwisePaid = off.Field(4)->IsNull() ? 0 : off.Field(4)->AsFloat();

        // The fines delete is not checked, since a write-off may have no fine rows. The write-off
        // delete must remove exactly one row.
        db.ExecuteSql(QStringLiteral("delete from fines where OffId=:Id"), key);
        if (db.ExecuteSql(QStringLiteral("delete from writeoffs where Id=:Id"), key) != 1) {
            *msg = QStringLiteral("\r\nwriteoffs记录删除失败!\t");
            return false;
        }
        // Each charge is dated today, made by the current operator, and keyed by a new charges id.
        auto charge = [&](double amount) {
            return db.ExecuteSql(QStringLiteral("insert into charges(Chardate, Charfund, ReaderId, Charman, "
                                                "Id)values(:Chardate, :Charfund, :ReaderId, :Charman, :Id)"),
                                 {DBParam(QStringLiteral("Chardate"), QDate::currentDate()),
                                  DBParam(QStringLiteral("Charfund"), amount),
                                  DBParam(QStringLiteral("ReaderId"), reader),
                                  DBParam(QStringLiteral("Charman"), desk::OperatorId()),
                                  DBParam(QStringLiteral("Id"), db.NewKey(QStringLiteral("charges")))}) == 1;
        };
        // With a deposit refund, both sums go back into the deposit. For example, 5 of type 2 plus
        // 3 of other types adds 8 to the deposit and records a charge of 3.
        if (reader != 0 && refundType == rtDeposit && fromDeposit + otherwisePaid != 0) {
            double balance = 0;
            if (!TReaderSet::AddDeposit(reader, fromDeposit + otherwisePaid, &balance, db)) {
                *msg = QStringLiteral("\r\n押金更新失败!\t");
                return false;
            }
            // Money paid outside the deposit that now goes into it is a top-up.
            if (otherwisePaid != 0 && !charge(otherwisePaid)) {
                *msg = QStringLiteral("\r\n押金更新失败!\t");
                return false;
            }
        } else if (reader != 0 && fromDeposit != 0) {
            // Not refunded: the library keeps what the fine took from the deposit, but the fine
            // row is gone, so the amount is written as a withdrawal (a negative top-up). The
            // balance stays the sum of its charges minus its deposit-paid fines.
            if (!charge(-fromDeposit)) {
                *msg = QStringLiteral("\r\n押金更新失败!\t");
                return false;
            }
        }
        // The reverse of Save's move, guarded by QtyOff>0. A lent copy goes back to the loan
        // count, since its loan was never closed.
        const QString counters =
            lent ? QStringLiteral(
                       "update %1 set QtyLoan=QtyLoan+1, QtyOff=QtyOff-1 where Id=:Id and "
                       "QtyOff>0")
                 : QStringLiteral(
                       "update %1 set QtyLib=QtyLib+1, QtyOff=QtyOff-1 where Id=:Id and "
                       "QtyOff>0");
        if (db.ExecuteSql(counters.arg(QString::fromLatin1(k.table)),
                          {DBParam(QStringLiteral("Id"), itemId)}) != 1) {
            *msg = counterFailed(k);
            return false;
        }
        // Runs only when a borrower was found. Undo with reader 0 touches no reader row.
        if (reader != 0 && !TReaderSet::NoteWriteoff(reader, false, db)) {
            *msg = readerFailed(reader);
            return false;
        }
        return true;
    });
}

}  // namespace writeoff

// The item key comes from BookId (JourId for journals). An empty key makes Save fail before any
// write.
bool SaveWriteoff(RBookOff& r, QString* message) {
    return writeoff::Save(desk::TItemKind::Book, r.BookId, r, message, *gDatabase);
}

bool SaveWriteoff(RJouroff& r, QString* message) {
    return writeoff::Save(desk::TItemKind::Journal, r.JourId, r, message, *gDatabase);
}

bool UndoWriteoff(const RBookOff& r, int refundType, QString* message) {
    return writeoff::Undo(desk::TItemKind::Book, r.Id, refundType, message, *gDatabase);
}

bool UndoWriteoff(const RJouroff& r, int refundType, QString* message) {
    return writeoff::Undo(desk::TItemKind::Journal, r.Id, refundType, message, *gDatabase);
}
