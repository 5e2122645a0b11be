#pragma once

#include "holdings/items/THoldingSet.h"

// The criteria record of a journal search.
using TJournalWhere = THoldingWhere;

// The journals with their catalogue node's mark and name (THoldingSet holds the logic;
// TJournalSet.cpp describes the journals: columns, criteria, statements).
class TJournalSet : public THoldingSet<RJournal> {
public:
    explicit TJournalSet(QObject* owner = nullptr) : THoldingSet<RJournal>(owner) {}
};
