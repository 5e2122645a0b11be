#pragma once

#include "holdings/THoldingList.h"
#include "holdings/TJournalSet.h"

// The journals as the journal list window and the journal picker drive them.
class TJournalList : public THoldingList<TJournalSet, RJournal> {
public:
    using THoldingList::THoldingList;
};
