#pragma once

#include "holdings/items/THoldingSet.h"

// The criteria record of a book search.
using TBookWhere = THoldingWhere;

// The books with their catalogue node's mark and name (THoldingSet holds the logic; TBookSet.cpp
// describes the books: columns, criteria, statements).
class TBookSet : public THoldingSet<RBook> {
public:
    explicit TBookSet(QObject* owner = nullptr) : THoldingSet<RBook>(owner) {}
};
