#pragma once

#include "holdings/items/TBookSet.h"
#include "holdings/items/THoldingList.h"

// The books as the book list window and the book picker drive them.
class TBookList : public THoldingList<TBookSet, RBook> {
public:
    using THoldingList::THoldingList;
};
