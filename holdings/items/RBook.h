#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One book title with its catalogue node and copy counters. CataMark and CataName come from the
// catalogue join and are never written by the save; QtyLoan, QtyOff and TimesLoan move only
// through the counter operations. QtyTotal is computed when the record is read.
struct RBook {
    int Id = 0;
    QString Code;
    QString Name;
    QString Ping;
    QString Author;
    QString ISBN;
    std::optional<int> CataId;
    QString CataMark;
    QString CataName;
    QString Zhong;
    QString Shou;
    QString Publisher;
    QString Pubdate;
    QString Kai;
    QString Binding;
    QString Language;
    QString Belongs;
    QString Pages;
    QString Appendix;
    QString Location;
    std::optional<double> Price;
    QDateTime Getdate;  // null: no accession date
    QString Contents;
    QString Notes;
    int QtyLib = 1;
    int QtyLoan = 0;
    int QtyOff = 0;
    int QtyTotal = 1;
    int TimesLoan = 0;
};
