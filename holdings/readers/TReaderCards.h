#pragma once

#include <QList>
#include <memory>

#include "holdings/readers/RReader.h"

class TDataSet;
class TDatabase;

// Reader cards, printed on A4 sheets of ten ID-1 cards through the report engine (print group
// 1043, whose default layout is the card sheet; it can be designed like any other layout).
namespace readercards {

// Photos are printed from a copy at most this many pixels on a side (about 400 dpi on the card),
// so that a sheet of many readers stays small in memory.
inline constexpr int kPrintSide = 480;

// The readers of view rows of a reader list (empty: every row), in view order.
QList<RReader> FromRows(TDataSet* list, const QList<int>& rows = {});
// The card rows: one per reader, with the fields Code, Name, Sex, KindName, Dept, Adddate and
// Photo (the reader's photo made small for printing; empty without one).
std::unique_ptr<TDataSet> CardRows(TDatabase& db, const QList<RReader>& readers);

}  // namespace readercards

// The card command of the reader list: the print window over the card group with the readers'
// cards; with no readers it says so. The print right applies.
void PrintReaderCards(TDatabase& db, const QList<RReader>& readers);
