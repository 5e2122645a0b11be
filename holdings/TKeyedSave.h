#pragma once

#include <QString>

#include "core/TDBParameter.h"

class TDatabase;

// The save of a record keyed by an integer Id: with Id > 0 the update runs; otherwise the new Id
// is the largest Id of the table plus one, read in the same transaction as the insert (the
// caller's when one is open). The statements take the parameters given and ":Id". True when
// exactly one row was written; only then is *id set to the Id used. A failing statement raises
// its error.
bool SaveKeyed(TDatabase& db, const QString& table, const QString& updateSql, const QString& insertSql,
               TDBParameters values, int* id);
