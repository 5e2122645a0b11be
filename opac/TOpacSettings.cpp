#include "opac/TOpacSettings.h"

#include <mutex>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TLoanRule.h"
#include "core/TDbError.h"

namespace opac {

namespace {

std::mutex& settingsLock() {
    static std::mutex m;
    return m;
}

}  // namespace

double FineRate(desk::TItemKind kind) {
    std::lock_guard<std::mutex> lock(settingsLock());
    return loanrule::FineRate(kind);
}

bool RenewAllowed() {
    std::lock_guard<std::mutex> lock(settingsLock());
    try {
        return gKeyValue2 && gKeyValue2->OpacRenew();
    } catch (const TDbError&) {
        // A setting never stored is created on its first reading; a role that may not write the
        // settings cannot, and the setting is off anyway.
        gKeyValue2->Close();
        return false;
    }
}

}  // namespace opac
