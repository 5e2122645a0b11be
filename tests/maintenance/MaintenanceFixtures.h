#pragma once

#include <QString>
#include <QStringList>

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"

class TDatabase;

namespace maintfix {

// Every row of every table of the system (and the schema version), each table's rows sorted, as
// text: two databases with the same snapshot hold the same data.
QStringList Snapshot(TDatabase& db);
// A small library: readers, books, journals, loans (some still out), fines, charges, a write-off
// with its fine, a photo, a tool and a report layout, with counters that agree with the loans.
void SmallLibrary(TDatabase& db);

// The process-wide settings and company for one test, put back after.
struct HeldValues {
    TKeyValue2 settings;
    TCompany company;
    HeldValues();
    ~HeldValues();
    // Stores the company name and the book fine rate and reads them back as the program holds them.
    void Store(const QString& companyName, double bookRate);
};

}  // namespace maintfix
