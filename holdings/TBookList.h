#pragma once

#include "holdings/TBookSet.h"
#include "holdings/THoldingList.h"

// The books as the book list window and the book picker drive them.
class TBookList : public THoldingList<TBookSet, RBook> {
public:
    using THoldingList::THoldingList;
};
