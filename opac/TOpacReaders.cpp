/*
 * Reads a reader's account, loans and unpaid fines for the web catalogue, and renews one loan for
 * the reader. OpenLoans and PastLoans share one query builder, loans, which takes a SQL condition,
 * an order and a limit. It marks rows written off through one shared subquery, and it tells a book
 * from a journal by whether BookId is null. OpenLoans then recomputes overdue days and charge for
 * the given day with the desk's loan rules. Renew takes an account from Account, finds the loan
 * among OpenLoans, checks it with RenewRefusal and saves the new due date through the desk.
 */
#include "opac/TOpacReaders.h"

#include <mutex>

#include "circulation/desk/TLoanRule.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "opac/TOpacSettings.h"

namespace opac {

namespace {

// A null column gives an invalid QDate, which RenewRefusal tests with isValid for the return and
// renewal dates.
QDate dateOf(const TField* f) {
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

// True when the loan has a row in writeoffs; it serves both as the Gone column and inside
// conditions, with loans aliased l.
const char* const kWrittenOff = "exists (select 1 from writeoffs w where w.LoanId=l.Id)";

}  // namespace

bool TOpacReaders::Account(int readerId, TReaderAccount* account) {
    TDataSet ds;
    db_.Fetch(
        QStringLiteral("select r.Id, r.Code, r.Name, r.Deposit, r.StateId, k.Name as KindName, k.BookDays, "
                       "k.BookRelet, k.JourDays, k.JourRelet, t.Name as StateName from ((readers r left "
                       "join readerskind k on k.Id=r.KindId) left join readerstate t on t.Id=r.StateId) "
                       "where r.Id=:Id"),
        {DBParam(QStringLiteral("Id"), readerId)}, ds, false);
    // Anything but exactly one row leaves the account untouched and returns false.
    if (ds.RecordCount() != 1) return false;
    RReader& r = account->Reader;
    r.Id = ds.Field(0)->AsInteger();
    r.Code = ds.Field(1)->AsString();
    r.Name = ds.Field(2)->AsString();
    r.Deposit = ds.Field(3)->IsNull() ? std::nullopt : std::optional<double>(ds.Field(3)->AsFloat());
    account->StateId = ds.Field(4)->AsInteger();
    r.KindName = ds.Field(5)->AsString();
    r.BookDays = ds.Field(6)->AsInteger();
    r.BookRelet = ds.Field(7)->AsInteger();
    r.JourDays = ds.Field(8)->AsInteger();
    r.JourRelet = ds.Field(9)->AsInteger();
    r.StateName = ds.Field(10)->AsString();
    return true;
}

// condition and order are pasted into the SQL text, so they must be SQL written in this class;
// only the reader id and the limit are bound.
std::vector<TLoanLine> TOpacReaders::loans(int readerId, const QString& condition, const QString& order,
                                           int limit) {
    TDataSet ds;
    db_.Fetch(QStringLiteral("select l.Id, l.BookId, l.JourId, l.LoanDate, l.ShldretDate, l.RenewDate, "
                             "l.ReturnDate, l.OverDays, l.Overfund, b.Code as BookCode, b.Name as BookName, "
                             "j.Code as JourCode, j.Name as JourName, case when %1 then 1 else 0 end as Gone "
                             "from ((loans l left join books b on b.Id=l.BookId) left join journals j on "
                             "j.Id=l.JourId) where l.ReaderId=:R and %2 order by %3 limit :Limit")
                  .arg(QString::fromLatin1(kWrittenOff), condition, order),
              {DBParam(QStringLiteral("R"), readerId), DBParam(QStringLiteral("Limit"), limit)}, ds, false);
    std::vector<TLoanLine> lines;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TLoanLine l;
        l.LoanId = ds.Field(0)->AsInteger();
        // The row is a book when BookId is set, otherwise a journal; code and name then come from
        // columns 9 and 10 or from 11 and 12.
        const bool book = !ds.Field(1)->IsNull();
        l.Kind = book ? desk::TItemKind::Book : desk::TItemKind::Journal;
        l.ItemId = book ? ds.Field(1)->AsInteger() : ds.Field(2)->AsInteger();
        l.LoanDate = dateOf(ds.Field(3));
        l.Due = dateOf(ds.Field(4));
        l.RenewDate = dateOf(ds.Field(5));
        l.ReturnDate = dateOf(ds.Field(6));
        l.OverdueDays = ds.Field(7)->AsInteger();
        l.Charge = ds.Field(8)->AsFloat();
        l.Code = ds.Field(book ? 9 : 11)->AsString();
        l.Name = ds.Field(book ? 10 : 12)->AsString();
        l.WrittenOff = ds.Field(13)->AsInteger() != 0;
        lines.push_back(l);
    }
    return lines;
}

// Neither returned nor written off, earliest due first, at most 1000; the stored overdue days and
// charge are replaced by values for day.
std::vector<TLoanLine> TOpacReaders::OpenLoans(const TReaderAccount& account, const QDate& day) {
    std::vector<TLoanLine> lines =
        loans(account.Reader.Id,
              QStringLiteral("l.ReturnDate is null and not %1").arg(QString::fromLatin1(kWrittenOff)),
              QStringLiteral("l.ShldretDate, l.Id"), 1000);
    for (TLoanLine& l : lines) {
        l.OverdueDays = loanrule::OverdueDays(l.Due, day);
        l.Charge = loanrule::Charge(l.OverdueDays, FineRate(l.Kind));
    }
    return lines;
}

// Returned or written-off loans, highest loan id first, capped at kPastLoans (50).
std::vector<TLoanLine> TOpacReaders::PastLoans(int readerId) {
    return loans(readerId,
                 QStringLiteral("(l.ReturnDate is not null or %1)").arg(QString::fromLatin1(kWrittenOff)),
                 QStringLiteral("l.Id desc"), kPastLoans);
}

std::vector<TFineLine> TOpacReaders::OpenFines(int readerId) {
    // Overdue fines point at the loan, write-off fines at the write-off of the loan.
    const QString items = QStringLiteral(
        "l.LoanDate, l.BookId, b.Name as BookName, j.Name as JourName, f.Finefund, f.Id as FineId");
    const QString joins =
        QStringLiteral("left join books b on b.Id=l.BookId) left join journals j on j.Id=l.JourId)");
    // The reader's loans come first (cross join: SQLite keeps the written order, PostgreSQL plans
    // it as the inner join it is). Given the choice, SQLite started from the unpaid fines through
    // their date index, whose statistics say a few rows per day but hold every unpaid fine under
    // null: 16,631 of them at scale 1 of the benchmark, read for each page (50 ms instead of 2).
    TDataSet ds;
    // Gone is 0 in the overdue branch and 1 in the write-off branch; both keep only fines with a
    // null Finedate, and column 7 (FineId) orders the whole union.
    db_.Fetch(
        QStringLiteral("select 0 as Gone, %1 from (((loans l cross join fines f) %2 where f.LoanId=l.Id and "
                       "l.ReaderId=:R1 and f.Finedate is null union all select 1, %1 from ((((loans l "
                       "cross join writeoffs w) cross join fines f) %2 where w.LoanId=l.Id and f.OffId=w.Id "
                       "and l.ReaderId=:R2 and f.Finedate is null order by 7")
            .arg(items, joins),
        {DBParam(QStringLiteral("R1"), readerId), DBParam(QStringLiteral("R2"), readerId)}, ds, false);
    std::vector<TFineLine> fines;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Column 2 is BookId: set means a book named in column 3, otherwise a journal named in
        // column 4.
        const bool book = !ds.Field(2)->IsNull();
        TFineLine f;
        // Item kind plus branch, e.g. a book from the write-off branch reads 图书注销.
        f.Reason = QString(book ? QStringLiteral("图书") : QStringLiteral("期刊")) +
                   (ds.Field(0)->AsInteger() ? QStringLiteral("注销") : QStringLiteral("逾期归还"));
        f.ItemName = ds.Field(book ? 3 : 4)->AsString();
        f.LoanDate = dateOf(ds.Field(1));
        f.Amount = ds.Field(5)->AsFloat();
        fines.push_back(f);
    }
    return fines;
}

