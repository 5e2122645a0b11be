/*
 * Compiles a filter expression into a TFilterNode tree and matches LIKE patterns against UTF-8
 * text. Parser reads by recursive descent, with precedence running from or, the lowest, through
 * and, not and a single comparison, down to operands. Field names become column indexes at parse
 * time through the columnOf callback, so an unknown field fails before any row is read. Every
 * syntax error throws a TDbError of kind Expression that holds the reason and the whole
 * expression. Text literals keep an ASCII-lowercased UTF-8 copy, the form LikeMatch compares
 * against text folded the same way.
 */
#include "core/TDataFilter.h"

#include <algorithm>

#include "core/TDbError.h"

namespace {

// Only A to Z are lowered. Every byte of a multi-byte UTF-8 character is 0x80 or above and passes
// unchanged, so non-ASCII letters keep their case.
QByteArray foldAscii(const QString& text) {
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

class Parser {
public:
    Parser(const QString& text, const std::function<int(const QString&)>& columnOf)
        : s_(text), columnOf_(columnOf) {}

    std::unique_ptr<TFilterNode> parse() {
        auto node = parseOr();
        skipSpace();
        if (pos_ < s_.size()) fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(pos_, 20)));
        return node;
    }

private:
    // s_ and columnOf_ are references, so a Parser must not outlive the arguments it was built
    // from; ParseFilter meets this by using it at once.
    const QString& s_;
    const std::function<int(const QString&)>& columnOf_;
    int pos_ = 0;

    [[noreturn]] void fail(const QString& why) const {
        throw TDbError(TDbError::Kind::Expression, QStringLiteral("过滤条件错误: %1\r\n%2").arg(why, s_));
    }

    void skipSpace() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

    // Consumes the keyword when it stands at the current position as a whole word.
    bool keyword(const char* word) {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const int end = pos_ + int(w.size());
        // The whole-word check keeps "order" from being read as "or" and "notes" as "not": a
        // following letter, digit, "_" or "." rejects the match.
        if (end < s_.size() && isWordChar(s_[end])) return false;
        pos_ = end;
        return true;
    }

    bool symbol(const char* sym) {
        skipSpace();
        const QString w = QString::fromLatin1(sym);
        if (s_.mid(pos_, w.size()) != w) return false;
        pos_ += int(w.size());
        return true;
    }

    static std::unique_ptr<TFilterNode> make(TFilterNode::Op op, std::unique_ptr<TFilterNode> l = {},
                                             std::unique_ptr<TFilterNode> r = {}) {
        auto n = std::make_unique<TFilterNode>();
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<TFilterNode> parseOr() {
        auto node = parseAnd();
        while (keyword("or"))
            node = make(TFilterNode::Op::Or, std::move(node), parseAnd());
        return node;
    }

    std::unique_ptr<TFilterNode> parseAnd() {
        auto node = parseNot();
        while (keyword("and"))
            node = make(TFilterNode::Op::And, std::move(node), parseNot());
        return node;
    }

    std::unique_ptr<TFilterNode> parseNot() {
        if (keyword("not")) return make(TFilterNode::Op::Not, parseNot());
        return parseComparison();
    }

    std::unique_ptr<TFilterNode> parseComparison() {
        auto left = parseOperand();
        if (keyword("is")) {
            const bool negate = keyword("not");
            if (!keyword("null")) fail(QStringLiteral("\"null\" expected after \"is\""));
            return make(negate ? TFilterNode::Op::IsNotNull : TFilterNode::Op::IsNull, std::move(left));
        }
        // A "not" that is not followed by "like" is given back, so the callers see the position as
        // it was. For example, in "a not b" the comparison returns a alone, and parse then fails
        // on the leftover "not b".
        const int save = pos_;
        if (keyword("not")) {
            if (!keyword("like")) {
                pos_ = save;
                return left;
            }
            return makeLike(TFilterNode::Op::NotLike, std::move(left));
        }
        if (keyword("like")) return makeLike(TFilterNode::Op::Like, std::move(left));
        static const struct {
            const char* sym;
            TFilterNode::Cmp cmp;
        } ops[] = {{"<>", TFilterNode::Cmp::Ne}, {"!=", TFilterNode::Cmp::Ne}, {"<=", TFilterNode::Cmp::Le},
                   {">=", TFilterNode::Cmp::Ge}, {"=", TFilterNode::Cmp::Eq},  {"<", TFilterNode::Cmp::Lt},
                   {">", TFilterNode::Cmp::Gt}};
        for (const auto& o : ops) {
            if (symbol(o.sym)) {
                auto node = make(TFilterNode::Op::Compare, std::move(left), parseOperand());
                node->cmp = o.cmp;
                return node;
            }
        }
        return left;
    }

    std::unique_ptr<TFilterNode> makeLike(TFilterNode::Op op, std::unique_ptr<TFilterNode> left) {
        auto pattern = parseOperand();
        if (pattern->op != TFilterNode::Op::Text) fail(QStringLiteral("a text pattern must follow \"like\""));
        auto node = make(op, std::move(left), std::move(pattern));
        if (keyword("escape")) {
            const auto esc = parseOperand();
            // The escape must be a single byte other than % and _. A non-ASCII character has more
            // than one UTF-8 byte and is refused.
            if (esc->op != TFilterNode::Op::Text || esc->utf8.size() != 1 || esc->utf8 == "%" ||
                esc->utf8 == "_")
                fail(QStringLiteral("\"escape\" takes one character"));
            node->escape = esc->utf8.at(0);
        }
        return node;
    }

    std::unique_ptr<TFilterNode> parseOperand() {
        skipSpace();
        if (pos_ >= s_.size()) fail(QStringLiteral("the expression ends too early"));
        const QChar c = s_[pos_];
        if (c == u'(') {
            ++pos_;
            auto node = parseOr();
            if (!symbol(")")) fail(QStringLiteral("\")\" expected"));
            return node;
        }
        if (c == u'\'') return parseText();
        // A sign or a dot starts a number only when a digit follows, so "-5" and ".5" are numbers.
        // The sign belongs to the literal; a "-" before a field name is rejected as unexpected.
        if (c.isDigit() ||
            ((c == u'-' || c == u'+' || c == u'.') && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit()))
            return parseNumber();
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            const int end = s_.indexOf(close, pos_ + 1);
            if (end < 0) fail(QStringLiteral("unclosed field name"));
            const QString name = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return fieldNode(name);
        }
        if (!isWordChar(c)) fail(QStringLiteral("unexpected \"%1\"").arg(c));
        const int start = pos_;
        while (pos_ < s_.size() && isWordChar(s_[pos_]))
            ++pos_;
        const QString word = s_.mid(start, pos_ - start);
        // null, true and false are recognised in any case, so a field with one of those names must
        // be written in brackets or double quotes.
        if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return make(TFilterNode::Op::Null);
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            auto n = make(TFilterNode::Op::Bool);
            n->number = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            return n;
        }
        return fieldNode(word);
    }

    std::unique_ptr<TFilterNode> fieldNode(const QString& name) {
        // "a.Code" style names keep only the field part, as in the SELECT's result.
        QString bare = name;
        const int dot = bare.lastIndexOf(u'.');
        int column = columnOf_(bare);
        // The full name is tried first, so a field whose own name holds a dot is still found. For
        // example, "a.Code" looks up "a.Code" and then "Code".
        if (column < 0 && dot >= 0) column = columnOf_(bare.mid(dot + 1));
        if (column < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
        auto n = make(TFilterNode::Op::Field);
        n->column = column;
        return n;
    }

    std::unique_ptr<TFilterNode> parseText() {
        QString text;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) fail(QStringLiteral("unclosed text"));
            const QChar c = s_[pos_++];
            if (c == u'\'') {
                if (pos_ < s_.size() && s_[pos_] == u'\'') {
                    text += u'\'';
                    ++pos_;
                    continue;
                }
                break;
            }
            text += c;
        }
        auto n = make(TFilterNode::Op::Text);
        n->text = text;
        n->utf8 = foldAscii(text);
        bool ok = false;
        // A text literal also carries its numeric reading, which is 0 when there is none: '12'
        // gives 12 and 'ab' gives 0.
        n->number = text.toDouble(&ok);
        return n;
    }

    std::unique_ptr<TFilterNode> parseNumber() {
        const int start = pos_;
        ++pos_;
        // The scan takes digits, dots and e or E but no sign after the e. So "1e-5" stops at "1e"
        // and fails as a bad number.
        while (pos_ < s_.size() &&
               (s_[pos_].isDigit() || s_[pos_] == u'.' || s_[pos_] == u'e' || s_[pos_] == u'E'))
            ++pos_;
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) fail(QStringLiteral("bad number \"%1\"").arg(s_.mid(start, pos_ - start)));
        auto n = make(TFilterNode::Op::Number);
        n->number = v;
        n->text = s_.mid(start, pos_ - start);
        n->utf8 = n->text.toUtf8();
        return n;
    }
};

