#pragma once

#include "holdings/items/THoldingList.h"
#include "holdings/items/TJournalSet.h"

// The journals as the journal list window and the journal picker drive them.
class TJournalList : public THoldingList<TJournalSet, RJournal> {
public:
    using THoldingList::THoldingList;
};
