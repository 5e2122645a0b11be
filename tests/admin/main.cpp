/*
 * Runs the admin test cases, whose factories are declared here and defined in their test files.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeOperatorTests();
QObject* makeSettingsTests();
QObject* makePickListTests();
QObject* makeCompanyTests();

LBSYS_TEST_MAIN(makeOperatorTests, makeSettingsTests, makePickListTests, makeCompanyTests)
