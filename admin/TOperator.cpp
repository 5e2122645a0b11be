/*
 * Checks the logged-in operator's rights, reads and updates one operator's row, and keeps an
 * operator's desktop layout. Rights are matched as ",number," inside the Rights text that
 * RightsText builds. The free HasRight and CheckRight work on gOperator and refuse every right
 * while it is null.
 */
#include "admin/TOperator.h"

#include "admin/TOperatorSet.h"
#include "admin/TPasswordHash.h"
#include "core/TAbort.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TMessages.h"

TOperator* gOperator = nullptr;

bool TOperator::HasRight(int number) const {
    // The login name "sa" passes every check whatever its Rights text holds.
    if (LoginId == QLatin1String("sa")) return true;
    // The commas on both sides keep one number from matching inside another. With Rights
    // ",10002,,10004,", asking for 1000 searches ",1000," and fails.
    return Rights.contains(u',' + QString::number(number) + u',');
}

bool TOperator::CheckRight(int number, bool stop) const {
    if (HasRight(number)) return true;
    // CheckRight and the free CheckRight show the same text, so a refused right looks the same
    // whether or not anyone is logged in.
    ShowInfo(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(number));
    if (stop) throw TAbort();
    return false;
}

bool HasRight(int number) {
    return gOperator && gOperator->HasRight(number);
}

bool CheckRight(int number, bool stop) {
    if (gOperator) return gOperator->CheckRight(number, stop);
    ShowInfo(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(number));
    if (stop) throw TAbort();
    return false;
}

// Duplicates and order are kept as given. For example, {10002, 10004} gives ",10002,,10004,", and
// an empty list gives an empty text that only "sa" gets past.
QString TOperator::RightsText(const QList<int>& numbers) {
    QString text;
    for (int n : numbers)
        text += u',' + QString::number(n) + u',';
    return text;
}

bool TOperator::LoadOperator(const QString& loginId, TDatabase& db) {
    TDataSet ds;
    db.Fetch(QStringLiteral(
                 "select LoginId,Password,Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
             {DBParam(QStringLiteral("LoginId"), loginId)}, ds, false);
    // Both no match and several matches return false before any field is touched.
    if (ds.RecordCount() != 1) return false;
    ds.First();
    LoginId = ds.FieldByName(QStringLiteral("LoginId"))->AsString();
    Password = ds.FieldByName(QStringLiteral("Password"))->AsString();
    Name = ds.FieldByName(QStringLiteral("Name"))->AsString();
    Contact = ds.FieldByName(QStringLiteral("Contact"))->AsString();
    Note = ds.FieldByName(QStringLiteral("Note"))->AsString();
    Rights = ds.FieldByName(QStringLiteral("Rights"))->AsString();
    return true;
}

bool TOperator::CheckPassword(const QString& password) const {
    // With no login name loaded, the answer is false without the hash being consulted.
    return !LoginId.isEmpty() && TPasswordHash::Verify(Password, password);
}

void TOperator::SetPassword(const QString& password, TDatabase& db) {
    const QString hash = TPasswordHash::Hash(password);
    db.ExecuteSqlCommand(
        QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
        {DBParam(QStringLiteral("Password"), hash), DBParam(QStringLiteral("LoginId"), LoginId)});
    // The local hash changes only after the update statement has returned, and it is the same hash
    // that was written.
    Password = hash;
}

QString TOperator::LoadMenus(const QString& loginId, TDatabase& db) {
    return db
        .Value(QStringLiteral("select Menus from operator where LoginId=:LoginId"),
               {DBParam(QStringLiteral("LoginId"), loginId)})
        .toString();
}

void TOperator::SaveMenus(const QString& loginId, const QString& menus, TDatabase& db) {
    db.ExecuteSqlCommand(
        QStringLiteral("update operator set Menus=:Menus where LoginId=:LoginId"),
        {DBParam(QStringLiteral("Menus"), menus), DBParam(QStringLiteral("LoginId"), loginId)});
}

QString TOperator::LoginNames(TDatabase& db) {
    // The set opens itself on db with "sa" left out and is destroyed on return, so each call reads
    // the table again.
    TOperatorSet set(nullptr, &db);
    return set.JoinValues(set.UserIdField(), QStringLiteral("\n"));
}