inline char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Length of the UTF-8 sequence that starts with this byte.
inline int utf8Len(unsigned char c) {
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4. A continuation byte or an
    // invalid byte counts as 1, so the scan always moves on.
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

}  // namespace

std::unique_ptr<TFilterNode> ParseFilter(const QString& expression,
                                         const std::function<int(const QString&)>& columnOf) {
    Parser parser(expression, columnOf);
    return parser.parse();
}

bool LikeMatch(const char* text, size_t textLength, const QByteArray& pattern, char escape) {
    // Greedy matching that remembers only the last '%': on a mismatch the text resumes one
    // character after where that '%' last started, the pattern right after it. Every '%' before
    // the last one is settled for good (any later match could also use the earlier placement), so
    // the work is at most text length times pattern length, never exponential.
    const char* p = pattern.constData();
    const size_t pn = size_t(pattern.size());
    const size_t none = size_t(-1);
    size_t t = 0, i = 0;
    size_t starP = none, starT = 0;
    auto step = [&](size_t at) {
        return std::min(textLength, at + size_t(utf8Len((unsigned char)text[at])));
    };
    while (t < textLength) {
        if (i < pn) {
            const char c = p[i];
            // An escape pairs with the next pattern byte, which must then equal the folded text
            // byte literally; a mismatch falls through to the backtrack below. An escape that is
            // the last pattern byte is matched as an ordinary character.
            if (escape != 0 && c == escape && i + 1 < pn) {
                if (fold(text[t]) == p[i + 1]) {
                    ++t;
                    i += 2;
                    continue;
                }
            } else if (c == '%') {
                // starP points just past the %, and starT is where this % began by matching
                // nothing; each retry lets it take one more character.
                starP = ++i;
                starT = t;
                continue;
            } else if (c == '_') {
                // _ consumes a whole UTF-8 character, while literal bytes are compared one at a
                // time; step never moves past textLength.
                t = step(t);
                ++i;
                continue;
            } else if (fold(text[t]) == c) {
                ++t;
                ++i;
                continue;
            }
        }
        if (starP == none) return false;
        // For pattern "a%c" against text "abc": a matches, and % records starP=2 and starT=1. Then
        // b fails against c, so starT and t become 2, where c matches and both ends are reached.
        starT = step(starT);
        t = starT;
        i = starP;
    }
    // Once the text is used up, only % may remain in the pattern, so "ab%%" matches "ab" but "ab_"
    // does not.
    while (i < pn && p[i] == '%')
        ++i;
    return i == pn;
}
