#include "circulation/queries/TLoanQueryParts.h"

#include <QDateTime>

#include "circulation/desk/RLoan.h"
#include "circulation/desk/TDeskRows.h"
#include "circulation/desk/TLoanRule.h"
#include "circulation/queries/TLoanWhere.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TSqlFormat.h"
#include "core/TSqlSet.h"

namespace loanquery {

namespace {

// The local wall-clock time now, in the dataset's milliseconds since 1970-01-01 00:00 local time.
// Asking the system for the local time reads its time-zone file each time, which cost more than
// the rest of a loaded row; the clock itself is cheap, so the offset from UTC is asked once a second.
qint64 nowWallMs() {
    static qint64 second = -1;
    static qint64 offsetMs = 0;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (utc / 1000 != second) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(utc);
        offsetMs = TDataSet::EncodeDateTime(now) - utc;
        second = utc / 1000;
    }
    return utc + offsetMs;
}

// A stored date-time as the dataset holds it (milliseconds of local wall time), read through its
// text, which the dataset writes from the stored value; -1 when empty. Read as a QDateTime it
// would become a local date-time first, which asks the time zone.
qint64 wallMs(const TField* field) {
    const QByteArray text = field->AsString().toLatin1();
    qint64 ms = 0;
    return TDataSet::ParseDateTimeText(text.constData(), size_t(text.size()), &ms) ? ms : -1;
}

// The calendar day of a wall-clock time in the dataset's milliseconds.
QDate dayOf(qint64 wallMs) {
    static const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    return QDate::fromJulianDay(epoch + (wallMs >= 0 ? wallMs / 86400000 : (wallMs + 1) / 86400000 - 1));
}

// Positions of the columns the calculated ones come from, found once when the columns are
// declared rather than by name for every row.
struct TCalcColumns {
    int overdays, returnDate, offId, due, overdaysCalc, loanState;
};

// Fills OverdaysCalc and LoanState of the current row.
void calculate(TDataSet& ds, const TCalcColumns& c) {
    const int overdays = ds.Field(c.overdays)->AsInteger();
    const bool returned = !ds.Field(c.returnDate)->IsNull();
    const bool off = !ds.Field(c.offId)->IsNull();
    TField* calc = ds.Field(c.overdaysCalc);
    // A loan returned late shows the days it was late; one still out the days it is past its
    // due date today (the loan rule); a loan returned on time or written off shows none.
    const qint64 due = overdays > 0 || returned || off ? -1 : wallMs(ds.Field(c.due));
    const int days = overdays > 0 ? overdays
                     : due >= 0   ? loanrule::OverdueDays(dayOf(due), dayOf(nowWallMs()))
                                  : 0;
    if (days > 0)
        calc->SetValue(days);
    else
        calc->Clear();
    ds.Field(c.loanState)
        ->SetValue(returned ? QStringLiteral("已还")
                   : off    ? QStringLiteral("注销")
                            : QStringLiteral("未还"));
}

}  // namespace

void AddColumns(TSqlSet& set, TItem item) {
    const bool book = item == TItem::Book;
    using K = TFieldKind;
    auto shown = [&set](K kind, const char* name, const char* caption, int width = 50) {
        return set.AddField(kind, QString::fromLatin1(name), kind == K::Text ? width : -1, true,
                            QString::fromUtf8(caption));
    };
    auto hidden = [&set](const char* name) {
        return set.AddField(K::Integer, QString::fromLatin1(name), -1, false);
    };
    hidden("Id");
    shown(K::DateTime, "LoanDate", "借阅日期");
    shown(K::Text, "Loanman", "借出经手");
    hidden("ReaderId");
    shown(K::Text, "ReaderCode", "读者编号");
    shown(K::Text, "ReaderName", "读者姓名");
    shown(K::Text, "ReaderSex", "性别");
    shown(K::Text, "ReaderKindName", "读者类别");
    shown(K::Text, "ReaderTel", "联系电话");
    shown(K::Text, "ReaderDept", "部门");
    shown(K::Text, "ReaderState", "读者状态", 30);
    shown(K::Float, "ReaderDeposit", "押金余额");
    shown(K::DateTime, "ReaderAdddate", "登记日期");
    if (book) {
        hidden("BookId");
        shown(K::Text, "BookCode", "图书编号");
        shown(K::Text, "BookName", "图书名称");
        shown(K::Text, "BookISBN", "ISBN");
        shown(K::Text, "BookAuthor", "作者");
        shown(K::Float, "BookPrice", "价格");
        shown(K::Text, "BookAppendix", "附件");
        shown(K::Text, "BookPublisher", "出版社");
    } else {
        hidden("JourId");
        shown(K::Text, "JourCode", "期刊编号");
        shown(K::Text, "JourName", "期刊名称");
        shown(K::Text, "JourISSN", "ISSN号");
        shown(K::Float, "JourPrice", "价格");
        shown(K::Text, "JourAppendix", "附件");
        shown(K::Text, "JourYearNo", "年度编号");
    }
    shown(K::DateTime, "ShldretDate", "应还日期");
    shown(K::DateTime, "RenewDate", "续借日期");
    shown(K::Text, "Renewman", "续借经手");
    shown(K::DateTime, "ReturnDate", "归还日期");
    shown(K::Text, "Returnman", "归还经手");
    set.AddField(K::Integer, QStringLiteral("Overdays"), -1, false, QStringLiteral("逾期天数"));
    shown(K::Integer, "OverdaysCalc", "逾期天数")->Calculated = true;
    shown(K::Float, "Overfund", "逾期罚款");
    hidden("OffId");
    shown(K::Text, "LoanState", book ? "图书状态" : "书刊状态", 20)->Calculated = true;
    TDataSet* ds = set.DataSet();
    auto at = [ds](const char* name) { return ds->FieldIndex(QString::fromLatin1(name)); };
    const TCalcColumns columns{at("Overdays"),    at("ReturnDate"),   at("OffId"),
                               at("ShldretDate"), at("OverdaysCalc"), at("LoanState")};
    ds->SetCalcHandler([columns](TDataSet& rows) { calculate(rows, columns); });
    FitDisplayWidths(*set.DataSet());
}

