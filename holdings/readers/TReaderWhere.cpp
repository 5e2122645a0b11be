/*
 * Holds the reader search criteria as named fields and turns them into the condition that
 * TReaderSet::SearchSql appends to its select. The constructor declares every criterion (integers,
 * texts, floats and dates) and then builds the storage with CreateTable. Set writes a criterion by
 * name, and Condition hands each field to TSqlWhere, which adds the matching clause. Criteria
 * whose names end in 1 and 2 are the lower and upper bounds of a range.
 */
#include "holdings/readers/TReaderWhere.h"

#include <QStringList>

#include "core/TSqlFormat.h"

TReaderWhere::TReaderWhere(QObject* owner) : TCustomWhere(owner) {
    AddFieldDef(TFieldKind::Integer, QStringLiteral("Id"), 0, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("KindId"), 0, false);
    for (const char* name : {"Keyword", "Code", "Name", "Ping", "Tel", "Address", "Sex", "Dept", "IdCode"})
        AddFieldDef(TFieldKind::Text, QString::fromLatin1(name), 50, false);
    AddFieldDef(TFieldKind::Integer, QStringLiteral("StateId"), 0, false);
    AddFieldDef(TFieldKind::Float, QStringLiteral("Deposit1"), 0, false);
    AddFieldDef(TFieldKind::Float, QStringLiteral("Deposit2"), 0, false);
    for (const char* name : {"Loaning1", "Loaning2", "Loanall1", "Loanall2", "Loanover1", "Loanover2"})
        AddFieldDef(TFieldKind::Integer, QString::fromLatin1(name), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Adddate1"), 0, false);
    AddFieldDef(TFieldKind::DateTime, QStringLiteral("Adddate2"), 0, false);
    // CreateTable runs only after every field definition, so all criteria exist before Set or
    // Condition use them.
    CreateTable();
}

TReaderWhere::~TReaderWhere() = default;

void TReaderWhere::Set(const QString& name, const QVariant& value) {
    // The name must be one declared in the constructor, for example "Deposit1".
    FieldByName(name)->SetValue(value);
}

QString TReaderWhere::Condition() const {
    auto f = [this](const char* name) { return FieldByName(QString::fromLatin1(name)); };
    TSqlWhere w;
    w.Integer(QStringLiteral("%s and r.Id=%d"), f("Id"));
    w.Integer(QStringLiteral("%s and r.KindId=%d"), f("KindId"));
    // Code, Ping, Sex and Dept must match exactly, while Name, Tel, Address and IdCode use
    // Contains.
    w.Text(QStringLiteral("%s and r.Code='%s'"), f("Code"));
    w.Contains(QStringLiteral("r.Name"), f("Name"));
    w.Text(QStringLiteral("%s and r.Ping='%s'"), f("Ping"));
    w.Contains(QStringLiteral("r.Tel"), f("Tel"));
    w.Contains(QStringLiteral("r.Address"), f("Address"));
    w.Text(QStringLiteral("%s and r.Sex='%s'"), f("Sex"));
    w.Text(QStringLiteral("%s and r.Dept='%s'"), f("Dept"));
    w.Contains(QStringLiteral("r.IdCode"), f("IdCode"));
    w.Integer(QStringLiteral("%s and r.StateId=%d"), f("StateId"));
    // Both bounds are inclusive, so Deposit1 = 10 and Deposit2 = 20 find deposits from 10 to 20.
    w.Float(QStringLiteral("%s and r.Deposit>=%f"), f("Deposit1"));
    w.Float(QStringLiteral("%s and r.Deposit<=%f"), f("Deposit2"));
    w.Integer(QStringLiteral("%s and r.Loaning>=%d"), f("Loaning1"));
    w.Integer(QStringLiteral("%s and r.Loaning<=%d"), f("Loaning2"));
    w.Integer(QStringLiteral("%s and r.Loanall>=%d"), f("Loanall1"));
    w.Integer(QStringLiteral("%s and r.Loanall<=%d"), f("Loanall2"));
    w.Integer(QStringLiteral("%s and r.Loanover>=%d"), f("Loanover1"));
    w.Integer(QStringLiteral("%s and r.Loanover<=%d"), f("Loanover2"));
    w.Date(QStringLiteral("%s and r.Adddate>=%s"), f("Adddate1"));
    // The end date includes its whole day: a reader registered at 14:00 on that day is found.
    w.DateUntil(QStringLiteral("%s and r.Adddate<%s"), f("Adddate2"));
    // The keyword searches eight columns. The last, k.Name, relies on the kind table being aliased
    // k in SearchSql. The same escaped keyword fills each of the eight %s slots.
    const QString keyword = f("Keyword")->AsString();
    if (!keyword.isEmpty())
        w.Raw(
            QStringLiteral("%s and (r.Code like '%%%s%%' escape '\\' or r.Name like '%%%s%%' escape '\\' or "
                           "r.Tel like '%%%s%%' escape '\\' or r.Ping like '%%%s%%' escape '\\' or "
                           "r.Address like '%%%s%%' escape '\\' or r.IdCode like '%%%s%%' escape '\\' or "
                           "r.Dept like '%%%s%%' escape '\\' or k.Name like '%%%s%%' escape '\\')"),
            QStringList(8, SqlLikeEscape(keyword)));
    return w.Condition();
}
