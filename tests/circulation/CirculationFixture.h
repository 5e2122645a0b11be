#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "admin/TKeyValue2.h"
#include "circulation/desk/RLoan.h"
#include "core/TMessages.h"
#include "holdings/readers/RReader.h"
#include "tests/support/TestScopes.h"
#include "tests/support/TestSupport.h"

// One test's database with an operator "desk1" logged in and recorded message boxes, and small
// builders of the rows the desk works on (plain statements, so the tests rest on no other set).
struct CirculationFixture {
    testsupport::TestDatabase db;
    testsupport::TOperatorScope op{QStringLiteral("desk1")};
    TRecordingMessages messages;
    // The settings the desks read the fine rates through (gKeyValue2), at 0.5 and 0.8 a day.
    struct SettingsScope {
        SettingsScope();
        ~SettingsScope();
        TKeyValue2& Settings() { return settings_; }
        // Stores the fine rates, as the settings window does.
        void SetRates(double book, double journal);

    private:
        TKeyValue2 settings_;
        TKeyValue2* previous_;
    } settings;

    // A reader kind with the given loan and renewal days (books and journals alike).
    int AddKind(int days, int relet = 15);
    int AddReader(const QString& code, int kindId, double deposit = 0);
    int AddBook(const QString& code, int onShelf = 3, double price = 20);
    int AddJournal(const QString& code, int onShelf = 3, double price = 8);
    // A loan row as the loan desk writes it (counters not moved).
    int AddLoan(int readerId, std::optional<int> bookId, std::optional<int> jourId, const QDate& loanDate,
                const QDate& due, const QDate& renewDate = QDate());

    // The reader as the desk's look-up reads it (kind limits joined).
    RReader Reader(int id);
    RLoanItem Book(int id);
    RLoanItem Journal(int id);
    // Every row of loans, fines and charges and every counter and deposit, one text, so that a
    // test can tell that an operation left the database exactly as it was.
    QString Snapshot();
    int Int(const QString& sql, int id);
    double Float(const QString& sql, int id);
};
