/*
 * Lists every operator but "sa" as local rows and changes them through SQL statements. Each
 * statement goes to the database first; the matching local row is then appended, edited or deleted
 * so the window shows the new state without reopening. Passwords arrive in clear and are hashed
 * here. The hash written to the database is the same one put in the local row.
 */
#include "admin/TOperatorSet.h"

#include "admin/TPasswordHash.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"

TOperatorSet::TOperatorSet(QObject* owner, TDatabase* database) : TRecordSet(owner) {
    // The database is set before OpenSql, because the query in the last line runs on it.
    SetDatabase(database);
    userId_ = AddField(TFieldKind::Text, QStringLiteral("LoginId"), 50, true, QStringLiteral("登陆名"));
    passwd_ = AddField(TFieldKind::Text, QStringLiteral("Password"), 200, true, QStringLiteral("密码"));
    name_ = AddField(TFieldKind::Text, QStringLiteral("Name"), 50, true, QStringLiteral("姓名"));
    contact_ = AddField(TFieldKind::Text, QStringLiteral("Contact"), 50, true, QStringLiteral("联系方式"));
    note_ = AddField(TFieldKind::Text, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    // Rights is a memo field with no length limit, while the password column gets 200 characters
    // to hold the hash.
    rights_ = AddField(TFieldKind::Memo, QStringLiteral("Rights"), -1, true, QStringLiteral("权限"));
    // Because the query leaves "sa" out, later edits to "sa" change only the database and find no
    // local row.
    OpenSql(QStringLiteral("select * from operator where LoginId<>'sa'"));
}

// Makes the matching row current as a side effect. It returns false without searching when the set
// is not open.
bool TOperatorSet::locate(const QString& loginId) {
    TDataSet* ds = DataSet();
    if (!ds->Active()) return false;
    // An exact match: the engines compare text without regard to case.
    for (int r = 0; r < ds->RecordCount(); ++r) {
        // This is a plain QString comparison on the cell text, so it tells case apart.
        if (ds->CellText(r, userId_->Index()) == loginId) {
            ds->SetRecNo(r);
            return true;
        }
    }
    return false;
}

void TOperatorSet::InsertOperator(const ROperator& op) {
    // The password is hashed once, so the local row's Password holds exactly the stored hash.
    const QString hash = TPasswordHash::Hash(op.Password);
    Database().ExecuteSqlCommand(
        QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)"
                       "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
        {DBParam(QStringLiteral("LoginId"), op.LoginId), DBParam(QStringLiteral("Password"), hash),
         DBParam(QStringLiteral("Name"), op.Name), DBParam(QStringLiteral("Contact"), op.Contact),
         DBParam(QStringLiteral("Note"), op.Note), DBParam(QStringLiteral("Rights"), op.Rights)});
    TDataSet* ds = DataSet();
    // When the set is not open, only the database gets the new operator.
    if (!ds->Active()) return;
    ds->Append();
    userId_->SetValue(op.LoginId);
    passwd_->SetValue(hash);
    name_->SetValue(op.Name);
    contact_->SetValue(op.Contact);
    note_->SetValue(op.Note);
    rights_->SetValue(op.Rights);
    ds->Post();
}

void TOperatorSet::UpdateOperator(const ROperator& op, bool setPassword) {
    TDBParameters values{
        DBParam(QStringLiteral("Name"), op.Name), DBParam(QStringLiteral("Contact"), op.Contact),
        DBParam(QStringLiteral("Note"), op.Note), DBParam(QStringLiteral("Rights"), op.Rights),
        DBParam(QStringLiteral("LoginId"), op.LoginId)};
    QString hash;
    // The Password parameter is added only for the statement that names :Password. The other
    // statement binds only the five fields it uses.
    if (setPassword) {
        hash = TPasswordHash::Hash(op.Password);
        values.push_back(DBParam(QStringLiteral("Password"), hash));
        Database().ExecuteSqlCommand(
            QStringLiteral("update operator set [Password]=:Password,Name=:Name,"
                           "Contact=:Contact,[Note]=:Note,Rights=:Rights where LoginId=:LoginId"),
            values);
    } else {
        Database().ExecuteSqlCommand(
            QStringLiteral("update operator set Name=:Name,Contact=:Contact,[Note]=:Note,"
                           "Rights=:Rights where LoginId=:LoginId"),
            values);
    }
    // With no local row for the login name (for example "sa"), only the database is changed. On an
    // edit, the local row's Password is touched only when a new hash was stored.
    if (!locate(op.LoginId)) return;
    TDataSet* ds = DataSet();
    ds->Edit();
    if (setPassword) passwd_->SetValue(hash);
    name_->SetValue(op.Name);
    contact_->SetValue(op.Contact);
    note_->SetValue(op.Note);
    rights_->SetValue(op.Rights);
    ds->Post();
}

void TOperatorSet::DeleteOperator(const QString& loginId) {
    Database().ExecuteSqlCommand(QStringLiteral("delete from operator where LoginId=:LoginId"),
                                 {DBParam(QStringLiteral("LoginId"), loginId)});
    // The database row goes first; a local row is removed only if one is found.
    if (locate(loginId)) DataSet()->Delete();
}
