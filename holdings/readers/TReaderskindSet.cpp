/*
 * Maps the readerskind table onto a record set. The constructor declares eight fields in column
 * order, and ReadCurrent and WriteCurrent copy the current row to and from RReaderskind. OpenAll
 * loads every row in Id order. The static Save and Remove work straight on a database, by default
 * the global gDatabase.
 */
#include "holdings/readers/TReaderskindSet.h"

#include "core/TDatabase.h"
#include "core/TInputRules.h"

TReaderskindSet::TReaderskindSet(QObject* owner) : TRecordSet(owner) {
    id_ = AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, false);
    // Text fields pass their length (30 for Name) as the third argument; integer fields pass -1.
    name_ = AddField(TFieldKind::Text, QStringLiteral("Name"), 30, true, QStringLiteral("名称"));
    bookTop_ =
        AddField(TFieldKind::Integer, QStringLiteral("BookTop"), -1, true, QStringLiteral("图书限借本数"));
    bookDays_ =
        AddField(TFieldKind::Integer, QStringLiteral("BookDays"), -1, true, QStringLiteral("图书限借天数"));
    bookRelet_ =
        AddField(TFieldKind::Integer, QStringLiteral("BookRelet"), -1, true, QStringLiteral("图书续借天数"));
    jourTop_ =
        AddField(TFieldKind::Integer, QStringLiteral("JourTop"), -1, true, QStringLiteral("期刊限借本数"));
    jourDays_ =
        AddField(TFieldKind::Integer, QStringLiteral("JourDays"), -1, true, QStringLiteral("期刊限借天数"));
    jourRelet_ =
        AddField(TFieldKind::Integer, QStringLiteral("JourRelet"), -1, true, QStringLiteral("期刊续借天数"));
}

TReaderskindSet::~TReaderskindSet() = default;

TDatabase& TReaderskindSet::defaultDb() {
    // gDatabase must be set before Save or Remove is called without a database.
    return *gDatabase;
}

void TReaderskindSet::OpenAll() {
    OpenSql(QStringLiteral("select * from readerskind order by Id"));
}

RReaderskind TReaderskindSet::ReadCurrent() const {
    RReaderskind r;
    r.Id = id_->AsInteger();
    r.Name = name_->AsString();
    r.BookTop = bookTop_->AsInteger();
    r.BookDays = bookDays_->AsInteger();
    r.BookRelet = bookRelet_->AsInteger();
    r.JourTop = jourTop_->AsInteger();
    r.JourDays = jourDays_->AsInteger();
    r.JourRelet = jourRelet_->AsInteger();
    return r;
}

void TReaderskindSet::WriteCurrent(const RReaderskind& r) {
    id_->SetValue(r.Id);
    name_->SetValue(r.Name);
    bookTop_->SetValue(r.BookTop);
    bookDays_->SetValue(r.BookDays);
    bookRelet_->SetValue(r.BookRelet);
    jourTop_->SetValue(r.JourTop);
    jourDays_->SetValue(r.JourDays);
    jourRelet_->SetValue(r.JourRelet);
}

bool TReaderskindSet::Save(RReaderskind& r, TDatabase& db) {
    // r.Name is passed by pointer, so whatever CleanTexts does to it is both saved and left in the
    // caller's record.
    inputrules::CleanTexts(QStringLiteral("readerskind"),
                           {{QStringLiteral("Name"), &r.Name, QStringLiteral("类别名称")}});
    // Id is not in the parameter list even though both statements bind :Id; it is handed over
    // through &r.Id, which is how a new Id reaches the caller.
    return db.SaveKeyed(
        QStringLiteral("readerskind"),
        QStringLiteral("update readerskind set Name=:Name, BookTop=:BookTop, BookDays=:BookDays, "
                       "BookRelet=:BookRelet, JourTop=:JourTop, JourDays=:JourDays, "
                       "JourRelet=:JourRelet where Id=:Id"),
        QStringLiteral("insert into readerskind(Name, BookTop, BookDays, BookRelet, JourTop, "
                       "JourDays, JourRelet, Id)values(:Name, :BookTop,:BookDays,:BookRelet,"
                       ":JourTop,:JourDays,:JourRelet,:Id)"),
        {DBParam(QStringLiteral("Name"), r.Name), DBParam(QStringLiteral("BookTop"), r.BookTop),
         DBParam(QStringLiteral("BookDays"), r.BookDays), DBParam(QStringLiteral("BookRelet"), r.BookRelet),
         DBParam(QStringLiteral("JourTop"), r.JourTop), DBParam(QStringLiteral("JourDays"), r.JourDays),
         DBParam(QStringLiteral("JourRelet"), r.JourRelet)},
        &r.Id);
}

bool TReaderskindSet::Remove(int id, TDatabase& db) {
    // An Id with no row deletes nothing and gives false.
    return db.ExecuteSql(QStringLiteral("delete from readerskind where Id=:Id"),
                         {DBParam(QStringLiteral("Id"), id)}) == 1;
}
