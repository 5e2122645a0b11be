#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/TMessages.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

class TDataSet;

// One test's database with an operator logged in, recorded message boxes and builders of plain
// rows (statements, so the statistics rest on no other set).
struct StatsFixture {
    testsupport::TestDatabase db;
    testsupport::TOperatorScope op{QStringLiteral("sa")};
    TRecordingMessages messages;

    int AddKind(const QString& name);
    // kindId 0: no kind; dept null: no department.
    int AddReader(const QString& code, int kindId, const QVariant& dept, double deposit = 0,
                  const QVariant& added = QVariant());
    int AddClass(const QString& code, const QString& mark, const QString& name, int parentId, int order);
    // cataId 0: no class; location null: none. Copies on the shelf, out and written off.
    int AddBook(const QString& code, int cataId, const QVariant& location, int onShelf, int out, double price,
                const QVariant& added = QVariant());
    int AddJournal(const QString& code, int cataId, const QVariant& location, int onShelf, double price,
                   const QVariant& added = QVariant());
    int AddLoan(int readerId, int bookId, int jourId, const QDateTime& loanDate, const QDateTime& due,
                const QVariant& returned = QVariant(), const QVariant& renewed = QVariant());
    int AddWriteoff(int loanId, int bookId, int jourId, const QDateTime& when);
    int AddFine(int loanId, const QDateTime& when);
    int AddCharge(int readerId, const QDateTime& when);
    void Delete(const QString& table, int id);

    // The hand-counted library of the ranking and totals tests (the counts are in their tests):
    // two reader kinds named "学生", loans on the first and last day of March 2026 and on the
    // days around it, a returned, a renewed and a written-off loan, a loan late on the last
    // evening, and a book and a reader deleted after their loan.
    struct Library {
        int student1, student2, teacher;
        int r1, r2, r3, r4, r5, r6;
        int philosophy, literature;
        int b1, b2, b3, b4;
        int j1, j2;
    };
    Library BuildLibrary();

    // The rows as "a|b|c" lines, the named fields in order (null: "null").
    static QStringList Rows(TDataSet* rows, const QStringList& fields);
};

inline QDateTime At(int y, int m, int d, int hour = 0, int minute = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}
