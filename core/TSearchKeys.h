#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TDatabase;

// Keys kept beside the book and journal rows so that a look-up needs no scan of the titles: the
// key of each title's ISBN (ISSN), so that a number is found however it was typed (with or
// without hyphens, as ISBN-10 or ISBN-13). Every save and delete of a title writes its keys in
// the same transaction; a path that writes titles in bulk calls Rebuild afterwards.
struct TSearchKeyDef {
    QString Table;         // the titles: "books"
    QStringList Columns;   // the columns the keys are made from
    QString NumberColumn;  // the ISBN or ISSN, one of Columns
    QString NumberTable;   // (Id, Number): the key of each title's number
    QString (*NumberKey)(const QString& typed);
    // The texts a number may be stored as without hyphens (its key among them) and the typed text.
    QStringList (*NumberForms)(const QString& typed);
};

namespace searchkeys {

const TSearchKeyDef& Books();
const TSearchKeyDef& Journals();

// Replaces the keys of title id by those of its column values (by column name; a missing one
// counts as empty). Runs in the caller's transaction when there is one.
void Store(TDatabase& db, const TSearchKeyDef& def, int id, const QVariantMap& values);
// Removes the keys of title id.
void Drop(TDatabase& db, const TSearchKeyDef& def, int id);
// Computes the keys of every title of the table anew from its rows.
void Rebuild(TDatabase& db, const TSearchKeyDef& def);
// Both kinds.
void RebuildAll(TDatabase& db);

// The condition (on the titles' alias "b") that finds the titles whose number is the typed one
// in any of its forms: through the stored keys, and by the stored text itself for rows written
// without keys.
QString NumberCondition(const TSearchKeyDef& def, const QString& typed);

}  // namespace searchkeys