void FitDisplayWidths(TDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Field(i);
        const QString& name = f->FieldName();
        switch (f->Kind()) {
            case TFieldKind::DateTime:
                f->DisplayWidth = 10;
                break;
            case TFieldKind::Text:
                f->DisplayWidth = name.endsWith(QLatin1String("Name")) ||
                                          name.endsWith(QLatin1String("Publisher")) ||
                                          name == QLatin1String("Reason")
                                      ? 18
                                      : qBound(2, f->Size > 0 ? f->Size : 10, 10);
                break;
            default:
                f->DisplayWidth = 7;
        }
    }
}

QString Condition(const TLoanWhere& where, TItem item, TDatabase& db) {
    const bool book = item == TItem::Book;
    auto f = [&where](const char* name) { return where.FieldByName(QString::fromLatin1(name)); };
    auto flag = [&f](const char* name, const QString& whenTrue, const QString& whenFalse, TSqlWhere& w) {
        if (!f(name)->IsNull()) w.Fixed(f(name)->AsBoolean() ? whenTrue : whenFalse);
    };
    // Overdue as the loan rule counts it: whole days past the due date, today.
    const QDate today = QDate::currentDate();
    const QString due = QStringLiteral("l.ShldretDate");
    const QString overdue = loanrule::OverdueDaysSql(db, due, today);
    const QString isOverdue = loanrule::OverdueSql(db, due, today);
    TSqlWhere w(book ? QStringLiteral(" where (not (l.BookId is null)) ")
                     : QStringLiteral(" where (not (l.JourId is null)) "));
    w.Integer(QStringLiteral("%s and l.Id=%d"), f("Id"));
    w.Integer(QStringLiteral("%s and l.ReaderId=%d"), f("ReaderId"));
    flag("IsReturn", QStringLiteral("%s and not (l.ReturnDate is null)"),
         QStringLiteral("%s and l.ReturnDate is null"), w);
    flag("IsWriteoff", QStringLiteral("%s and not (w.LoanId is null)"),
         QStringLiteral("%s and w.LoanId is null"), w);
    if (!f("IsOver")->IsNull() && f("IsOver")->AsBoolean())
        w.Raw(QStringLiteral("%s and (l.ReturnDate is null) and (w.Id is null) and (%s)"), {isOverdue});
    w.Date(QStringLiteral("%s and l.LoanDate>=%s"), f("LoanDate1"));
    w.DateUntil(QStringLiteral("%s and l.LoanDate<%s"), f("LoanDate2"));
    if (!f("Overdays1")->IsNull())
        w.Raw(QStringLiteral("%s and (w.LoanId is null) and (l.ReturnDate is null) and %s>=%d"),
              {overdue, QString::number(int(f("Overdays1")->AsFloat()))});
    // Overdue by at most n whole days: still out, past due, and no more than n days past it.
    if (!f("Overdays2")->IsNull())
        w.Raw(QStringLiteral("%s and (w.LoanId is null) and (l.ReturnDate is null) and (%s) and %s<=%d"),
              {isOverdue, overdue, QString::number(int(f("Overdays2")->AsFloat()))});
    const double rate = loanrule::FineRate(book ? desk::TItemKind::Book : desk::TItemKind::Journal);
    if (!f("Overfund1")->IsNull())
        w.Raw(QStringLiteral("%s and %s*%f >= %f"),
              {overdue, SqlFloat(rate), SqlFloat(f("Overfund1")->AsFloat())});
    if (!f("Overfund2")->IsNull())
        w.Raw(QStringLiteral("%s and %s*%f <= %f"),
              {overdue, SqlFloat(rate), SqlFloat(f("Overfund2")->AsFloat())});
    if (book)
        w.Integer(QStringLiteral("%s and l.BookId=%d"), f("BookId"));
    else
        w.Integer(QStringLiteral("%s and l.JourId=%d"), f("JourId"));
    w.Date(QStringLiteral("%s and l.RenewDate>=%s"), f("RenewDate1"));
    w.DateUntil(QStringLiteral("%s and l.RenewDate<%s"), f("RenewDate2"));
    w.Date(QStringLiteral("%s and l.ShldretDate>=%s"), f("ShldretDate1"));
    w.DateUntil(QStringLiteral("%s and l.ShldretDate<%s"), f("ShldretDate2"));
    w.Date(QStringLiteral("%s and l.ReturnDate>=%s"), f("ReturnDate1"));
    w.DateUntil(QStringLiteral("%s and l.ReturnDate<%s"), f("ReturnDate2"));
    w.Text(QStringLiteral("%s and l.Loanman='%s'"), f("Loanman"));
    w.Text(QStringLiteral("%s and l.Renewman='%s'"), f("Renewman"));
    w.Text(QStringLiteral("%s and l.Returnman='%s'"), f("Returnman"));
    if (book) {
        w.Contains(QStringLiteral("b.Code"), f("BookCode"));
        w.Contains(QStringLiteral("b.Name"), f("BookName"));
        w.Contains(QStringLiteral("b.ISBN"), f("BookISBN"));
        w.Contains(QStringLiteral("b.Publisher"), f("BookPublisher"));
    } else {
        w.Contains(QStringLiteral("b.Code"), f("JourCode"));
        w.Contains(QStringLiteral("b.Name"), f("JourName"));
        w.Contains(QStringLiteral("b.ISSN"), f("JourISSN"));
        w.Text(QStringLiteral("%s and b.PubPeriod='%s'"), f("JourPeriod"));
    }
    w.Float(QStringLiteral("%s and b.Price >= %f"), f("BookPrice1"));
    w.Float(QStringLiteral("%s and b.Price <= %f"), f("BookPrice2"));
    w.Contains(QStringLiteral("r.Code"), f("ReaderCode"));
    w.Contains(QStringLiteral("r.Name"), f("ReaderName"));
    w.Integer(QStringLiteral("%s and r.KindId=%d"), f("ReaderKindId"));
    w.Contains(QStringLiteral("r.Dept"), f("ReaderDept"));
    // Lent, returned or renewed on the day, whatever time of day was stored with it.
    w.Day(
        QStringLiteral("%s and ((l.LoanDate>=%s and l.LoanDate<%s) or (l.ReturnDate>=%s and l.ReturnDate<%s) "
                       "or (l.RenewDate>=%s and l.RenewDate<%s))"),
        f("TodayBiz"));
    return w.Condition();
}

