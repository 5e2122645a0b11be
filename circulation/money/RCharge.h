#pragma once

#include <QDate>
#include <QString>
#include <optional>

// One deposit top-up (charges): the amount added to the reader's deposit on a day by an operator.
// The reader texts are for display only.
struct RCharge {
    int Id = 0;  // 0 for a new top-up
    QDate Chardate;
    double Charfund = 0;
    QString Charman;
    std::optional<int> ReaderId;
    QString ReaderCode;
    QString ReaderName;
    QString ReaderSex;
    QString ReaderDept;
    QString ReaderKindName;
    QString ReaderState;
    QString ReaderTel;
};
