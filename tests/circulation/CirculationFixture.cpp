/*
 * Builds the rows the circulation tests work on with direct insert statements through gDatabase,
 * each taking its id from NewKey for its table. SettingsScope points the process-wide gKeyValue2
 * at its own settings object for the fixture's lifetime and stores the two fine rates there.
 * Reader goes through TReaderSet, while Book and Journal rebuild an item from its stored code plus
 * the fixed values AddBook and AddJournal use. Snapshot dumps every table a desk operation touches
 * into one text.
 */
#include "tests/circulation/CirculationFixture.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "holdings/readers/TReaderSet.h"
#include "holdings/readers/TReaderWhere.h"

namespace {

// The next free id of the named table, as NewKey reports it.
int next(const char* table) {
    return gDatabase->NewKey(QString::fromLatin1(table));
}

// An invalid date becomes a null parameter, so an empty QDate is stored as NULL.
QVariant date(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// Renders each row as its fields' display texts joined by '|', with NULL shown as null, and joins
// the rows by newlines; no rows give an empty text.
QString dump(const QString& sql) {
    TDataSet ds;
    gDatabase->Fetch(sql, {}, ds, false);
    QStringList lines;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i)
            cells << (ds.Field(i)->IsNull() ? QStringLiteral("null") : ds.Field(i)->DisplayText());
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

}  // namespace

// Keeps the current gKeyValue2 so the destructor can restore it, then stores 0.5 a day for books
// and 0.8 for journals.
CirculationFixture::SettingsScope::SettingsScope() : previous_(gKeyValue2) {
    gKeyValue2 = &settings_;
    SetRates(0.5, 0.8);
}

CirculationFixture::SettingsScope::~SettingsScope() {
    gKeyValue2 = previous_;
}

// A failed store ends the test process with qFatal, so no later fine check runs on rates that were
// never stored.
void CirculationFixture::SettingsScope::SetRates(double book, double journal) {
    if (!settings_.SetFloat(TKeyValue2::kBookFineRate, book) ||
        !settings_.SetFloat(TKeyValue2::kJourFineRate, journal))
        qFatal("the fine rates could not be stored");
}

// Books and journals get the same loan and renewal days with a limit of 5 each, and the name
// carries the id so tests can match the kind.
int CirculationFixture::AddKind(int days, int relet) {
    const int id = next("readerskind");
    gDatabase->ExecuteSql(
        QStringLiteral("insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                       "JourRelet)values(:Id, :Name, 5, :D1, :R1, 5, :D2, :R2)"),
        {DBParam("Id", id), DBParam("Name", QStringLiteral("类别%1").arg(id)), DBParam("D1", days),
         DBParam("R1", relet), DBParam("D2", days), DBParam("R2", relet)});
    return id;
}

// A new reader starts in state 1 with all three loan counters at 0, and Name and Ping are fixed
// prefixes plus the code.
int CirculationFixture::AddReader(const QString& code, int kindId, double deposit) {
    const int id = next("readers");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into readers(Id, Code, Name, Ping, KindId, StateId, Loaning, Loanall, Loanover, "
            "Deposit)values(:Id, :Code, :Name, :Ping, :KindId, 1, 0, 0, 0, :Deposit)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("读者") + code),
         DBParam("Ping", QStringLiteral("DZ") + code), DBParam("KindId", kindId),
         DBParam("Deposit", deposit)});
    return id;
}

// onShelf goes to QtyLib, and the loaned, written-off and times-loaned counts start at 0.
int CirculationFixture::AddBook(const QString& code, int onShelf, double price) {
    const int id = next("books");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into books(Id, Code, Name, ISBN, Author, Price, Publisher, QtyLib, QtyLoan, "
            "QtyOff, TimesLoan)values(:Id, :Code, :Name, :ISBN, '作者', :Price, '出版社', :Qty, 0, 0, 0)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("书") + code),
         DBParam("ISBN", QStringLiteral("978-") + code), DBParam("Price", price), DBParam("Qty", onShelf)});
    return id;
}

