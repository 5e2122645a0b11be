#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One journal issue with its catalogue node and copy counters; the same rules as RBook hold.
struct RJournal {
    int Id = 0;
    QString Code;
    QString Name;
    QString Ping;
    QString Editor;
    QString ISSN;
    std::optional<int> CataId;
    QString CataMark;
    QString CataName;
    QString Publisher;
    QString PubPeriod;
    QString YearNo;
    QString TotalNo;
    QString Lang;
    QString Kai;
    QString Location;
    QString Appendix;
    std::optional<double> Price;
    QDateTime Getdate;  // null: no accession date
    QString Contents;
    int QtyLib = 1;
    int QtyLoan = 0;
    int QtyOff = 0;
    int QtyTotal = 1;
    int TimesLoan = 0;
};
