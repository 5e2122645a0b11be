/*
 * Maps the publishers table onto a record set. The constructor declares the four fields, OpenAll
 * queries every row in Id order, and ReadCurrent and WriteCurrent copy the current row to and from
 * an RPublisher. Save and Remove are static and work on a database directly, using the global one
 * by default.
 */
#include "holdings/catalog/TPublisherSet.h"

#include "core/TDatabase.h"
#include "core/TInputRules.h"

TPublisherSet::TPublisherSet(QObject* owner) : TRecordSet(owner) {
    id_ = AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, false);
    name_ = AddField(TFieldKind::Text, QStringLiteral("Name"), 50, true, QStringLiteral("出版社名称"));
    isbn_ = AddField(TFieldKind::Text, QStringLiteral("ISBN"), 50, true, QStringLiteral("ISBN号"));
    addr_ = AddField(TFieldKind::Text, QStringLiteral("Addr"), 50, true, QStringLiteral("出版地点"));
}

TPublisherSet::~TPublisherSet() = default;

TDatabase& TPublisherSet::defaultDb() {
    return *gDatabase;
}

void TPublisherSet::OpenAll() {
    OpenSql(QStringLiteral("select * from publishers order by Id"));
}

RPublisher TPublisherSet::ReadCurrent() const {
    return RPublisher{id_->AsInteger(), name_->AsString(), isbn_->AsString(), addr_->AsString()};
}

void TPublisherSet::WriteCurrent(const RPublisher& p) {
    id_->SetValue(p.Id);
    name_->SetValue(p.Name);
    isbn_->SetValue(p.ISBN);
    addr_->SetValue(p.Addr);
}

bool TPublisherSet::Save(RPublisher& p, TDatabase& db) {
    // The texts are cleaned in place before they are bound, so the caller's record ends up holding
    // exactly the values written.
    inputrules::CleanTexts(QStringLiteral("publishers"),
                           {{QStringLiteral("Name"), &p.Name, QStringLiteral("出版社名称")},
                            {QStringLiteral("ISBN"), &p.ISBN, QStringLiteral("ISBN号"), true},
                            {QStringLiteral("Addr"), &p.Addr, QStringLiteral("出版地点")}});
    // SaveKeyed gets both the update and the insert statement, with the Id passed by pointer
    // rather than in the parameter list, so that a new record's assigned Id reaches p.Id.
    return db.SaveKeyed(
        QStringLiteral("publishers"),
        QStringLiteral("update publishers set Name=:Name, ISBN=:ISBN, Addr=:Addr where Id=:Id"),
        QStringLiteral("insert into publishers(Name, ISBN, Addr, Id)values(:Name, :ISBN, :Addr, :Id)"),
        {DBParam(QStringLiteral("Name"), p.Name), DBParam(QStringLiteral("ISBN"), p.ISBN),
         DBParam(QStringLiteral("Addr"), p.Addr)},
        &p.Id);
}

bool TPublisherSet::Remove(int id, TDatabase& db) {
    // Only exactly one deleted row counts as success; an Id already gone (zero rows) returns
    // false, so RemoveCurrent keeps the local row.
    return db.ExecuteSql(QStringLiteral("delete from publishers where Id=:Id"),
                         {DBParam(QStringLiteral("Id"), id)}) == 1;
}
