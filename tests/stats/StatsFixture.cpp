/*
 * Seeds the test database row by row with plain insert statements, so statistics tests start from
 * known data and rely on no other data set. Each Add method takes a fresh key for its table,
 * inserts one row and returns that key for later rows to refer to. An id of 0 passed for an
 * optional reference becomes SQL NULL. BuildLibrary calls the Add methods in dependency order:
 * kinds before readers, classes before books, and loans before write-offs and deletions. Rows
 * flattens a result set into text lines for comparison.
 */
#include "tests/stats/StatsFixture.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"

namespace {

// Asks the database for the next key of the named table, so the fixture never chooses ids itself.
int next(const char* table) {
    return gDatabase->NewKey(QString::fromLatin1(table));
}

// Maps the fixture's convention that 0 means none to SQL NULL: orNull(0) gives a null QVariant and
// orNull(7) gives 7.
QVariant orNull(int id) {
    return id ? QVariant(id) : QVariant();
}

}  // namespace

int StatsFixture::AddKind(const QString& name) {
    const int id = next("readerskind");
    gDatabase->ExecuteSql(QStringLiteral("insert into readerskind(Id, Name)values(:Id, :Name)"),
                          {DBParam("Id", id), DBParam("Name", name)});
    return id;
}

// Every reader gets StateId 1 and a name made of a fixed prefix plus the code, so R1 is named
// 读者R1. dept is bound exactly as given, so an empty string and a null remain different values in
// the table.
int StatsFixture::AddReader(const QString& code, int kindId, const QVariant& dept, double deposit,
                            const QVariant& added) {
    const int id = next("readers");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into readers(Id, Code, Name, KindId, Dept, StateId, Deposit, Adddate)values(:Id, "
            ":Code, :Name, :KindId, :Dept, 1, :Deposit, :Adddate)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("读者") + code),
         DBParam("KindId", orNull(kindId)), DBParam("Dept", dept), DBParam("Deposit", deposit),
         DBParam("Adddate", added)});
    return id;
}

// parentId is bound as given rather than through orNull, so a top-level class gets PrtId 0, not
// NULL. order fills SlfId.
int StatsFixture::AddClass(const QString& code, const QString& mark, const QString& name, int parentId,
                           int order) {
    const int id = next("catalogs");
    gDatabase->ExecuteSql(
        QStringLiteral("insert into catalogs(Id, Code, Mark, Name, PrtId, SlfId)values(:Id, :Code, :Mark, "
                       ":Name, :PrtId, :SlfId)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Mark", mark), DBParam("Name", name),
         DBParam("PrtId", parentId), DBParam("SlfId", order)});
    return id;
}

// onShelf and out fill QtyLib and QtyLoan, while QtyOff and TimesLoan always start at 0. The ISBN
// is derived from the code, so B1 gets 978-B1.
int StatsFixture::AddBook(const QString& code, int cataId, const QVariant& location, int onShelf, int out,
                          double price, const QVariant& added) {
    const int id = next("books");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into books(Id, Code, Name, ISBN, CataId, Location, Price, QtyLib, QtyLoan, QtyOff, "
            "TimesLoan, Getdate)values(:Id, :Code, :Name, :ISBN, :CataId, :Location, :Price, :Lib, "
            ":Loan, 0, 0, :Getdate)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("书") + code),
         DBParam("ISBN", QStringLiteral("978-") + code), DBParam("CataId", orNull(cataId)),
         DBParam("Location", location), DBParam("Price", price), DBParam("Lib", onShelf),
         DBParam("Loan", out), DBParam("Getdate", added)});
    return id;
}

