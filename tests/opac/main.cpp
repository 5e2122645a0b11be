/*
 * Runs the catalogue, reader, HTTP and browser test objects through the shared test main.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeCatalogueTests();
QObject* makeReaderTests();
QObject* makeHttpTests();
QObject* makeBrowserTests();

LBSYS_TEST_MAIN(makeCatalogueTests, makeReaderTests, makeHttpTests, makeBrowserTests)
