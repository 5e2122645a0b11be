/*
 * Builds the warnings the loan desk shows before it adds an item. One query reads the reader's
 * code, state and the limits of the reader's kind. Two counts built by openLoans then give the
 * items of the kind still held and the items held past due on the day. Each finding becomes one
 * note; an empty vector means no warning.
 */
#include "circulation/desk/TLendCheck.h"

#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"

namespace desk {

namespace {

// The reader's open loans (not returned, not written off) of the kind, or of both kinds.
QString openLoans(const QString& condition) {
    // The condition is pasted right after the ReturnDate test, so it must start with a space and
    // "and", as both callers' conditions do. A loan with a write-off row counts as closed even
    // without a return date.
    return QStringLiteral(
               "select count(*) from loans where ReaderId=:Id and ReturnDate is null%1 and not exists "
               "(select 1 from writeoffs w where w.LoanId=loans.Id)")
        .arg(condition);
}

}  // namespace

std::vector<TLendNote> CheckLend(int readerId, TItemKind kind, int pending, const QDate& day, TDatabase& db) {
    std::vector<TLendNote> notes;
    const bool book = kind == TItemKind::Book;
    const TDBParameters reader{DBParam(QStringLiteral("Id"), readerId)};
    TDataSet ds;
    db.Fetch(QStringLiteral("select r.Code, r.StateId, k.BookTop, k.JourTop from readers r left join "
                            "readerskind k on k.Id=r.KindId where r.Id=:Id"),
             reader, ds, false);
    // An unknown reader (no row) gives no notes at all, so nothing warns against lending.
    if (ds.RecordCount() != 1) return notes;
    ds.First();
    const QString code = ds.FieldByName(QStringLiteral("Code"))->AsString();
    const int state = ds.FieldByName(QStringLiteral("StateId"))->AsInteger();
    // The left join leaves BookTop and JourTop null for a reader with no kind; the null is tested
    // before the limit is used.
    const TField* top = ds.FieldByName(book ? QStringLiteral("BookTop") : QStringLiteral("JourTop"));
    const int limit = top->AsInteger();
    if (state == 2)
        notes.push_back({TLendWarning::ReaderLost, QStringLiteral("读者 %1 的借书证已挂失").arg(code)});
    else if (state == 3)
        notes.push_back({TLendWarning::ReaderSuspended, QStringLiteral("读者 %1 已停用").arg(code)});

    // Pending counts the desk's unsaved items of this kind. Example: limit 5, 3 stored loans and 2
    // pending give 5, so the note appears before a sixth is added.
    const int held = db.Value(openLoans(book ? QStringLiteral(" and BookId is not null")
                                             : QStringLiteral(" and JourId is not null")),
                              reader)
                         .toInt() +
                     pending;
    if (!top->IsNull() && held >= limit)  // a reader of no kind has no limit
        notes.push_back(
            {TLendWarning::AtLimit, QStringLiteral("读者 %1 已借%2 %3 本, 达到限借数 %4")
                                        .arg(code, book ? QStringLiteral("图书") : QStringLiteral("期刊"))
                                        .arg(held)
                                        .arg(limit)});

    // Overdue counts both kinds, since the condition names no item column.
    const int overdue = db.Value(openLoans(QStringLiteral(" and ") +
                                           loanrule::OverdueSql(db, QStringLiteral("ShldretDate"), day)),
                                 reader)
                            .toInt();
    if (overdue > 0)
        notes.push_back(
            {TLendWarning::HoldsOverdue, QStringLiteral("读者 %1 有 %2 册超期未还").arg(code).arg(overdue)});
    return notes;
}

}  // namespace desk