// Unlike AddBook, this takes no count of copies out: QtyLoan, QtyOff and TimesLoan are all fixed
// at 0. The ISSN is 1000- followed by the code.
int StatsFixture::AddJournal(const QString& code, int cataId, const QVariant& location, int onShelf,
                             double price, const QVariant& added) {
    const int id = next("journals");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into journals(Id, Code, Name, ISSN, CataId, Location, Price, QtyLib, QtyLoan, "
            "QtyOff, TimesLoan, Getdate)values(:Id, :Code, :Name, :ISSN, :CataId, :Location, :Price, "
            ":Lib, 0, 0, 0, :Getdate)"),
        {DBParam("Id", id), DBParam("Code", code), DBParam("Name", QStringLiteral("刊") + code),
         DBParam("ISSN", QStringLiteral("1000-") + code), DBParam("CataId", orNull(cataId)),
         DBParam("Location", location), DBParam("Price", price), DBParam("Lib", onShelf),
         DBParam("Getdate", added)});
    return id;
}

// Pass either a book or a journal and 0 for the other, which then becomes NULL. The loan is
// recorded as made by sa, the operator the fixture logs in. Returned and renewed default to NULL.
int StatsFixture::AddLoan(int readerId, int bookId, int jourId, const QDateTime& loanDate,
                          const QDateTime& due, const QVariant& returned, const QVariant& renewed) {
    const int id = next("loans");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into loans(Id, LoanDate, ReaderId, BookId, JourId, Loanman, ShldretDate, RenewDate, "
            "ReturnDate)values(:Id, :LoanDate, :ReaderId, :BookId, :JourId, 'sa', :Due, :Renew, "
            ":Return)"),
        {DBParam("Id", id), DBParam("LoanDate", loanDate), DBParam("ReaderId", readerId),
         DBParam("BookId", orNull(bookId)), DBParam("JourId", orNull(jourId)), DBParam("Due", due),
         DBParam("Renew", renewed), DBParam("Return", returned)});
    return id;
}

// loanId is bound as given, so 0 stays 0 rather than NULL. The reason and the operator are fixed.
int StatsFixture::AddWriteoff(int loanId, int bookId, int jourId, const QDateTime& when) {
    const int id = next("writeoffs");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into writeoffs(Id, Offdate, Offman, BookId, JourId, LoanId, Reason)values(:Id, "
            ":Offdate, 'sa', :BookId, :JourId, :LoanId, '丢失')"),
        {DBParam("Id", id), DBParam("Offdate", when), DBParam("BookId", orNull(bookId)),
         DBParam("JourId", orNull(jourId)), DBParam("LoanId", loanId)});
    return id;
}

// Every fine carries the same amount of 1.5 and payment type 3; only the loan and the date vary.
int StatsFixture::AddFine(int loanId, const QDateTime& when) {
    const int id = next("fines");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into fines(Id, LoanId, Finedate, Fineman, Finefund, PaytypeId)values(:Id, :LoanId, "
            ":Finedate, 'sa', 1.5, 3)"),
        {DBParam("Id", id), DBParam("LoanId", loanId), DBParam("Finedate", when)});
    return id;
}

// Every charge is a fixed 50, made by sa.
int StatsFixture::AddCharge(int readerId, const QDateTime& when) {
    const int id = next("charges");
    gDatabase->ExecuteSql(
        QStringLiteral(
            "insert into charges(Id, Chardate, Charfund, ReaderId, Charman)values(:Id, :Chardate, 50, "
            ":ReaderId, 'sa')"),
        {DBParam("Id", id), DBParam("Chardate", when), DBParam("ReaderId", readerId)});
    return id;
}

// A table name cannot be a bound parameter, so it is formatted into the statement text, while Id
// is bound.
void StatsFixture::Delete(const QString& table, int id) {
    gDatabase->ExecuteSql(QStringLiteral("delete from %1 where Id=:Id").arg(table), {DBParam("Id", id)});
}

