/*
 * Installs one TKeyValue2, TCompany and TPickListSet as the process-wide globals while a Globals
 * object lives, and sets them back to null when it is destroyed. Member order creates login before
 * op binds to its operator.
 */
#pragma once

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TOperator.h"
#include "admin/TPickListSet.h"
#include "tests/support/TestScopes.h"

// The process-wide objects the windows use, for one test.
struct Globals {
    TKeyValue2 settings;
    TCompany company;
    TPickListSet lists;
    testsupport::TOperatorScope login{QString()};
    TOperator& op = login.Operator();
    Globals() {
        gKeyValue2 = &settings;
        gCompany = &company;
        gPickLists = &lists;
    }
    ~Globals() {
        gKeyValue2 = nullptr;
        gCompany = nullptr;
        gPickLists = nullptr;
    }
};
