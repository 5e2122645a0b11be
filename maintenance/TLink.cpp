/*
 * Stores operator-defined tools in table link, loads them, keeps a list of held tools as one text
 * setting, and starts a tool. fields() builds the five named parameters that Insert and Update
 * share, and Update adds Id to them. Load fills every member from the single matching row. HoldAll
 * writes every current Id into the held setting, Held reads that setting back as numbers, and
 * ReleaseAll removes it, so Held is empty until HoldAll has run. TLinkSet lists the same table for
 * a grid.
 */
#include "maintenance/TLink.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "admin/TKeyValue2.h"
#include "core/TDataSet.h"
#include "core/TDatabase.h"
#include "widgets/TDesktop.h"

const QString TLink::kWebLink = QStringLiteral("IEXPLORE.EXE");

namespace {

// Id is left out here: Insert lets the database assign it, and Update appends it for its where
// clause.
TDBParameters fields(const TLink& l) {
    return {DBParam(QStringLiteral("GroupId"), l.GroupId), DBParam(QStringLiteral("Title"), l.Title),
            DBParam(QStringLiteral("lpFile"), l.lpFile),
            DBParam(QStringLiteral("lpParameters"), l.lpParameters), DBParam(QStringLiteral("Note"), l.Note)};
}

// The tools awaiting confirmation are kept among the numbered settings.
void storeHeld(TDatabase& db, const QString& text) {
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    settings.SetText(TKeyValue2::kHeldTools, text);
}

}  // namespace

void TLink::HoldAll(TDatabase& db) {
    TDataSet ds;
    db.Fetch(QStringLiteral("select Id from link order by Id"), {}, ds, false);
    QString text;
    for (ds.First(); !ds.Eof(); ds.Next())
        text += QStringLiteral(",%1,").arg(ds.Field(0)->AsInteger());
    storeHeld(db, text);
}

QList<int> TLink::Held(TDatabase& db) {
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    const QString text = settings.GetText(TKeyValue2::kHeldTools);
    QList<int> ids;
    // Empty parts are skipped, so a missing or empty setting gives an empty list and no tool is
    // held. toInt gives 0 for a part that is not a number.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        ids << part.toInt();
    return ids;
}

void TLink::ReleaseAll(TDatabase& db) {
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    // Removing the setting makes Held return an empty list, so no tool is left out of the menu any
    // more.
    settings.Remove(TKeyValue2::kHeldTools);
}

bool TLink::Load(TDatabase& db, int id) {
    TDataSet ds;
    db.Fetch(QStringLiteral("select * from link where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}, ds,
             false);
    // With zero rows, or any count other than one, the members keep their previous values and
    // false is returned.
    if (ds.RecordCount() != 1) return false;
    Id = ds.FieldByName(QStringLiteral("Id"))->AsInteger();
    GroupId = ds.FieldByName(QStringLiteral("GroupId"))->AsInteger();
    Title = ds.FieldByName(QStringLiteral("Title"))->AsString();
    lpFile = ds.FieldByName(QStringLiteral("lpFile"))->AsString();
    lpParameters = ds.FieldByName(QStringLiteral("lpParameters"))->AsString();
    Note = ds.FieldByName(QStringLiteral("Note"))->AsString();
    return true;
}

bool TLink::Insert(TDatabase& db) {
    // The new row's Id is not read back here, so Id keeps the value it had before the insert.
    return db.ExecuteSql(
               QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(:GroupId,"
                              ":Title,:lpFile,:lpParameters,:Note)"),
               fields(*this)) == 1;
}

bool TLink::Update(TDatabase& db) {
    TDBParameters values = fields(*this);
    // Id goes last and is used only in the where clause.
    values.push_back(DBParam(QStringLiteral("Id"), Id));
    return db.ExecuteSql(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                                        "lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                         values) == 1;
}

bool TLink::Delete(TDatabase& db) {
    // Only Id picks the row, so that row is removed whatever the other members now hold.
    return db.ExecuteSql(QStringLiteral("delete from link where Id=:Id"),
                         {DBParam(QStringLiteral("Id"), Id)}) == 1;
}

bool TLink::Run() const {
    // For a web link the address is in lpParameters. QUrl::fromUserInput also accepts a bare host
    // name and gives it an http scheme.
    if (IsWebLink()) return OpenWithDesktop(QUrl::fromUserInput(lpParameters));
    const QFileInfo file(lpFile);
    // Only an existing executable file is started directly. Its parameters are split like a shell
    // command line, its own folder is the working directory, and startDetached does not wait for
    // it to finish.
    if (file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(lpParameters),
                                       file.absolutePath());
    // Anything else, such as a document or a path that does not exist, goes to OpenWithDesktop as
    // a local-file URL, and that call's answer is Run's result.
    return OpenWithDesktop(QUrl::fromLocalFile(file.absoluteFilePath()));
}

TLinkSet::TLinkSet(QObject* owner) : TRecordSet(owner) {
    // Id is added with false and no caption, and the other four fields with true and a caption.
    // GroupId is selected by Open but gets no field here.
    AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, false);
    AddField(TFieldKind::Text, QStringLiteral("Title"), -1, true, QStringLiteral("标题"));
    AddField(TFieldKind::Text, QStringLiteral("lpFile"), -1, true, QStringLiteral("文件"));
    AddField(TFieldKind::Text, QStringLiteral("lpParameters"), -1, true, QStringLiteral("参数"));
    AddField(TFieldKind::Text, QStringLiteral("Note"), -1, true, QStringLiteral("说明"));
}

int TLinkSet::Open() {
    // Rows come in Id order, the same order in which operatorTools builds the tools menu.
    return OpenSql(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link order by Id"));
}
