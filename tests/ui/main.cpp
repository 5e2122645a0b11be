/*
 * Defines main for the UI tests: LBSYS_TEST_MAIN runs the seven test objects in the listed order
 * and returns how many failed.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeConnectionTests();
QObject* makeLoginTests();
QObject* makeOperatorWindowTests();
QObject* makeWindowTests();
QObject* makeMainWindowTests();
QObject* makeFirstUseTests();
QObject* makeStartupTests();

LBSYS_TEST_MAIN(makeConnectionTests, makeLoginTests, makeOperatorWindowTests, makeWindowTests,
                makeMainWindowTests, makeFirstUseTests, makeStartupTests)
