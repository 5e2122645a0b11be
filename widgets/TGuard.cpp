#include "widgets/TGuard.h"

#include "core/TAbort.h"
#include "core/TDbError.h"
#include "core/TMessages.h"
#include "widgets/TzxEdit.h"

bool Guarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const TAbort&) {
    } catch (const TDbError& e) {
        ShowError(e.message());
    } catch (const TConvertError& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}
