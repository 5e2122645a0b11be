#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "admin/TOperator.h"

class TDatabase;

namespace testsupport {

// Logs an operator in (gOperator) for the scope's lifetime and puts back whoever was logged in
// before, also when the test fails half-way.
class TOperatorScope {
public:
    // An operator of that login name holding the rights; an empty name is nobody in particular
    // (the login window fills it in).
    explicit TOperatorScope(const QString& loginId, const QList<int>& rights = {});
    // Nobody logged in.
    explicit TOperatorScope(std::nullptr_t);
    ~TOperatorScope();
    TOperatorScope(const TOperatorScope&) = delete;
    TOperatorScope& operator=(const TOperatorScope&) = delete;

    TOperator& Operator() { return op_; }

private:
    TOperator op_;
    TOperator* previous_;
};

// Makes gDatabase the given database for the scope's lifetime, for code that reaches the global
// one (windows); business sets and operations take the database as an argument instead.
class TDatabaseScope {
public:
    explicit TDatabaseScope(TDatabase& database);
    ~TDatabaseScope();
    TDatabaseScope(const TDatabaseScope&) = delete;
    TDatabaseScope& operator=(const TDatabaseScope&) = delete;

private:
    TDatabase* previous_;
};

}  // namespace testsupport
