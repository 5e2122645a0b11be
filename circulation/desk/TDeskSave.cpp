/*
 * Writes the desk lists to the database. For each kind, lendRows, returnRows and renewRows run one
 * group of statements per item and stop at the first that does not touch exactly one row, leaving
 * their message. Each public save wraps them in RunInTransaction, so a failure rolls the whole
 * click back; the two-list overloads run the books before the journals in one transaction. The
 * close and renew statements carry the open-loan condition, so a loan returned or written off
 * meanwhile matches no row and fails the save.
 */
#include "circulation/desk/TDeskSave.h"

#include "circulation/money/RFine.h"
#include "circulation/money/TFineSave.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"
#include "core/TInputRules.h"
#include "holdings/readers/TReaderSet.h"

namespace desk {

namespace {

// An invalid date is written as a null.
QVariant dateValue(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

QString word(TItemKind kind) {
    return kind == TItemKind::Book ? QStringLiteral("图书") : QStringLiteral("期刊");
}

// A loan can be closed or renewed only while it is open: not returned and not written off.
const char* const kOpenLoan =
    " and ReturnDate is null and not exists (select 1 from writeoffs w where w.LoanId=loans.Id)";

}  // namespace

bool RunInTransaction(TDatabase& db, QString* message, const std::function<bool(QString*)>& body) {
    try {
        QString text;
        if (RunTransaction(db, [&] {
                // RunTransaction may run the body again, so the text from an earlier try is
                // cleared first.
                text.clear();
                return body(&text);
            }))
            return true;
        *message = text;
        return false;
    } catch (const TDbError& e) {
        *message = e.message();
        return false;
    } catch (const std::exception& e) {
        *message = QString::fromUtf8(e.what());
        return false;
    }
}

namespace {

// Why the counters of an item could not move: its last copy on the shelf went to another desk
// meanwhile (the item named), or the item is gone.
QString noCopyMessage(TItemKind kind, int itemId, TDatabase& db) {
    TDataSet item;
    db.Fetch(QStringLiteral("select Code, Name, QtyLib from %1 where Id=:Id")
                 .arg(kind == TItemKind::Book ? QStringLiteral("books") : QStringLiteral("journals")),
             {DBParam(QStringLiteral("Id"), itemId)}, item, false);
    // Columns are read by their position in the select: 0 Code, 1 Name, 2 QtyLib. A missing item,
    // or one that still has copies on the shelf, gets the general failure text; only an item with
    // no copy left is named.
    if (item.IsEmpty() || item.Field(2)->AsInteger() > 0)
        return QStringLiteral("\r\n %1数量更新失败!\t").arg(word(kind));
    return QStringLiteral("\r\n %1 %2 (%3) 已被其他工作站借出最后一册, 未能借出.\t")
        .arg(word(kind), item.Field(0)->AsString(), item.Field(1)->AsString());
}

// Writes the loans of one kind after the last loan id, moving it on; false with the message at
// the first statement that does not touch exactly one row.
bool lendRows(TItemKind kind, const RItemLoans& rows, int* lastId, QString* msg, TDatabase& db) {
    const bool book = kind == TItemKind::Book;
    const QString insertSql =
        book ? QStringLiteral(
                   "insert into loans(LoanDate, ReaderId, BookId, Loanman, ShldretDate, Id)values("
                   ":LoanDate, :ReaderId, :BookId, :Loanman, :ShldretDate, :Id)")
             : QStringLiteral(
                   "insert into loans(LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, "
                   "Id)values(:LoanDate, :ReaderId, null, :JourId, :Loanman, :ShldretDate, :Id)");
    // A copy can be lent only from the shelf: the last copy lent at two desks at once goes to one.
    const QString countSql =
        QStringLiteral(
            "update %1 set QtyLoan=QtyLoan+1, TimesLoan=TimesLoan+1, QtyLib=QtyLib-1 where "
            "Id=:Id and QtyLib>0")
            .arg(book ? QStringLiteral("books") : QStringLiteral("journals"));
    const QString itemParam = book ? QStringLiteral("BookId") : QStringLiteral("JourId");
    for (const RItemLoan& r : rows) {
        // The id is raised before use, so the first loan gets the key from NewKey: if that key is
        // 501, the rows get 501, 502 and so on.
        ++*lastId;
        if (db.ExecuteSql(insertSql,
                          {DBParam(QStringLiteral("LoanDate"), dateValue(r.LoanDate)),
                           DBParam(QStringLiteral("ReaderId"), r.ReaderId), DBParam(itemParam, r.ItemId),
                           DBParam(QStringLiteral("Loanman"), r.Loanman),
                           DBParam(QStringLiteral("ShldretDate"), dateValue(r.ShldretDate)),
                           DBParam(QStringLiteral("Id"), *lastId)}) != 1) {
            *msg = QStringLiteral("\r\n %1借出保存失败!\t").arg(word(kind));
            return false;
        }
        // With QtyLib at zero the guarded update touches no row, and that is how a last copy taken
        // at another desk is detected and explained.
        if (db.ExecuteSql(countSql, {DBParam(QStringLiteral("Id"), r.ItemId)}) != 1) {
            *msg = noCopyMessage(kind, r.ItemId, db);
            return false;
        }
        // The reader's counters move last, after the loan row and the item's counters succeeded.
        if (!TReaderSet::NoteLoan(r.ReaderId, db)) {
            *msg = QStringLiteral("\r\n 读者 %1 数据更新失败!\t").arg(r.ReaderId);
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveLoanRows(TItemKind kind, const RItemLoans& rows, QString* message, TDatabase& db) {
    return RunInTransaction(db, message, [&](QString* msg) {
        // Starting one below the new key lets lendRows raise it before each insert.
        int lastId = db.NewKey(QStringLiteral("loans")) - 1;
        return lendRows(kind, rows, &lastId, msg, db);
    });
}

bool SaveLoanRows(const RItemLoans& books, const RItemLoans& journals, QString* message, TDatabase& db) {
    return RunInTransaction(db, message, [&](QString* msg) {
        // Books and journals share the counter: two books starting from 501 take 501 and 502, and
        // the first journal gets 503.
        int lastId = db.NewKey(QStringLiteral("loans")) - 1;
        return lendRows(TItemKind::Book, books, &lastId, msg, db) &&
               lendRows(TItemKind::Journal, journals, &lastId, msg, db);
    });
}

namespace {

// Closes the loans of one kind; false with the message at the first that fails.
bool returnRows(TItemKind kind, const std::vector<RItemReturn>& rows, QString* msg, TDatabase& db) {
    const QString closeSql = QStringLiteral(
                                 "update loans set ReturnDate=:ReturnDate, Returnman=:Returnman, "
                                 "OverDays=:OverDays, Overfund=:Overfund where Id=:Id") +
                             QString::fromLatin1(kOpenLoan);
    const QString countSql =
        QStringLiteral("update %1 set QtyLoan=QtyLoan-1, QtyLib=QtyLib+1 where Id=:Id")
            .arg(kind == TItemKind::Book ? QStringLiteral("books") : QStringLiteral("journals"));
    // Each row is taken by copy because its charge and fine fields are changed before writing.
    for (RItemReturn r : rows) {
        // The loan and its fine hold the same charge, in whole fen.
        r.Overfund = inputrules::RoundFen(r.Overfund);
        // A fine left for later, or no fine at all, is not dated and has no operator or note.
        if (r.PayType == ptLater || r.OverDays < 1) {
            r.FineNote.clear();
            r.FineDate = QDate();
            r.Fineman.clear();
        }
        bool ok = db.ExecuteSql(closeSql, {DBParam(QStringLiteral("ReturnDate"), dateValue(r.ReturnDate)),
                                           DBParam(QStringLiteral("Returnman"), r.Returnman),
                                           DBParam(QStringLiteral("OverDays"), r.OverDays),
                                           DBParam(QStringLiteral("Overfund"), r.Overfund),
                                           DBParam(QStringLiteral("Id"), r.Id)}) == 1;
        // A fine is saved only after the loan has closed, and only for overdue rows. Its amount is
        // the rounded charge written on the loan.
        if (ok && r.OverDays > 0) {
            RFine fine;
            fine.LoanId = r.Id;
            fine.ReaderId = r.ReaderId;
            fine.Finedate = r.FineDate;
            fine.PaytypeId = r.PayType;
            fine.Finefund = r.Overfund;
            fine.Fineman = r.Fineman;
            fine.Finenote = r.FineNote;
            QString fineMessage;
            ok = fine::Save(fine, &fineMessage, db);
        }
        // Unlike lending, the return counters have no shelf guard; the update only has to find the
        // item.
        if (ok) ok = db.ExecuteSql(countSql, {DBParam(QStringLiteral("Id"), r.ItemId)}) == 1;
        // Passes whether this return was overdue along with the reader id.
        if (ok) ok = TReaderSet::NoteReturn(r.ReaderId, r.OverDays > 0, db);
        // Every failing step (close, fine, item counters or reader) ends with the same message.
        if (!ok) {
            *msg = QStringLiteral("\r\n数据更新失败, 可能没有找到该借阅记录, 请确认后重试");
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveReturnRows(TItemKind kind, const std::vector<RItemReturn>& rows, QString* message, TDatabase& db) {
    return RunInTransaction(db, message, [&](QString* msg) { return returnRows(kind, rows, msg, db); });
}

bool SaveReturnRows(const std::vector<RItemReturn>& books, const std::vector<RItemReturn>& journals,
                    QString* message, TDatabase& db) {
    return RunInTransaction(db, message, [&](QString* msg) {
        return returnRows(TItemKind::Book, books, msg, db) &&
               returnRows(TItemKind::Journal, journals, msg, db);
    });
}

namespace {

// Renews the loans of one kind; false with the message at the first that is no longer open.
bool renewRows(TItemKind kind, const std::vector<TRenewRow>& rows, QString* msg, TDatabase& db) {
    const QString sql =
        QStringLiteral(
            "update loans set RenewDate=:RenewDate, Renewman=:Renewman, ShldretDate=:ShldretDate "
            "where Id=:Id") +
        QString::fromLatin1(kOpenLoan);
    for (const TRenewRow& r : rows) {
        // A loan returned or written off since it was listed matches no row under the open-loan
        // condition, and the message names its id.
        if (db.ExecuteSql(sql, {DBParam(QStringLiteral("RenewDate"), dateValue(r.RenewDate)),
                                DBParam(QStringLiteral("Renewman"), r.Renewman),
                                DBParam(QStringLiteral("ShldretDate"), dateValue(r.ShldretDate)),
                                DBParam(QStringLiteral("Id"), r.LoanId)}) != 1) {
            *msg = QStringLiteral(
                       "\r\n%1续借保存失败: 借阅记录 %2 没有找到, 或已归还或注销, 请重新查找读者后重试!\t")
                       .arg(word(kind))
                       .arg(r.LoanId);
            return false;
        }
    }
    return true;
}

bool validRenewDates(const std::vector<TRenewRow>& rows, QString* message) {
    // The dates are checked before any transaction starts, so one invalid date anywhere means
    // nothing is written.
    for (const TRenewRow& r : rows)
        if (!r.RenewDate.isValid()) {
            *message = QStringLiteral("\r\n续借日期无效, 没有续借任何记录!\t");
            return false;
        }
    return true;
}

}  // namespace

bool SaveRenewRows(TItemKind kind, const std::vector<TRenewRow>& rows, QString* message, TDatabase& db) {
    // An empty list is refused before the database is touched; the loan and return saves make no
    // such check.
    if (rows.empty()) {
        *message = QStringLiteral("\r\n续借列表中没有%1, 没有续借任何记录!\t").arg(word(kind));
        return false;
    }
    if (!validRenewDates(rows, message)) return false;
    return RunInTransaction(db, message, [&](QString* msg) { return renewRows(kind, rows, msg, db); });
}

bool SaveRenewRows(const std::vector<TRenewRow>& books, const std::vector<TRenewRow>& journals,
                   QString* message, TDatabase& db) {
    // One empty list is accepted as long as the other has rows.
    if (books.empty() && journals.empty()) {
        *message = QStringLiteral("\r\n续借列表中没有书刊, 没有续借任何记录!\t");
        return false;
    }
    // The books are checked first. The message names no row, only that nothing was renewed.
    if (!validRenewDates(books, message) || !validRenewDates(journals, message)) return false;
    return RunInTransaction(db, message, [&](QString* msg) {
        return renewRows(TItemKind::Book, books, msg, db) && renewRows(TItemKind::Journal, journals, msg, db);
    });
}

}  // namespace desk
