/*
 * Declares the factory of each circulation test object and passes all twelve factories to
 * LBSYS_TEST_MAIN in the order listed.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeLoanTests();
QObject* makeReturnTests();
QObject* makeRenewTests();
QObject* makeLoanQueryTests();
QObject* makeDeskWindowTests();
QObject* makeChargeTests();
QObject* makeFineTests();
QObject* makeMoneyCheckTests();
QObject* makeWriteoffTests();
QObject* makeOffWindowTests();
QObject* makeLoanRuleTests();
QObject* makeInputTests();

LBSYS_TEST_MAIN(makeLoanTests, makeReturnTests, makeRenewTests, makeLoanQueryTests, makeDeskWindowTests,
                makeChargeTests, makeFineTests, makeMoneyCheckTests, makeWriteoffTests, makeOffWindowTests,
                makeLoanRuleTests, makeInputTests)
