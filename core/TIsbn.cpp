/*
 * Compacts and checks ISBN-10, ISBN-13 and ISSN numbers and converts between the two ISBN lengths.
 * Every public entry point first runs its text through Compact; a shape test of length and ASCII
 * digits then decides which check-digit routine applies. The check-digit routines read only the
 * leading positions and expect digits there. The conversions recompute the check digit instead of
 * copying it, and the warnings and LooksLikeNumber are built on the results of CheckIsbn and
 * CheckIssn.
 */
#include "core/TIsbn.h"

namespace isbn {

namespace {

// Tests the half-open range [from, to), ASCII only: full-width digits fail.
bool allDigits(const QString& s, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (s[i] < u'0' || s[i] > u'9') return false;
    return true;
}

// Meaningful only for '0'..'9'; the public checks call it only after a shape test.
int digit(QChar c) {
    return c.unicode() - u'0';
}

// Ten characters: nine digits and a digit or X.
bool isbn10Shape(const QString& s) {
    // X is allowed only in the last position and only in upper case; Compact has already turned x
    // into X.
    return s.size() == 10 && allDigits(s, 0, 9) && (s[9] == u'X' || (s[9] >= u'0' && s[9] <= u'9'));
}

bool isbn13Shape(const QString& s) {
    return s.size() == 13 && allDigits(s, 0, 13);
}

bool issnShape(const QString& s) {
    return s.size() == 8 && allDigits(s, 0, 7) && (s[7] == u'X' || (s[7] >= u'0' && s[7] <= u'9'));
}

// The text starts with a line break and ends with a tab. Empty and Valid give an empty string.
QString warning(TCheck check, const char* what) {
    switch (check) {
        case TCheck::BadCheckDigit:
            return QStringLiteral("\r\n%1的校验位不正确, 请核对\t").arg(QLatin1String(what));
        case TCheck::Malformed:
            return QStringLiteral("\r\n%1的位数或字符不正确, 请核对\t").arg(QLatin1String(what));
        default:
            return {};
    }
}

}  // namespace

// Drops the ASCII hyphen, the Unicode hyphens U+2010 to U+2013, the full-width hyphen and any
// whitespace. An x anywhere becomes X, and every other character stays as it is.
QString Compact(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'-' || c == u'\u2010' || c == u'\u2011' || c == u'\u2012' || c == u'\u2013' ||
            c == u'\uFF0D' || c.isSpace())
            continue;
        out += c == u'x' ? QChar(u'X') : c;
    }
    return out;
}

// The weights run from 10 down to 2, and the check digit brings the weighted sum to a multiple of
// 11. For 030640615 the sum is 130, 130 % 11 is 9, and (11 - 9) % 11 gives '2'. A result of 10 is
// written X.
QChar Isbn10CheckDigit(const QString& first9) {
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * digit(first9[i]);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QChar(u'X') : QChar(u'0' + check);
}

// The weights alternate 1, 3. For 978030640615 the sum is 93, and (10 - 93 % 10) % 10 gives '7'.
// The outer % 10 turns 10 into 0.
QChar Isbn13CheckDigit(const QString& first12) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 ? 3 : 1) * digit(first12[i]);
    return QChar(u'0' + (10 - sum % 10) % 10);
}

// The weights run from 8 down to 2, modulo 11, with 10 written X. The outer % 11 turns a remainder
// of 0 into '0' rather than 11.
QChar IssnCheckDigit(const QString& first7) {
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (8 - i) * digit(first7[i]);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QChar(u'X') : QChar(u'0' + check);
}

// A compact text of ten characters with an X anywhere but last, or of any other length, is
// Malformed.
TCheck CheckIsbn(const QString& text) {
    const QString s = Compact(text);
    if (s.isEmpty()) return TCheck::Empty;
    if (isbn10Shape(s)) return Isbn10CheckDigit(s) == s[9] ? TCheck::Valid : TCheck::BadCheckDigit;
    if (isbn13Shape(s)) return Isbn13CheckDigit(s) == s[12] ? TCheck::Valid : TCheck::BadCheckDigit;
    return TCheck::Malformed;
}

TCheck CheckIssn(const QString& text) {
    const QString s = Compact(text);
    if (s.isEmpty()) return TCheck::Empty;
    if (!issnShape(s)) return TCheck::Malformed;
    return IssnCheckDigit(s) == s[7] ? TCheck::Valid : TCheck::BadCheckDigit;
}

// Only the first nine characters are kept; the prefix 978 is added and a new check digit computed.
QString Isbn10To13(const QString& text) {
    const QString s = Compact(text);
    if (!isbn10Shape(s)) return {};
    const QString first12 = QStringLiteral("978") + s.left(9);
    return first12 + Isbn13CheckDigit(first12);
}

QString Isbn13To10(const QString& text) {
    const QString s = Compact(text);
    if (!isbn13Shape(s) || !s.startsWith(QStringLiteral("978"))) return {};
    const QString first9 = s.mid(3, 9);
    return first9 + Isbn10CheckDigit(first9);
}

// A ten-character input with a wrong check digit still converts, because Isbn10To13 ignores its
// last character, so keys agree on the first nine digits.
QString IsbnKey(const QString& text) {
    const QString s = Compact(text);
    if (isbn13Shape(s)) return s;
    if (isbn10Shape(s)) return Isbn10To13(s);
    return s;
}

// The ISBN-13 always comes first. A 979 number gives one form only, and a text of no ISBN shape
// gives its compact text alone.
QStringList IsbnForms(const QString& text) {
    const QString s = Compact(text);
    if (s.isEmpty()) return {};
    QStringList forms;
    if (isbn13Shape(s)) {
        forms << s;
        const QString ten = Isbn13To10(s);
        if (!ten.isEmpty()) forms << ten;
    } else if (isbn10Shape(s)) {
        forms << Isbn10To13(s) << s;
    } else {
        forms << s;
    }
    return forms;
}

QString FormatIssn(const QString& text) {
    const QString s = Compact(text);
    return issnShape(s) ? s.left(4) + u'-' + s.mid(4) : s;
}

QString IsbnWarning(const QString& text) {
    return warning(CheckIsbn(text), "ISBN");
}

QString IssnWarning(const QString& text) {
    return warning(CheckIssn(text), "ISSN");
}

// A text is counted whether or not its check digit fits, as long as it has an ISBN or ISSN shape
// once compacted.
bool LooksLikeNumber(const QString& text) {
    const auto shaped = [](TCheck c) { return c == TCheck::Valid || c == TCheck::BadCheckDigit; };
    return shaped(CheckIsbn(text)) || shaped(CheckIssn(text));
}

}  // namespace isbn
