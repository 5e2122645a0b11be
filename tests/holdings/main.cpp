#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makePinyinTests();
QObject* makeReaderSetTests();
QObject* makeReaderWindowTests();

LBSYS_TEST_MAIN(makePinyinTests, makeReaderSetTests, makeReaderWindowTests)
