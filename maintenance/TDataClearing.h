#pragma once

class TDatabase;

// Clearing of stored data, in one transaction and children before the rows they refer to.
// Details: the records of business (loans, fines, deposit top-ups, write-offs), with the counters
// they moved put back so that what remains agrees: items on loan return to the shelf, times lent,
// readers' loans and deposits go to zero. All: besides, every holding and reader (catalogue,
// books, journals, readers and their photos, publishers). Operators, settings, pick lists, reader
// kinds, company details, report and grid layouts, tools and the backup plan always stay.
class TDataClearing {
public:
    enum TRange { crDetails, crAll };
    // Raises TDbError; nothing is deleted then.
    static void Clear(TDatabase& db, TRange range);
};