int CirculationFixture::AddJournal(const QString& code, int onShelf, double price) {
    const int id = next("journals");
    gDatabase->ExecuteSql(
        QStringLiteral("insert into journals(Id, Code, Name, ISSN, YearNo, Price, QtyLib, QtyLoan, QtyOff, "
                       "TimesLoan)values(:Id, :Code, :Name, :ISSN, '2026-1', :Price, :Qty, 0, 0, 0)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("刊") + code),
         DBParam("ISSN", QStringLiteral("1000-") + code), DBParam("Price", price), DBParam("Qty", onShelf)});
    return id;
}

// An empty optional id or invalid date is stored as NULL. The operator is fixed, and no counter of
// the reader or item moves.
int CirculationFixture::AddLoan(int readerId, std::optional<int> bookId, std::optional<int> jourId,
                                const QDate& loanDate, const QDate& due, const QDate& renewDate) {
    const int id = next("loans");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, "
            "RenewDate)values(:Id, :LoanDate, :ReaderId, :BookId, :JourId, 'desk0', :Due, :Renew)"),
        {DBParam("Id", id), DBParam("LoanDate", date(loanDate)), DBParam("ReaderId", readerId),
         DBParam("BookId", bookId ? QVariant(*bookId) : QVariant()),
         DBParam("JourId", jourId ? QVariant(*jourId) : QVariant()), DBParam("Due", date(due)),
         DBParam("Renew", date(renewDate))});
    return id;
}

// Searches TReaderSet by Id and returns its current record.
RReader CirculationFixture::Reader(int id) {
    TReaderSet set;
    set.Where()->Set(QStringLiteral("Id"), id);
    set.Search();
    return set.ReadCurrent();
}

// Only Code is read from the table; the other fields repeat AddBook's fixed values, so Price is 20
// whatever price the book was stored with.
RLoanItem CirculationFixture::Book(int id) {
    RLoanItem item;
    item.Id = id;
    item.Code = gDatabase->Value(QStringLiteral("select Code from books where Id=:Id"), {DBParam("Id", id)})
                    .toString();
    item.Name = QStringLiteral("书") + item.Code;
    item.Isbn = QStringLiteral("978-") + item.Code;
    item.Author = QStringLiteral("作者");
    item.Price = 20;
    return item;
}

// Only Code is read; the rest repeats AddJournal's fixed values, with Price 8 whatever was stored.
RLoanItem CirculationFixture::Journal(int id) {
    RLoanItem item;
    item.Id = id;
    item.Code =
        gDatabase->Value(QStringLiteral("select Code from journals where Id=:Id"), {DBParam("Id", id)})
            .toString();
    item.Name = QStringLiteral("刊") + item.Code;
    item.Isbn = QStringLiteral("1000-") + item.Code;
    item.YearNo = QStringLiteral("2026-1");
    item.Price = 8;
    return item;
}

// Each table is dumped in id order, with a "--" line between tables, so two snapshots are equal
// only when every listed row and column is unchanged.
QString CirculationFixture::Snapshot() {
    return QStringList{
        dump(QStringLiteral("select * from loans order by Id")),
        dump(QStringLiteral("select * from fines order by Id")),
        dump(QStringLiteral("select * from charges order by Id")),
        dump(QStringLiteral("select * from writeoffs order by Id")),
        dump(QStringLiteral("select Id, QtyLib, QtyLoan, QtyOff, TimesLoan from books order by Id")),
        dump(QStringLiteral("select Id, QtyLib, QtyLoan, QtyOff, TimesLoan from journals order by Id")),
        dump(QStringLiteral(
            "select Id, Loaning, Loanall, Loanover, Deposit, StateId from readers order by Id"))}
        .join(QStringLiteral("\n--\n"));
}

// Runs a query with one :Id parameter and returns its single value as an int; Float does the same
// as a double.
int CirculationFixture::Int(const QString& sql, int id) {
    return gDatabase->Value(sql, {DBParam("Id", id)}).toInt();
}

double CirculationFixture::Float(const QString& sql, int id) {
    return gDatabase->Value(sql, {DBParam("Id", id)}).toDouble();
}
