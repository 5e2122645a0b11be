/*
 * Entry point of the widget test program, which runs the tests that makeControlTests builds.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeControlTests();

LBSYS_TEST_MAIN(makeControlTests)
