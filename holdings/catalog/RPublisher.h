#pragma once

#include <QString>

// One publisher of the reference list the book and journal drop-downs offer; Id 0 until saved.
struct RPublisher {
    int Id = 0;
    QString Name;
    QString ISBN;
    QString Addr;
};
