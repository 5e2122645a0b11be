#pragma once

#include <QString>

// The fields of one operator row as they travel between the operators window, the operator set
// and the logged-in operator. Rights is the text of granted numbers, each with a comma before
// and after it (",10002,,10004,"). Every field starts empty, so a record may name only some.
struct ROperator {
    QString LoginId{};
    QString Password{};
    QString Name{};
    QString Contact{};
    QString Note{};
    QString Rights{};
};
