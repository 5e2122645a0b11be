#include "opac/TOpacSettings.h"

#include <mutex>

#include "admin/TKeyValue2.h"
#include "circulation/desk/TLoanRule.h"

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
    // A setting never stored reads as off without being written (the catalogue's role may not).
    return gKeyValue2 && gKeyValue2->OpacRenew();
}

}  // namespace opac
