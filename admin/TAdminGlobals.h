#pragma once

// Creates the process-wide gCompany, gKeyValue2 and gPickLists (after gDatabase), and frees them
// in the order gCompany, gKeyValue2, gPickLists.
void CreateAdminGlobals();
void FreeAdminGlobals();

// Reads again everything the process keeps from the database (the settings and fine rates, the
// company details, the logged-in operator's row), for when the database was replaced underneath
// (a restore). False when the logged-in operator is not in the new database: the operator then
// keeps the login name but holds no right.
bool ReloadAdminGlobals();
