#pragma once

#include <QString>
#include <QStringList>

// ISBN and ISSN numbers: check digits, the compact form (no hyphens or blanks, X upper case) and
// the conversions between ISBN-10 and ISBN-13. Pure functions: the dialogs warn with them and the
// look-ups compare numbers through them.
namespace isbn {

enum class TCheck {
    Empty,          // nothing typed
    Valid,          // right length and check digit
    BadCheckDigit,  // right length, wrong check digit
    Malformed       // neither 10 nor 13 digits (ISSN: not 8), or a stray character
};

// Drops hyphens, blanks and full-width hyphens; an x becomes X. Other characters stay, so that a
// malformed number stays visibly malformed.
QString Compact(const QString& text);

TCheck CheckIsbn(const QString& text);
TCheck CheckIssn(const QString& text);

// The check digit of the first 9 (ISBN-10), 12 (ISBN-13) or 7 (ISSN) digits: '0'..'9' or 'X'.
QChar Isbn10CheckDigit(const QString& first9);
QChar Isbn13CheckDigit(const QString& first12);
QChar IssnCheckDigit(const QString& first7);

// The ISBN-13 of an ISBN-10 (prefix 978, check digit computed), compact; empty when the text is
// not ten characters of the ISBN-10 form. The old check digit is not trusted.
QString Isbn10To13(const QString& text);
// The ISBN-10 of an ISBN-13 with the prefix 978, compact; empty otherwise (979 numbers have none).
QString Isbn13To10(const QString& text);

// The form two ISBNs are compared in: the compact ISBN-13 for any ISBN-10 or ISBN-13 shape
// (whatever its check digit), otherwise the compact text itself. Two typings of one book, with or
// without hyphens, as ISBN-10 or ISBN-13, give the same key.
QString IsbnKey(const QString& text);
// The compact forms a book typed as text may be stored under: the ISBN-13 and, when there is one,
// the ISBN-10 (empty list for an empty text).
QStringList IsbnForms(const QString& text);

// The ISSN in its printed form "1234-567X" when it has eight characters of the ISSN form, else the
// compact text.
QString FormatIssn(const QString& text);

// The warning a dialog shows for a typed number, or empty when there is nothing to say (empty or valid).
QString IsbnWarning(const QString& text);
QString IssnWarning(const QString& text);

// Ten or thirteen digits (an ISBN) or eight (an ISSN), however hyphenated or spaced, the check
// digit right or not: a typed keyword that is meant as a number.
bool LooksLikeNumber(const QString& text);

}  // namespace isbn
