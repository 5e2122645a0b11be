#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeCatalogTests();
QObject* makeCatalogWindowTests();
QObject* makeHoldingSetTests();
QObject* makeHoldingWindowTests();
QObject* makeIsbnTests();
QObject* makeLabelTests();
QObject* makePinyinTests();
QObject* makeReaderCardTests();
QObject* makeReaderPhotoTests();
QObject* makeReaderSetTests();
QObject* makeReaderWindowTests();

LBSYS_TEST_MAIN(makeCatalogTests, makeCatalogWindowTests, makeHoldingSetTests, makeHoldingWindowTests,
                makeIsbnTests, makeLabelTests, makePinyinTests, makeReaderCardTests, makeReaderPhotoTests,
                makeReaderSetTests, makeReaderWindowTests)
