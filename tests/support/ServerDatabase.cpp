/*
 * Creates a database of its own on the throwaway server, named from the process id and a counter,
 * through a separate admin connection. Its connection string is the server's with Initial Catalog
 * replaced. The destructor drops the database, ending any sessions still on it.
 */
#include "tests/support/ServerDatabase.h"

#include <QCoreApplication>
#include <cstdio>

#include "core/TConnectionString.h"
#include "core/TDatabase.h"
#include "core/TDbError.h"

namespace testsupport {

namespace {
int gCounter = 0;
// The throwaway server's connection string; the test run has checked it is set.
QString pgBase() {
    return qEnvironmentVariable("LBSYS_TEST_PG");
}
}  // namespace

ServerDatabase::ServerDatabase() {
    // Process 4321's second instance would get "lbsys_t4321_2".
    name_ = QStringLiteral("lbsys_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++gCounter);
    TDatabase admin;
    admin.Open(pgBase());
    // Drops any database left under this name first.
    admin.ExecuteSql(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    admin.ExecuteSql(QStringLiteral("create database %1").arg(name_));
    connectionString_ = TConnectionString(pgBase()).Set(QStringLiteral("Initial Catalog"), name_).Text();
}

ServerDatabase::~ServerDatabase() {
    try {
        TDatabase admin;
        admin.Open(pgBase());
        // A failure here is printed, not thrown, because it happens in a destructor.
        admin.ExecuteSql(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (const TDbError& e) {
        std::fprintf(stderr, "server database clean-up: %s\n", e.message().toLocal8Bit().constData());
    }
}

}  // namespace testsupport
