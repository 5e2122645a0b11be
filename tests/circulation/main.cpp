#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeLoanTests();
QObject* makeReturnTests();
QObject* makeRenewTests();
QObject* makeLoanQueryTests();
QObject* makeDeskWindowTests();

LBSYS_TEST_MAIN(makeLoanTests, makeReturnTests, makeRenewTests, makeLoanQueryTests, makeDeskWindowTests)
