/*
 * Holds the library's own details: one row of table Company is read into the fields, written back
 * by update or insert, and judged filled in by the byte length of the company name. LoadCompany
 * resets the object before reading, so fields left over from an earlier load never survive a
 * reload.
 */
#include "admin/TCompany.h"

#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"

TCompany* gCompany = nullptr;

void TCompany::LoadCompany(TDatabase& db) {
    *this = TCompany();
    TDataSet ds;
    db.Fetch(QStringLiteral("select * from Company"), {}, ds, false);
    if (ds.IsEmpty()) return;
    ds.First();
    auto text = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name))->AsString(); };
    Id = ds.FieldByName(QStringLiteral("Id"))->AsInteger();
    CompanyName = text("CompanyName");
    Manager = text("Manager");
    Tel = text("Tel");
    Fax = text("Fax");
    Address = text("Address");
    Zip = text("Zip");
    Profile = text("Profile");
    Updated = ds.FieldByName(QStringLiteral("Updated"))->AsBoolean();
}

void TCompany::SaveCompany(TDatabase& db) {
    const TDBParameters params = {DBParam(QStringLiteral("CompanyName"), CompanyName),
                                  DBParam(QStringLiteral("Manager"), Manager),
                                  DBParam(QStringLiteral("Tel"), Tel),
                                  DBParam(QStringLiteral("Fax"), Fax),
                                  DBParam(QStringLiteral("Address"), Address),
                                  DBParam(QStringLiteral("Zip"), Zip),
                                  DBParam(QStringLiteral("Profile"), Profile),
                                  DBParam(QStringLiteral("Updated"), Updated),
                                  DBParam(QStringLiteral("Id"), Id)};
    const qint64 rows = db.UpdateOrInsert(
        QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,Fax=:Fax,"
                       "Address=:Address,Zip=:Zip,Profile=:Profile,Updated=:Updated where Id=:Id"),
        QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated) "
                       "values (:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)"),
        params);
    // The one row of Id must have been written. Any other count raises TDbError with the message
    // "company information not saved, please retry".
    if (rows != 1) throw TDbError(TDbError::Kind::Statement, QStringLiteral("公司信息没有保存,请重试."));
}

bool TCompany::IsFilled() const {
    return GbkLength(CompanyName) >= 8;
}

// Counts each UTF-16 unit, so a character outside the basic plane counts 4. For example, "图书馆ABC"
// gives 3×2 + 3 = 9, so it is filled; "ABCDEFG" gives 7, so it is not.
int TCompany::GbkLength(const QString& text) {
    int bytes = 0;
    for (QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}
