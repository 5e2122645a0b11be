/*
 * Runs the maintenance tests by passing one factory per test class to LBSYS_TEST_MAIN.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeBackupTests();
QObject* makeClearingTests();
QObject* makeToolsTests();
QObject* makeExtrasTests();
QObject* makeMigrationTests();
QObject* makeWindowTests();
QObject* makeRestoreTests();

LBSYS_TEST_MAIN(makeBackupTests, makeClearingTests, makeToolsTests, makeExtrasTests, makeMigrationTests,
                makeWindowTests, makeRestoreTests)
