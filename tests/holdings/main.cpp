/*
 * Declares fourteen factory functions returning QObject* and passes all of them to
 * LBSYS_TEST_MAIN.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

// Defined in tst_catalog.cpp, this factory and the next return a new CatalogTests and a new
// CatalogWindowTests.
QObject* makeCatalogTests();
QObject* makeCatalogWindowTests();
QObject* makeHoldingSetTests();
QObject* makeHoldingWindowTests();
QObject* makeImportFileTests();
QObject* makeImportTests();
QObject* makeImportWindowTests();
QObject* makeIsbnTests();
QObject* makeLabelTests();
QObject* makePinyinTests();
QObject* makeReaderCardTests();
QObject* makeReaderPhotoTests();
QObject* makeReaderSetTests();
QObject* makeReaderWindowTests();

LBSYS_TEST_MAIN(makeCatalogTests, makeCatalogWindowTests, makeHoldingSetTests, makeHoldingWindowTests,
                makeImportFileTests, makeImportTests, makeImportWindowTests, makeIsbnTests, makeLabelTests,
                makePinyinTests, makeReaderCardTests, makeReaderPhotoTests, makeReaderSetTests, makeReaderWindowTests)
