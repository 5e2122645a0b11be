// ISBN and ISSN check digits, compact forms and the ISBN-10 / ISBN-13 conversions.
#include <QTest>

#include "core/TIsbn.h"
#include "tests/support/TestSupport.h"

using isbn::TCheck;
// Registering TCheck as a metatype lets the data tables below hold it as a column and lets QFETCH
// read it back.
Q_DECLARE_METATYPE(isbn::TCheck)

class IsbnTests : public testsupport::TestCase {
    Q_OBJECT
private slots:
    // The key is always a 13-digit form. A 10-digit input gets the 978 prefix and a recomputed
    // check digit, so "7-111-07575-8" still keys as 9787111075752. A 13-digit input keeps its own
    // digits even when its check digit is wrong. Unreadable rows keep their compact form, with
    // separators dropped, as "7-111-0757" gives "71110757".
    void isbn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TCheck>("check");
        QTest::addColumn<QString>("key");    // the ISBN-13 both typings share
        QTest::addColumn<QString>("other");  // the ISBN-10 (or empty) for a 13, the 13 for a 10
        QTest::newRow("13 plain") << "9787111075752" << TCheck::Valid << "9787111075752"
                                  << "7111075757";
        QTest::newRow("13 hyphens") << "978-7-111-07575-2" << TCheck::Valid << "9787111075752"
                                    << "7111075757";
        QTest::newRow("10 hyphens") << "7-111-07575-7" << TCheck::Valid << "9787111075752"
                                    << "9787111075752";
        QTest::newRow("10 blanks") << " 7 111 07575 7 " << TCheck::Valid << "9787111075752"
                                   << "9787111075752";
        QTest::newRow("10 full-width hyphen")
            << "7\uFF0D111\uFF0D07575\uFF0D7" << TCheck::Valid << "9787111075752"
            << "9787111075752";
        QTest::newRow("10 check X lower") << "7-5327-2011-x" << TCheck::Valid << "9787532720118"
                                          << "9787532720118";
        // X is accepted only as the last character of a 10-digit form; in a 13-digit form it makes
        // the entry malformed, so no 10 form exists.
        QTest::newRow("13 with X is malformed") << "978753272011X" << TCheck::Malformed << "978753272011X"
                                                << "";
        QTest::newRow("10 wrong check") << "7-111-07575-8" << TCheck::BadCheckDigit << "9787111075752"
                                        << "9787111075752";
        // The 10 form gets a fresh check digit from the middle nine digits: weights 10 down to 2
        // on 711107575 sum to 180, 180 mod 11 is 4, and 11 - 4 gives 7.
        QTest::newRow("13 wrong check") << "9787111075753" << TCheck::BadCheckDigit << "9787111075753"
                                        << "7111075757";
        QTest::newRow("13 check 0") << "978-0-306-40615-7" << TCheck::Valid << "9780306406157"
                                    << "0306406152";
        // Only 978 numbers have a 10-digit counterpart, so a 979 prefix yields an empty other
        // form.
        QTest::newRow("979 has no 10") << "979-10-90636-07-1" << TCheck::Valid << "9791090636071"
                                       << "";
        QTest::newRow("too short") << "7-111-0757" << TCheck::Malformed << "71110757"
                                   << "";
        QTest::newRow("letter inside") << "7I11075757" << TCheck::Malformed << "7I11075757"
                                       << "";
        QTest::newRow("empty") << "" << TCheck::Empty << ""
                               << "";
    }
    void isbn() {
        QFETCH(QString, typed);
        QFETCH(TCheck, check);
        QFETCH(QString, key);
        QFETCH(QString, other);
        QCOMPARE(isbn::CheckIsbn(typed), check);
        QCOMPARE(isbn::IsbnKey(typed), key);
        const QString compact = isbn::Compact(typed);
        // The conversion is picked by compact length, so the 13-to-10 path runs only for
        // 13-character input; each malformed or empty row expects an empty result from whichever
        // conversion is chosen.
        QCOMPARE(compact.size() == 13 ? isbn::Isbn13To10(typed) : isbn::Isbn10To13(typed), other);
        // Every form a well-typed book may be stored under gives the same key.
        if (check == TCheck::Valid)
            for (const QString& form : isbn::IsbnForms(typed))
                QCOMPARE(isbn::IsbnKey(form), key);
        // A warning text appears exactly when the verdict is Malformed or BadCheckDigit.
        QCOMPARE(isbn::IsbnWarning(typed).isEmpty(), check == TCheck::Valid || check == TCheck::Empty);
    }

    // The check digit 10 is written X; every other remainder a digit.
    void isbn10CheckDigitX() {
        // Weights 10 down to 2 on 080442957 sum to 199, 199 mod 11 is 1, and 11 - 1 leaves 10,
        // written X.
        QCOMPARE(isbn::Isbn10CheckDigit("080442957"), QChar('X'));
        QCOMPARE(isbn::Isbn10To13("080442957X"), QString("9780804429573"));
        QCOMPARE(isbn::Isbn13To10("9780804429573"), QString("080442957X"));
    }

    void issn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<TCheck>("check");
        QTest::addColumn<QString>("printed");
        // ISSN check: weights 8 down to 2 on 0378595 sum to 160, 160 mod 11 is 6, and 11 - 6 gives
        // the final 5.
        QTest::newRow("hyphen") << "0378-5955" << TCheck::Valid << "0378-5955";
        QTest::newRow("compact") << "03785955" << TCheck::Valid << "0378-5955";
        QTest::newRow("X lower") << "2434-561x" << TCheck::Valid << "2434-561X";
        QTest::newRow("wrong check") << "0378-5954" << TCheck::BadCheckDigit << "0378-5954";
        QTest::newRow("X where 5 belongs") << "0378-595X" << TCheck::BadCheckDigit << "0378-595X";
        // Only an eight-character compact form is printed with a hyphen; other lengths come back
        // compact with separators removed.
        QTest::newRow("too long") << "0378-59551" << TCheck::Malformed << "037859551";
        QTest::newRow("ISBN is no ISSN") << "7111075757" << TCheck::Malformed << "7111075757";
        QTest::newRow("empty") << "" << TCheck::Empty << "";
    }
    void issn() {
        QFETCH(QString, typed);
        QFETCH(TCheck, check);
        QFETCH(QString, printed);
        QCOMPARE(isbn::CheckIssn(typed), check);
        QCOMPARE(isbn::FormatIssn(typed), printed);
        QCOMPARE(isbn::IssnWarning(typed).isEmpty(), check == TCheck::Valid || check == TCheck::Empty);
    }
};

// Returns a new object with no parent, so the caller owns it.
QObject* makeIsbnTests() {
    return new IsbnTests;
}

#include "tst_isbn.moc"
