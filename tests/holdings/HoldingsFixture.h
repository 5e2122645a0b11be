#pragma once

#include "admin/TOperator.h"
#include "admin/TPickListSet.h"
#include "core/TMessages.h"
#include "holdings/THoldingsActions.h"
#include "tests/support/TestSupport.h"

// One test's database, pick lists, an operator with every right and recorded message boxes.
struct HoldingsFixture {
    testsupport::TestDatabase db;
    TPickListSet lists;
    TOperator op;
    TRecordingMessages messages;

    HoldingsFixture() {
        gPickLists = &lists;
        op.LoginId = QStringLiteral("sa");
        gOperator = &op;
        InstallHoldingsEditors();
    }
    ~HoldingsFixture() {
        gPickLists = nullptr;
        gOperator = nullptr;
    }
};