void SetOpenLoansOf(TLoanWhere* where, int readerId) {
    where->Reset();
    where->Set(QStringLiteral("ReaderId"), readerId);
    where->Set(QStringLiteral("IsReturn"), false);
    where->Set(QStringLiteral("IsWriteoff"), false);
}

void ReadLoanRow(const TDataSet& ds, RLoanRow* r) {
    auto f = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name)); };
    r->Id = f("Id")->AsInteger();
    r->LoanDate = desk::DateOf(f("LoanDate"));
    r->ReaderId = f("ReaderId")->AsInteger();
    r->ReaderCode = f("ReaderCode")->AsString();
    r->ReaderName = f("ReaderName")->AsString();
    r->ReaderSex = f("ReaderSex")->AsString();
    r->ReaderKindName = f("ReaderKindName")->AsString();
    r->ReaderDept = f("ReaderDept")->AsString();
    r->ReaderState = f("ReaderState")->AsString();
    r->ReaderTel = f("ReaderTel")->AsString();
    r->ReaderDeposit = desk::MoneyOf(f("ReaderDeposit"));
    r->ReaderAdddate = desk::DateOf(f("ReaderAdddate"));
    r->Loanman = f("Loanman")->AsString();
    r->RenewDate = desk::DateOf(f("RenewDate"));
    r->Renewman = f("Renewman")->AsString();
    r->ShldretDate = desk::DateOf(f("ShldretDate"));
    r->ReturnDate = desk::DateOf(f("ReturnDate"));
    r->Returnman = f("Returnman")->AsString();
    r->OverDays = f("Overdays")->AsInteger();
    r->Overfund = desk::MoneyOf(f("Overfund"));
    if (!f("OffId")->IsNull()) r->OffId = f("OffId")->AsInteger();
}

}  // namespace loanquery
