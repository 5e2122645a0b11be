#include "admin/TAdminGlobals.h"

#include "admin/TCompany.h"
#include "admin/TKeyValue2.h"
#include "admin/TOperator.h"
#include "admin/TPickListSet.h"

void CreateAdminGlobals() {
    if (!gCompany) gCompany = new TCompany;
    if (!gKeyValue2) gKeyValue2 = new TKeyValue2;
    if (!gPickLists) gPickLists = new TPickListSet;
}

void FreeAdminGlobals() {
    delete gCompany;
    gCompany = nullptr;
    delete gKeyValue2;
    gKeyValue2 = nullptr;
    delete gPickLists;
    gPickLists = nullptr;
}

bool ReloadAdminGlobals() {
    // The settings' rows are read again at the next look-up.
    if (gKeyValue2) gKeyValue2->Close();
    if (gCompany) gCompany->LoadCompany(*gDatabase);
    // Pick lists are read from the database at each use and keep nothing.
    if (!gOperator || gOperator->LoginId.isEmpty()) return true;
    TOperator reloaded;
    if (reloaded.LoadOperator(gOperator->LoginId, *gDatabase)) {
        *gOperator = reloaded;
        return true;
    }
    const QString loginId = gOperator->LoginId;
    *gOperator = TOperator();
    gOperator->LoginId = loginId;
    return false;
}