// Each row targets one edge of the rankings. Two kinds share a name, so grouping must go by id. R3
// has an empty department, R4 has a null one and no kind, and R6 has no loans. For March books
// this yields B2 with 3 loans (the 10th, the 15th and 22:30 on the 31st), B1 with 2 (Feb 28 and
// Apr 1 fall outside), and B3 with 1.
StatsFixture::Library StatsFixture::BuildLibrary() {
    Library l;
    l.student1 = AddKind(QStringLiteral("学生"));
    l.student2 = AddKind(QStringLiteral("学生"));
    l.teacher = AddKind(QStringLiteral("教师"));
    const QString math = QStringLiteral("数学系");
    l.r1 = AddReader("R1", l.student1, math, 10);
    l.r2 = AddReader("R2", l.student2, math, 20);
    l.r3 = AddReader("R3", l.teacher, QString(""), 30);
    l.r4 = AddReader("R4", 0, QVariant(), 40);
    l.r5 = AddReader("R5", l.teacher, QStringLiteral("物理系"), 50);
    l.r6 = AddReader("R6", l.teacher, QStringLiteral("外语系"), 60);
    // Three nested classes with codes 1., 1.3. and 1.3.2., with B1 filed in the deepest;
    // literature is a separate top-level class.
    l.philosophy = AddClass("1.", "A", "哲学", 0, 901);
    const int deeper = AddClass("1.3.", "A3", "逻辑", l.philosophy, 902);
    const int deepest = AddClass("1.3.2.", "A32", "数理逻辑", deeper, 903);
    l.literature = AddClass("2.", "B", "文学", 0, 904);
    const QString ground = QStringLiteral("一楼");
    // B2 has an empty location, while B3 has a null location and no class.
    l.b1 = AddBook("B1", deepest, ground, 2, 1, 10);
    l.b2 = AddBook("B2", l.literature, QString(""), 2, 0, 20);
    l.b3 = AddBook("B3", 0, QVariant(), 1, 0, 5);
    l.b4 = AddBook("B4", l.literature, ground, 1, 0, 8);
    l.j1 = AddJournal("J1", l.philosophy, ground, 3, 6);
    l.j2 = AddJournal("J2", 0, QVariant(), 1, 4);

    const QDateTime due = At(2026, 5, 1);
    AddLoan(l.r1, l.b1, 0, At(2026, 3, 1), due);                                // first day of March
    AddLoan(l.r1, l.b1, 0, At(2026, 3, 31), due);                               // last day
    AddLoan(l.r2, l.b1, 0, At(2026, 4, 1), due);                                // the day after
    AddLoan(l.r1, l.b1, 0, At(2026, 2, 28), due);                               // the day before
    AddLoan(l.r2, l.b2, 0, At(2026, 3, 15), due, At(2026, 3, 20));              // returned
    AddLoan(l.r3, l.b2, 0, At(2026, 3, 10), due, QVariant(), At(2026, 3, 25));  // renewed
    AddLoan(l.r3, l.b2, 0, At(2026, 3, 31, 22, 30), due);                       // late on the last evening
    const int lost = AddLoan(l.r4, l.b3, 0, At(2026, 3, 20), due);
    AddWriteoff(lost, l.b3, 0, At(2026, 3, 22));  // written off
    AddLoan(l.r5, l.b4, 0, At(2026, 3, 5), due);
    // These deletions come after the loan is inserted, so that loan is left pointing at a book and
    // a reader that no longer exist.
    Delete("books", l.b4);
    Delete("readers", l.r5);
    // This is the only journal loan; J2 has none.
    AddLoan(l.r1, 0, l.j1, At(2026, 3, 2), due);
    return l;
}

// Produces one line per record, in record order, joining the named fields with | and writing null
// cells as null; a record with Code B1 and CountQty 4 becomes B1|4. An empty data set gives an
// empty list.
QStringList StatsFixture::Rows(TDataSet* rows, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < rows->RecordCount(); ++r) {
        QStringList cells;
        for (const QString& name : fields) {
            const int f = rows->FieldIndex(name);
            cells << (rows->CellIsNull(r, f) ? QStringLiteral("null") : rows->CellText(r, f));
        }
        out << cells.join(u'|');
    }
    return out;
}
