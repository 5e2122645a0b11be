/*
 * Maps the readers table, joined to reader kinds and states, onto a record set, and holds the
 * static database operations on a reader. The constructor registers one field per column and keeps
 * each pointer so that ReadCurrent and WriteCurrent can copy between the current row and an
 * RReader. The search statement is a fixed select followed by the condition of the owned
 * TReaderWhere. The static methods take a TDatabase that defaults to the global one, run
 * parameterised statements, and mostly judge success by exactly one affected row. Remove and TopUp
 * open a TTransaction; AddDeposit reads and then writes, relying on a surrounding transaction.
 */
#include "holdings/readers/TReaderSet.h"

#include <optional>

#include "admin/TPasswordHash.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TInputRules.h"
#include "holdings/readers/TReaderWhere.h"
#include "holdings/readers/TReadersPhotoSet.h"

namespace {

// An empty optional becomes a null QVariant, so the column is written as NULL instead of 0.
QVariant optionalValue(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

}  // namespace

// where_ is created with this set as its owner, and Search and SearchSql read it.
TReaderSet::TReaderSet(QObject* owner) : TRecordSet(owner), where_(new TReaderWhere(this)) {
    // Text columns default to size 50; only StateName is narrowed to 10. Integer columns that are
    // not shown are added with size -1, false and no caption.
    auto text = [this](const char* name, const char* caption, int size = 50) {
        return AddField(TFieldKind::Text, QString::fromLatin1(name), size, true, QString::fromUtf8(caption));
    };
    auto hiddenInt = [this](const char* name) {
        return AddField(TFieldKind::Integer, QString::fromLatin1(name), -1, false);
    };
    id_ = hiddenInt("Id");
    code_ = text("Code", "读者编号");
    name_ = text("Name", "姓名");
    ping_ = text("Ping", "姓名首拼");
    sex_ = text("Sex", "性别");
    kindId_ = hiddenInt("KindId");
    kindName_ = text("KindName", "读者类别");
    tel_ = text("Tel", "联系电话");
    dept_ = text("Dept", "部门");
    adddate_ =
        AddField(TFieldKind::DateTime, QStringLiteral("Adddate"), -1, true, QStringLiteral("登记日期"));
    address_ = text("Address", "联系地址");
    idCode_ = text("IDCode", "身份证号");
    notes_ = text("Notes", "备注");
    bookTop_ = hiddenInt("BookTop");
    bookDays_ = hiddenInt("BookDays");
    bookRelet_ = hiddenInt("BookRelet");
    jourTop_ = hiddenInt("JourTop");
    jourDays_ = hiddenInt("JourDays");
    jourRelet_ = hiddenInt("JourRelet");
    stateName_ = text("StateName", "状态", 10);
    deposit_ = AddField(TFieldKind::Float, QStringLiteral("Deposit"), -1, true, QStringLiteral("剩余押金"));
    loaning_ = hiddenInt("Loaning");
    loanall_ = hiddenInt("Loanall");
    loanover_ = hiddenInt("Loanover");
}

TReaderSet::~TReaderSet() = default;

TDatabase& TReaderSet::defaultDb() {
    return *gDatabase;
}

QString TReaderSet::SearchSql() const {
    // The left joins keep readers that have no kind or state, with KindName, the limits and
    // StateName null. Condition is appended right after the joins, and no WHERE is added here.
    return QStringLiteral(
               "select r.*, k.Name as KindName, k.BookTop, k.BookDays, k.BookRelet, k.JourTop, k.JourDays, "
               "k.JourRelet, t.Name as StateName  from ((readers r left join readerskind k on k.Id=r.KindId) "
               " "
               "left join readerstate t on t.Id=r.StateId) ") +
           where_->Condition();
}

void TReaderSet::Search() {
    OpenSql(SearchSql());
}

bool TReaderSet::FindByCodeOrPing(const QString& text, RReader* reader, TDatabase& db) {
    // The text is trimmed, and blank text returns false without a query. Code is tried before
    // Ping. For example, if no code is "ZS" and two readers have the initials ZS, the result is
    // false.
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return false;
    TReaderSet readers;
    readers.SetDatabase(&db);
    for (const char* criterion : {"Code", "Ping"}) {
        // The criteria are reset on each pass so that the Code criterion is not still set while
        // Ping is tried.
        readers.Where()->Reset();
        readers.Where()->Set(QString::fromLatin1(criterion), typed);
        readers.Search();
        // Zero matches or several matches both move on to the next criterion, and then to false.
        if (readers.DataSet()->RecordCount() == 1) {
            readers.DataSet()->First();
            *reader = readers.ReadCurrent();
            return true;
        }
    }
    return false;
}

// KindId, Adddate and Deposit are set only when their columns are non-null, so those RReader
// members keep their defaults for null columns.
RReader TReaderSet::ReadCurrent() const {
    RReader r;
    r.Id = id_->AsInteger();
    r.Code = code_->AsString();
    r.Name = name_->AsString();
    r.Ping = ping_->AsString();
    r.Sex = sex_->AsString();
    if (!kindId_->IsNull()) r.KindId = kindId_->AsInteger();
    r.KindName = kindName_->AsString();
    r.Tel = tel_->AsString();
    r.Dept = dept_->AsString();
    if (!adddate_->IsNull()) r.Adddate = adddate_->AsDateTime();
    r.Address = address_->AsString();
    r.IdCode = idCode_->AsString();
    r.Notes = notes_->AsString();
    r.BookTop = bookTop_->AsInteger();
    r.BookDays = bookDays_->AsInteger();
    r.BookRelet = bookRelet_->AsInteger();
    r.JourTop = jourTop_->AsInteger();
    r.JourDays = jourDays_->AsInteger();
    r.JourRelet = jourRelet_->AsInteger();
    r.StateName = stateName_->AsString();
    if (!deposit_->IsNull()) r.Deposit = deposit_->AsFloat();
    r.Loaning = loaning_->AsInteger();
    r.Loanall = loanall_->AsInteger();
    r.Loanover = loanover_->AsInteger();
    return r;
}

// The three loan counters are not written, so the row keeps whatever counter values it already
// had.
void TReaderSet::WriteCurrent(const RReader& r) {
    id_->SetValue(r.Id);
    code_->SetValue(r.Code);
    name_->SetValue(r.Name);
    ping_->SetValue(r.Ping);
    sex_->SetValue(r.Sex);
    kindId_->SetValue(optionalValue(r.KindId));
    kindName_->SetValue(r.KindName);
    tel_->SetValue(r.Tel);
    dept_->SetValue(r.Dept);
    // An invalid date, such as a default QDateTime, is written as null.
    adddate_->SetValue(r.Adddate.isValid() ? QVariant(r.Adddate) : QVariant());
    address_->SetValue(r.Address);
    idCode_->SetValue(r.IdCode);
    notes_->SetValue(r.Notes);
    bookTop_->SetValue(r.BookTop);
    bookDays_->SetValue(r.BookDays);
    bookRelet_->SetValue(r.BookRelet);
    jourTop_->SetValue(r.JourTop);
    jourDays_->SetValue(r.JourDays);
    jourRelet_->SetValue(r.JourRelet);
    stateName_->SetValue(r.StateName);
    deposit_->SetValue(r.Deposit ? QVariant(*r.Deposit) : QVariant());
}

bool TReaderSet::Save(RReader& r, TDatabase& db) {
    // CleanTexts takes pointers into r and edits its strings in place. It runs before the
    // parameters are built so that the cleaned values are the ones saved.
    inputrules::CleanTexts(QStringLiteral("readers"),
                           {{QStringLiteral("Code"), &r.Code, QStringLiteral("读者编号"), true},
                            {QStringLiteral("Name"), &r.Name, QStringLiteral("姓名")},
                            {QStringLiteral("Ping"), &r.Ping, QStringLiteral("姓名首拼"), true},
                            {QStringLiteral("Sex"), &r.Sex, QStringLiteral("性别")},
                            {QStringLiteral("Tel"), &r.Tel, QStringLiteral("联系电话")},
                            {QStringLiteral("Dept"), &r.Dept, QStringLiteral("部门")},
                            {QStringLiteral("Address"), &r.Address, QStringLiteral("地址")},
                            {QStringLiteral("IDCode"), &r.IdCode, QStringLiteral("身份证号"), true},
                            {QStringLiteral("Notes"), &r.Notes, QStringLiteral("备注")}});
    // Neither statement's :Id is among the listed parameters; it is passed through &r.Id. A new
    // row is inserted with StateId 1 and all three counters at 0, while an update leaves StateId
    // and the counters untouched.
    return db.SaveKeyed(
        QStringLiteral("readers"),
        QStringLiteral(
            "update readers set Code=:Code, Name=:Name, Ping=:Ping, Sex=:Sex, KindId=:KindId, Tel=:Tel, "
            "Dept=:Dept, Adddate=:Adddate, Address=:Address, IDCode=:IDCode, Notes=:Notes where Id=:Id"),
        QStringLiteral(
            "insert into readers(Code, Name, Ping, Sex, KindId, Tel, Dept, Adddate, Address, IDCode, "
            "Notes, Id, StateId, Loaning, Loanall, Loanover)values(:Code,:Name,:Ping,:Sex,:KindId,:Tel,"
            ":Dept,:Adddate,:Address,:IDCode,:Notes,:Id, 1, 0, 0, 0)"),
        {DBParam(QStringLiteral("Code"), r.Code), DBParam(QStringLiteral("Name"), r.Name),
         DBParam(QStringLiteral("Ping"), r.Ping), DBParam(QStringLiteral("Sex"), r.Sex),
         DBParam(QStringLiteral("KindId"), optionalValue(r.KindId)), DBParam(QStringLiteral("Tel"), r.Tel),
         DBParam(QStringLiteral("Dept"), r.Dept),
         DBParam(QStringLiteral("Adddate"), r.Adddate.isValid() ? QVariant(r.Adddate) : QVariant()),
         DBParam(QStringLiteral("Address"), r.Address), DBParam(QStringLiteral("IDCode"), r.IdCode),
         DBParam(QStringLiteral("Notes"), r.Notes)},
        &r.Id);
}

bool TReaderSet::Remove(int id, TDatabase& db) {
    const TDBParameters reader{DBParam(QStringLiteral("Id"), id)};
    TTransaction transaction(db);
    // Success means exactly one reader row was deleted.
    const bool removed = db.ExecuteSql(QStringLiteral("delete from readers where Id=:Id"), reader) == 1;
    // The photo is deleted and the transaction committed even when no reader row matched, so the
    // return value reports only the reader row.
    TReadersPhotoSet::DeletePhoto(db, id);
    transaction.Commit();
    return removed;
}

bool TReaderSet::SetPin(int id, const QString& pin, TDatabase& db) {
    // An empty PIN stores NULL. Any other PIN stores its hash, never the text itself.
    const QVariant stored = pin.isEmpty() ? QVariant() : QVariant(TPasswordHash::Hash(pin));
    return db.ExecuteSql(QStringLiteral("update readers set Pin=:Pin where Id=:Id"),
                         {DBParam(QStringLiteral("Pin"), stored), DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TReaderSet::HasPin(int id, TDatabase& db) {
    // A NULL column becomes an empty string, so only a stored hash counts as having a PIN.
    return TPasswordHash::IsHash(
        db.Value(QStringLiteral("select Pin from readers where Id=:Id"), {DBParam(QStringLiteral("Id"), id)})
            .toString());
}

int TReaderSet::CheckPin(const QString& code, const QString& pin, TDatabase& db) {
    TDataSet row;
    // An empty code skips the query, which leaves row empty and sends the check down the
    // unknown-code path.
    if (!code.isEmpty())
        db.Fetch(QStringLiteral("select Id, Pin from readers where Code=:Code"),
                 {DBParam(QStringLiteral("Code"), code)}, row, false);
    // Only a stored hash can match (never a text kept in clear), and an unknown code costs the same
    // hashing as a known one, so the answer's time does not tell which codes exist.
    static const QString unknown = TPasswordHash::Hash(QStringLiteral("-"));
    // A code shared by several rows is treated like an unknown code.
    const bool one = row.RecordCount() == 1;
    const QString stored = one ? row.Field(1)->AsString() : QString();
    const bool hashed = TPasswordHash::IsHash(stored);
    const bool match = TPasswordHash::Verify(hashed ? stored : unknown, pin);
    // An empty PIN gives 0 even if it were to verify against the stored hash.
    return one && hashed && match && !pin.isEmpty() ? row.Field(0)->AsInteger() : 0;
}

bool TReaderSet::ChangeState(int id, int op, QString* message, TDatabase& db) {
    const char* sql = nullptr;
    // StateId 1 is normal, 2 is lost and 3 is suspended, as the statements below set them. The
    // message is assigned before the update so it is ready whenever the result is false.
    switch (op) {
        case opReportLoss:
            sql = "update readers set StateId=2 where Id=:Id";
            *message = QStringLiteral("\r\n挂失操作失败, 没有找到该读者资料或刷新重试!");
            break;
        case opCancelLoss:
            // Cancelling a loss changes only a reader in state 2; any other state updates no row
            // and returns false.
            sql = "update readers set StateId=1 where Id=:Id and StateId=2";
            *message = QStringLiteral("\r\n解除挂失失败, 没有找到读者资料或不在挂失状态!");
            break;
        case opSuspend:
            sql = "update readers set StateId=3 where Id=:Id";
            *message = QStringLiteral("\r\n停用操作失败, 没有找到该读者资料或刷新重试!");
            break;
        case opEnable:
            // Enabling changes only a reader in state 3. Reporting a loss and suspending apply
            // from any state.
            sql = "update readers set StateId=1 where Id=:Id and StateId=3";
            *message = QStringLiteral("\r\n启用操作失败, 没有找到读者资料或者不在停用状态!");
            break;
        default:
            *message = QStringLiteral("\r\n无效的状态操作口令");
            return false;
    }
    return db.ExecuteSql(QString::fromLatin1(sql), {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TReaderSet::AddDeposit(int id, const std::optional<double>& amount, double* balance, TDatabase& db) {
    const TDBParameters key{DBParam(QStringLiteral("Id"), id)};
    const QVariant stored = db.Value(QStringLiteral("select Deposit from readers where Id=:Id"), key);
    *balance = (stored.isNull() ? 0.0 : stored.toDouble()) + amount.value_or(0.0);
    return db.ExecuteSql(QStringLiteral("update readers set Deposit=:Deposit where Id=:Id"),
                         {DBParam(QStringLiteral("Deposit"), *balance), DBParam(QStringLiteral("Id"), id)}) ==
           1;
}

bool TReaderSet::TopUp(int id, double amount, const QDate& day, const QString& man, double* balance,
                       TDatabase& db, int* chargeId) {
    TTransaction transaction(db);
    // The charges key is drawn before the insert so that the same key can be reported through
    // chargeId.
    const int key = db.NewKey(QStringLiteral("charges"));
    if (db.ExecuteSql(
            QStringLiteral("insert into charges(Chardate, Charfund, ReaderId, Charman, Id)values(:Chardate, "
                           ":Charfund, :ReaderId, :Charman, :Id)"),
            {DBParam(QStringLiteral("Chardate"), day.isValid() ? QVariant(day) : QVariant()),
             DBParam(QStringLiteral("Charfund"), amount), DBParam(QStringLiteral("ReaderId"), id),
             DBParam(QStringLiteral("Charman"), man), DBParam(QStringLiteral("Id"), key)}) != 1)
        return false;
    // A reader deleted meanwhile: the balance update touches no row and nothing is kept.
    if (!AddDeposit(id, amount, balance, db)) return false;
    transaction.Commit();
    // chargeId is filled only after Commit, so a failed top-up leaves it untouched.
    if (chargeId) *chargeId = key;
    return true;
}

bool TReaderSet::NoteLoan(int id, TDatabase& db) {
    // One loan raises both the current count and the running total.
    return db.ExecuteSql(
               QStringLiteral("update readers set Loaning=Loaning+1, Loanall=Loanall+1 where Id=:Id"),
               {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TReaderSet::NoteReturn(int id, bool late, TDatabase& db) {
    return db.ExecuteSql(
               late ? QStringLiteral("update readers set Loaning=Loaning-1, Loanover=Loanover+1 where Id=:Id")
                    : QStringLiteral("update readers set Loaning=Loaning-1 where Id=:Id"),
               {DBParam(QStringLiteral("Id"), id)}) == 1;
}

bool TReaderSet::NoteWriteoff(int id, bool apply, TDatabase& db) {
    // Applying a write-off moves one loan from Loaning to Loanover, and undoing it moves it back,
    // so calling once with true and once with false leaves both counters as they were.
    return db.ExecuteSql(
               apply
                   ? QStringLiteral("update readers set Loaning=Loaning-1, Loanover=Loanover+1 where Id=:Id")
                   : QStringLiteral("update readers set Loaning=Loaning+1, Loanover=Loanover-1 where Id=:Id"),
               {DBParam(QStringLiteral("Id"), id)}) == 1;
}

void TReaderSet::CountOpenLoans(int id, int* books, int* journals, TDatabase& db) {
    TDataSet ds;
    // count(column) skips NULLs, so a loan counts as a book when BookId is set and as a journal
    // when JourId is set. Loans that have a writeoffs row are excluded.
    db.Fetch(
        QStringLiteral("select count(l.BookId), count(l.JourId) from loans l where l.ReaderId=:Id and "
                       "l.ReturnDate is null and not exists (select 1 from writeoffs w where w.LoanId=l.Id)"),
        {DBParam(QStringLiteral("Id"), id)}, ds, false);
    *books = ds.IsEmpty() ? 0 : ds.Field(0)->AsInteger();
    *journals = ds.IsEmpty() ? 0 : ds.Field(1)->AsInteger();
}
