/*
 * Each scope saves the global pointer when constructed and puts it back when destroyed. Nested
 * scopes therefore unwind in reverse order, restoring each one's predecessor, even when a failed
 * check leaves the test early.
 */
#include "tests/support/TestScopes.h"

#include "core/TDatabase.h"

namespace testsupport {

TOperatorScope::TOperatorScope(const QString& loginId, const QList<int>& rights) : previous_(gOperator) {
    op_.LoginId = loginId;
    op_.Rights = TOperator::RightsText(rights);
    gOperator = &op_;
}

TOperatorScope::TOperatorScope(std::nullptr_t) : previous_(gOperator) {
    gOperator = nullptr;
}

TOperatorScope::~TOperatorScope() {
    gOperator = previous_;
}

TDatabaseScope::TDatabaseScope(TDatabase& database) : previous_(gDatabase) {
    gDatabase = &database;
}

TDatabaseScope::~TDatabaseScope() {
    gDatabase = previous_;
}

}  // namespace testsupport
