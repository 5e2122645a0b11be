#pragma once

#include "core/TDbError.h"

// The error a list raises after its own box has said why its statement failed: it stops the
// caller's operation like any database error, but the application's error handler shows nothing
// more, so that the operator sees one box.
class TReportedError : public TDbError {
public:
    using TDbError::TDbError;
};
