#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One reader state (readerstate): 1 normal, 2 reported lost, 3 suspended.
struct RReaderstate {
    int Id = 0;
    QString Name;
};

// One reader kind with the loan limits of its readers. A new kind has Id 0 and the defaults below.
struct RReaderskind {
    int Id = 0;
    QString Name;
    int BookTop = 1;
    int BookDays = 15;
    int BookRelet = 15;
    int JourTop = 1;
    int JourDays = 10;
    int JourRelet = 10;
};

// One reader. KindName, the six limits and StateName come from joins and are never written by
// the save; StateId, the counters and Deposit change only through their own operations.
struct RReader {
    int Id = 0;
    QString Code;
    QString Name;
    QString Ping;
    QString Sex;
    std::optional<int> KindId;
    QString KindName;
    QString Tel;
    QString Dept;
    QDateTime Adddate;  // null: no registration date
    QString Address;
    QString IdCode;
    QString Notes;
    int BookTop = 0;
    int BookDays = 0;
    int BookRelet = 0;
    int JourTop = 0;
    int JourDays = 0;
    int JourRelet = 0;
    QString StateName;
    std::optional<double> Deposit;
    int Loaning = 0;
    int Loanall = 0;
    int Loanover = 0;

    // A reader not yet saved: registered now, no kind, no deposit, zero counters.
    static RReader New() {
        RReader r;
        r.Adddate = QDateTime::currentDateTime();
        return r;
    }
};
