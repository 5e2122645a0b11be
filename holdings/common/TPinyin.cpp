/*
 * Converts characters to pinyin initials using external tables. One is a dense table indexed by
 * code point over a single range, with '?' for no reading. The other is a sorted list of further
 * code points with a parallel letters array. Initials walks the text as UCS-4, keeping ASCII
 * letters upper-cased and digits as they are. It applies the surname exceptions only to a
 * non-ASCII character that comes before any other letter, digit or non-ASCII character.
 * HanInitials calls Initials only when some non-ASCII character has a known letter.
 */
#include "holdings/common/TPinyin.h"

#include <QList>
#include <algorithm>
#include <cstddef>

namespace pinyintable {
extern const char32_t kFlatFirst;
extern const char32_t kFlatLast;
extern const char kFlat[];
extern const char32_t kOtherCodes[];
extern const char kOtherLetters[];
extern const std::size_t kOtherCount;
}  // namespace pinyintable

namespace pinyin {

namespace {

// Surnames whose reading differs from the character's common one.
struct TSurname {
    char32_t c;
    char letter;
};
constexpr TSurname kSurnames[] = {
    {U'单', 'S'}, {U'曾', 'Z'}, {U'解', 'X'}, {U'仇', 'Q'}, {U'区', 'O'}, {U'朴', 'P'},
    {U'查', 'Z'}, {U'盖', 'G'}, {U'乐', 'Y'}, {U'缪', 'M'}, {U'翟', 'Z'}, {U'员', 'Y'},
    {U'种', 'C'}, {U'召', 'S'}, {U'秘', 'B'}, {U'尉', 'Y'}, {U'折', 'S'}, {U'繁', 'P'},
    {U'句', 'G'}, {U'覃', 'Q'}, {U'长', 'C'}, {U'藏', 'Z'}, {U'重', 'C'},
};

char surnameLetter(char32_t c) {
    for (const TSurname& s : kSurnames)
        if (s.c == c) return s.letter;
    return 0;
}

}  // namespace

char Letter(char32_t c) {
    using namespace pinyintable;
    if (c >= kFlatFirst && c <= kFlatLast) {
        // A '?' entry marks a code point with no known reading and becomes 0.
        const char letter = kFlat[c - kFlatFirst];
        return letter == '?' ? 0 : letter;
    }
    const char32_t* end = kOtherCodes + kOtherCount;
    // lower_bound needs kOtherCodes sorted ascending; the match's index also picks its letter from
    // kOtherLetters.
    const char32_t* at = std::lower_bound(kOtherCodes, end, c);
    return at != end && *at == c ? kOtherLetters[at - kOtherCodes] : 0;
}

QString Initials(const QString& text) {
    QString out;
    bool first = true;
    for (const char32_t c : text.toUcs4()) {
        // ASCII blanks and punctuation add nothing and leave first unchanged.
        if (c < 128) {
            const QChar q(static_cast<char16_t>(c));
            if (q.isLetter())
                out += q.toUpper();
            else if (q.isDigit())
                out += q;
            // A blank or a point between a surname and a given name does not make the next
            // character the first one again.
            if (q.isLetterOrNumber()) first = false;
            continue;
        }
        // For example, 曾 as the first character gives 'Z' from the surname list, and anywhere
        // later it goes through Letter.
        char letter = first ? surnameLetter(c) : 0;
        if (!letter) letter = Letter(c);
        if (letter) out += QLatin1Char(letter);
        // Even a character without a reading clears first, so the surname case cannot pass to the
        // character after it.
        first = false;
    }
    return out;
}

QString HanInitials(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (c >= 128 && Letter(c)) return Initials(text);
    return QString();
}

}  // namespace pinyin
