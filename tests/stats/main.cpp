/*
 * Declares the factories of the five statistics test classes and hands them all to the shared test
 * main.
 */
#include <QApplication>

#include "tests/support/TestSupport.h"

QObject* makeRankingTests();
QObject* makeTotalTests();
QObject* makeTodayTests();
QObject* makeChartTests();
QObject* makeViewTests();

LBSYS_TEST_MAIN(makeRankingTests, makeTotalTests, makeTodayTests, makeChartTests, makeViewTests)
