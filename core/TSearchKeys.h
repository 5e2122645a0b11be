#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "core/TDBParameter.h"

class TDatabase;

// Keys kept beside the book and journal rows so that searches need no scan of the titles:
// - the key of each title's ISBN (ISSN), so that a number is found however it was typed (with or
//   without hyphens, as ISBN-10 or ISBN-13);
// - the character pairs of the columns the keyword searches, so that a keyword of two or more
//   characters reads only the titles holding all of its pairs, and its contained-text comparison
//   then runs over those alone. Trigram indexes (FTS5 trigram, pg_trgm) serve no two-character
//   term, and Chinese keywords are mostly two characters.
// Every save and delete of a title goes through Forget/Store/Drop in its transaction; a path that
// writes titles in bulk calls Rebuild afterwards.
struct TSearchKeyDef {
    QString Table;         // the titles: "books"
    QStringList Columns;   // the columns the keyword searches, the number among them
    QString NumberColumn;  // the ISBN or ISSN
    QString NumberTable;   // (Id, Number): the key of each title's number
    QString GramTable;     // (Gram, Id): every character pair of each title's keyword columns
    QString (*NumberKey)(const QString& typed);
    // The texts a number may be stored as without hyphens (its key among them) and the typed text.
    QStringList (*NumberForms)(const QString& typed);
};

namespace searchkeys {

const TSearchKeyDef& Books();
const TSearchKeyDef& Journals();

// The character pairs of the texts, each pair within one text, as the numbers the pair table
// holds: two UTF-16 units in lower case, the first in the high half. Distinct, in no order.
QList<int> Grams(const QStringList& texts);

// Before a title's row is changed: removes the pairs of what the row holds now.
void Forget(TDatabase& db, const TSearchKeyDef& def, int id);
// After a title's row was written: its keys from its column values (by column name; a missing
// one counts as empty).
void Store(TDatabase& db, const TSearchKeyDef& def, int id, const QVariantMap& values);
// After new titles were inserted under the Ids firstId, firstId + 1, ...: their keys from their
// column values, in one statement per key table.
void StoreNew(TDatabase& db, const TSearchKeyDef& def, int firstId, const std::vector<QVariantMap>& values);
// Before a title's row is deleted: removes all its keys.
void Drop(TDatabase& db, const TSearchKeyDef& def, int id);
// Computes the keys of every title of the table anew from its rows, in the caller's transaction
// when there is one.
void Rebuild(TDatabase& db, const TSearchKeyDef& def);
// Both kinds.
void RebuildAll(TDatabase& db);

// The condition (on the titles' alias "b") that finds the titles whose number is the typed one
// in any of its forms: through the stored keys, and by the stored text itself for rows written
// without keys.
QString NumberCondition(const TSearchKeyDef& def, const QString& typed);
// The same condition with the number's forms bound to placeholders named after prefix (":<prefix>0",
// ...), appended to values: for statements that take no typed text into their SQL.
QString NumberCondition(const TSearchKeyDef& def, const QString& typed, const QString& prefix,
                        TDBParameters* values);
// The condition (on "b.Id") that keeps the titles holding every character pair of the keyword
// (letter case ignored), or empty for a keyword of fewer than two characters or with a digit
// (digit pairs are in nearly every title: the scan is faster). A superset of the
// titles that contain it: the contained-text comparison still decides.
QString KeywordCondition(const TSearchKeyDef& def, const QString& keyword);

}  // namespace searchkeys
