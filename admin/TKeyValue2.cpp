#include "admin/TKeyValue2.h"

#include "core/TDatabase.h"
#include "core/TDbError.h"

TKeyValue2* gKeyValue2 = nullptr;

namespace {

// Creates the setting's row unless it exists: two workstations creating it at once both succeed.
const char* const kInsertMissing = "insert into keyvalue(KeyId) values (:KeyId) on conflict do nothing";

}  // namespace

TKeyValue2::TKeyValue2(QObject* owner) : TRecordSet(owner) {
    AddField(TFieldKind::Integer, QStringLiteral("KeyId"));
    AddField(TFieldKind::Integer, QStringLiteral("Vint"));
    AddField(TFieldKind::Memo, QStringLiteral("Vstr"));
    AddField(TFieldKind::Float, QStringLiteral("Vfloat"));
    AddField(TFieldKind::Boolean, QStringLiteral("Vbool"));
}

TKeyValue2::~TKeyValue2() = default;

bool TKeyValue2::locate(int number) {
    if (DataSet()->Active() && read_.isValid() && read_.elapsed() >= MaxAgeMs) Close();
    if (!DataSet()->Active()) {
        OpenSql(QStringLiteral("select * from keyvalue"));
        read_.start();
    }
    // A failed open has shown its message; asking the closed set stops the caller.
    DataSet()->RecordCount();
    return DataSet()->Locate(QStringLiteral("KeyId"), number);
}

bool TKeyValue2::find(int number) {
    if (locate(number)) return true;
    // Not among the local rows: stored since they were read (at another workstation, or through
    // another settings object), or never stored. Read the table again, as creating the row did.
    Close();
    return locate(number);
}

void TKeyValue2::Seek(int number) {
    if (locate(number)) return;
    Close();
    Database().ExecuteSqlCommand(QString::fromLatin1(kInsertMissing),
                                 {DBParam(QStringLiteral("KeyId"), number)});
    // The row was just inserted, so the reopened table holds it; anything else is a broken table
    // and must not loop.
    if (!locate(number))
        throw TDbError(TDbError::Kind::Statement, QStringLiteral("系统参数 %1 无法读取.").arg(number));
}

// A setting never stored reads as its row would when just created (every value column null) and
// is not written: a role that may only read the settings (the web catalogue's) can ask it too.
double TKeyValue2::GetFloat(int number) {
    return find(number) ? FieldByName(QStringLiteral("Vfloat"))->AsFloat() : 0.0;
}

bool TKeyValue2::GetBool(int number) {
    return find(number) && FieldByName(QStringLiteral("Vbool"))->AsBoolean();
}

int TKeyValue2::GetInt(int number) {
    return find(number) ? FieldByName(QStringLiteral("Vint"))->AsInteger() : 0;
}

QString TKeyValue2::GetText(int number) {
    return find(number) ? FieldByName(QStringLiteral("Vstr"))->AsString() : QString();
}

bool TKeyValue2::SetInt(int number, int value) {
    Seek(number);
    return WriteSetting(number, FieldByName(QStringLiteral("Vstr"))->AsString(), value,
                        FieldByName(QStringLiteral("Vfloat"))->AsFloat(),
                        FieldByName(QStringLiteral("Vbool"))->AsBoolean());
}

bool TKeyValue2::SetText(int number, const QString& value) {
    Seek(number);
    return WriteSetting(number, value, FieldByName(QStringLiteral("Vint"))->AsInteger(),
                        FieldByName(QStringLiteral("Vfloat"))->AsFloat(),
                        FieldByName(QStringLiteral("Vbool"))->AsBoolean());
}

bool TKeyValue2::SetFloat(int number, double value) {
    Seek(number);
    // Settings 0 and 1 hold a fine rate and a prompt switch in the same row: keep the others.
    return WriteSetting(number, FieldByName(QStringLiteral("Vstr"))->AsString(),
                        FieldByName(QStringLiteral("Vint"))->AsInteger(), value,
                        FieldByName(QStringLiteral("Vbool"))->AsBoolean());
}

bool TKeyValue2::SetBool(int number, bool value) {
    Seek(number);
    return WriteSetting(number, FieldByName(QStringLiteral("Vstr"))->AsString(),
                        FieldByName(QStringLiteral("Vint"))->AsInteger(),
                        FieldByName(QStringLiteral("Vfloat"))->AsFloat(), value);
}

void TKeyValue2::Remove(int number) {
    Database().ExecuteSql(QStringLiteral("delete from keyvalue where KeyId=:KeyId"),
                          {DBParam(QStringLiteral("KeyId"), number)});
    Close();
}

bool TKeyValue2::WriteSetting(int number, const QString& text, int integer, double value, bool flag) {
    const TDBParameters params = {
        DBParam(QStringLiteral("Vstr"), text), DBParam(QStringLiteral("Vint"), integer),
        DBParam(QStringLiteral("Vfloat"), value), DBParam(QStringLiteral("Vbool"), flag),
        DBParam(QStringLiteral("KeyId"), number)};
    // The row is made sure of first, so that the update cannot miss it even when another
    // workstation creates it meanwhile.
    Database().ExecuteSql(QString::fromLatin1(kInsertMissing), {DBParam(QStringLiteral("KeyId"), number)});
    const qint64 rows = Database().ExecuteSql(
        QStringLiteral(
            "update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
        params);
    if (rows != 1) return false;
    // Mirror the stored values in the setting's own local row (which need not be the current one
    // when WriteSetting is called directly); without one, the next read loads the table again.
    if (DataSet()->Active() && DataSet()->Locate(QStringLiteral("KeyId"), number)) {
        DataSet()->Edit();
        FieldByName(QStringLiteral("Vstr"))->SetValue(text);
        FieldByName(QStringLiteral("Vint"))->SetValue(integer);
        FieldByName(QStringLiteral("Vfloat"))->SetValue(value);
        FieldByName(QStringLiteral("Vbool"))->SetValue(flag);
        DataSet()->Post();
    } else {
        Close();
    }
    return true;
}
