/*
 * Builds the core test program by handing the factories of the five core suites to the shared
 * test-main macro.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeDataSetTests();
QObject* makeDatabaseTests();
QObject* makeEngineTests();
QObject* makeOpeningTests();
QObject* makeInputRulesTests();

LBSYS_TEST_MAIN(makeDataSetTests, makeDatabaseTests, makeEngineTests, makeOpeningTests, makeInputRulesTests)