QString TOpacReaders::RenewRefusal(const TLoanLine& loan, const QDate& day) {
    // The checks run in order, so a returned loan gets this reason even if it was also overdue; an
    // empty result allows the renewal.
    if (loan.ReturnDate.isValid() || loan.WrittenOff) return QStringLiteral("这本书刊已经归还或注销.");
    if (loanrule::OverdueDays(loan.Due, day) > 0) return QStringLiteral("已经超期, 请到借阅台办理.");
    if (loan.RenewDate.isValid()) return QStringLiteral("已经续借过一次, 请到借阅台办理.");
    return {};
}

bool TOpacReaders::Renew(const TReaderAccount& account, int loanId, const QDate& day, const QString& man,
                         QString* message) {
    // One renewal at a time in this server, so that two requests for the same loan cannot both
    // find it not yet renewed.
    static std::mutex renewing;
    std::lock_guard<std::mutex> lock(renewing);
    // Any card state but 1 is refused before any loan is read, with the state's name in the
    // message.
    if (account.StateId != 1) {
        *message = QStringLiteral("借阅证状态为\"%1\", 请到借阅台办理.").arg(account.Reader.StateName);
        return false;
    }
    // Searching only this account's open loans confirms the loan is the reader's and gives a fresh
    // due date; another reader's loan id falls through to the not-found message.
    for (const TLoanLine& l : OpenLoans(account, day)) {
        if (l.LoanId != loanId) continue;
        *message = RenewRefusal(l, day);
        if (!message->isEmpty()) return false;
        // The new due date is derived from the old one, the day and the reader kind's renewal days
        // for this item kind; the save's result is returned as is.
        const QDate due = loanrule::DueAtRenewal(l.Due, day, loanrule::ReletDays(account.Reader, l.Kind));
        return desk::SaveRenewRows(l.Kind, {desk::TRenewRow{l.LoanId, day, man, due}}, message, db_);
    }
    *message = QStringLiteral("没有找到这条借阅记录, 它可能已经归还.");
    return false;
}

}  // namespace opac
