#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeDataSetTests();
QObject* makeDatabaseTests();
QObject* makeEngineTests();

LBSYS_TEST_MAIN(makeDataSetTests, makeDatabaseTests, makeEngineTests)
