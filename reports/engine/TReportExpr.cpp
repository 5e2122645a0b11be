/*
 * Parses and evaluates the small expression language used inside report texts. Parser is a
 * recursive-descent parser that turns one expression into a TExprNode tree and records each
 * computed node's depth. It throws a QString on the first error, which ParseAll catches, and
 * refuses trees or nesting deeper than kMaxExprDepth. TExpression evaluates a tree against a
 * TEvalContext, which supplies the values of names and aggregates, and FormatValue turns results
 * into text through number or date patterns. TTextTemplate splits a text into literal pieces and
 * bracketed expressions, each parsed once and then evaluated against a context as often as needed.
 */
#include "reports/engine/TReportExpr.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace rpt {

namespace {

// Integer and floating types only; Bool and strings do not count as numbers here.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

// Integer values let arithmetic stay in qlonglong instead of double.
bool isInteger(const QVariant& v) {
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// A number taken from a value: numbers as they are, texts when they read as a number, else 0.
double toNumber(const QVariant& v, bool* ok = nullptr) {
    // Examples: " 12.5 " gives 12.5 with ok true; "abc" gives 0 with ok false; true gives 1; a
    // date gives 0 with ok false.
    bool good = true;
    double d = 0;
    if (isNumber(v) || v.typeId() == QMetaType::Bool) {
        d = v.toDouble();
    } else if (v.typeId() == QMetaType::QString) {
        d = v.toString().trimmed().toDouble(&good);
    } else {
        good = false;
    }
    if (ok) *ok = good;
    return good ? d : 0;
}

QVariant numberResult(double d) {
    return QVariant(d);
}

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    // comparison is the top of the grammar. Anything left over, as in "1 2", is an error. On error
    // it returns null and sets *error; otherwise *error is untouched.
    std::unique_ptr<TExprNode> ParseAll(QString* error) {
        try {
            auto node = comparison();
            skipSpace();
            if (pos_ < s_.size()) fail(QStringLiteral("无法识别 \"%1\"").arg(Abbreviated(s_.mid(pos_))));
            return node;
        } catch (const QString& e) {
            *error = e;
            return nullptr;
        }
    }

private:
    // Unwinds the whole recursive descent up to ParseAll, the only catcher.
    [[noreturn]] void fail(const QString& why) { throw why; }

    void skipSpace() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    // Skips leading spaces, then compares literally and case-sensitively.
    bool take(const QString& token) {
        skipSpace();
        if (s_.mid(pos_, token.size()) == token) {
            pos_ += token.size();
            return true;
        }
        return false;
    }
    static bool nameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    [[noreturn]] void tooDeep() { fail(QStringLiteral("表达式嵌套过深 (超过 %1 层)").arg(kMaxExprDepth)); }

    // Sets the node's depth from its arguments; a tree deeper than the limit is refused here, so
    // evaluating and freeing it never recurse further than that.
    std::unique_ptr<TExprNode> measured(std::unique_ptr<TExprNode> n) {
        // Example: a node whose arguments have depths 1 and 3 gets depth 4.
        int depth = 0;
        for (const auto& a : n->args)
            depth = qMax(depth, a->depth);
        n->depth = depth + 1;
        if (n->depth > kMaxExprDepth) tooDeep();
        return n;
    }

    // Each operator goes through measured, so a long chain like "1+1+1+..." grows one level per
    // operator and is refused past the limit.
    std::unique_ptr<TExprNode> binary(const QString& op, std::unique_ptr<TExprNode> a,
                                      std::unique_ptr<TExprNode> b) {
        auto n = std::make_unique<TExprNode>();
        n->kind = TExprNode::Kind::Binary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return measured(std::move(n));
    }

    // Counts the parser's own recursion (parentheses, function arguments, signs).
    struct Nesting {
        // Counts on construction and uncounts in the destructor, which also runs when fail throws.
        explicit Nesting(Parser* p) : parser(p) {
            if (++parser->nesting_ > kMaxExprDepth) parser->tooDeep();
        }
        ~Nesting() { --parser->nesting_; }
        Parser* parser;
    };

    // At most one comparison operator per level: "1<2<3" leaves "<3" unparsed and is refused.
    std::unique_ptr<TExprNode> comparison() {
        Nesting nesting(this);
        auto left = additive();
        // Two-character operators are tried before their one-character prefixes, or "<=" would be
        // read as "<" followed by a stray "=".
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (take(QLatin1String(op))) return binary(QLatin1String(op), std::move(left), additive());
        }
        return left;
    }

    // Left-associative: "8-3-2" is (8-3)-2 = 3.
    std::unique_ptr<TExprNode> additive() {
        auto left = term();
        for (;;) {
            if (take(QStringLiteral("+")))
                left = binary(QStringLiteral("+"), std::move(left), term());
            else if (take(QStringLiteral("-")))
                left = binary(QStringLiteral("-"), std::move(left), term());
            else
                return left;
        }
    }

    // Binds tighter than + and -, so "2+3*4" gives 14.
    std::unique_ptr<TExprNode> term() {
        auto left = unary();
        for (;;) {
            if (take(QStringLiteral("*")))
                left = binary(QStringLiteral("*"), std::move(left), unary());
            else if (take(QStringLiteral("/")))
                left = binary(QStringLiteral("/"), std::move(left), unary());
            else
                return left;
        }
    }

    // Signs may repeat: "--5" is 5. Each sign counts toward both the nesting and the depth limits.
    std::unique_ptr<TExprNode> unary() {
        if (take(QStringLiteral("-"))) {
            Nesting nesting(this);
            auto n = std::make_unique<TExprNode>();
            n->kind = TExprNode::Kind::Unary;
            n->op = QStringLiteral("-");
            n->args.push_back(unary());
            return measured(std::move(n));
        }
        return primary();
    }

    std::unique_ptr<TExprNode> primary() {
        skipSpace();
        if (pos_ >= s_.size()) fail(QStringLiteral("表达式不完整"));
        const QChar c = s_[pos_];
        auto n = std::make_unique<TExprNode>();
        // Parentheses add no node of their own: "((1))" returns the literal itself, and the node
        // allocated above is discarded.
        if (c == u'(') {
            ++pos_;
            auto inner = comparison();
            if (!take(QStringLiteral(")"))) fail(QStringLiteral("缺少 \")\""));
            return inner;
        }
        // Either quote may be used, without escapes. The text ends at the next quote of the same
        // kind, so 'say "hi"' keeps its double quotes.
        if (c == u'\'' || c == u'"') {
            const int end = s_.indexOf(c, pos_ + 1);
            if (end < 0) fail(QStringLiteral("文字缺少结束引号"));
            n->value = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return n;
        }
        // A number starts with a digit, or with a dot followed by a digit as in ".5".
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            const QString num = s_.mid(start, pos_ - start);
            bool ok = false;
            // With a dot the value is a double, without one a qlonglong; an integer too long for
            // qlonglong fails and is reported.
            if (num.contains(u'.')) {
                n->value = num.toDouble(&ok);
            } else {
                n->value = num.toLongLong(&ok);
            }
            if (!ok) fail(QStringLiteral("数字 \"%1\" 有误").arg(Abbreviated(num)));
            return n;
        }
        if (!nameChar(c)) fail(QStringLiteral("无法识别 \"%1\"").arg(c));
        QStringList parts;
        for (;;) {
            const int start = pos_;
            while (pos_ < s_.size() && nameChar(s_[pos_]))
                ++pos_;
            // Catches a trailing dot, as in "d0.".
            if (pos_ == start) fail(QStringLiteral("\".\" 后面缺少名称"));
            parts << s_.mid(start, pos_ - start);
            if (pos_ < s_.size() && s_[pos_] == u'.')
                ++pos_;
            else
                break;
        }
        // Only an undotted name followed by "(" is a call. "d0.SUM(" reads as a name and leaves
        // "(" unparsed, which is refused.
        if (parts.size() == 1 && take(QStringLiteral("("))) {
            // Function names are case-insensitive and stored upper-case.
            const QString fn = parts[0].toUpper();
            const bool aggregate =
                fn == u"SUM" || fn == u"COUNT" || fn == u"AVG" || fn == u"MIN" || fn == u"MAX";
            if (!aggregate && fn != u"IIF") fail(QStringLiteral("未知的函数 %1").arg(Abbreviated(parts[0])));
            n->kind = aggregate ? TExprNode::Kind::Aggregate : TExprNode::Kind::Call;
            n->name = fn;
            // An empty argument list passes here; the count check follows.
            if (!take(QStringLiteral(")"))) {
                do {
                    n->args.push_back(comparison());
                } while (take(QStringLiteral(",")));
                if (!take(QStringLiteral(")"))) fail(QStringLiteral("缺少 \")\""));
            }
            // IIF needs three arguments and aggregates one. COUNT also accepts none, so "COUNT()"
            // is valid but "SUM()" is not.
            const size_t want = fn == u"IIF" ? 3 : 1;
            if (n->args.size() != want && !(fn == u"COUNT" && n->args.empty()))
                fail(QStringLiteral("函数 %1 需要 %2 个参数").arg(fn).arg(want));
            return measured(std::move(n));
        }
        if (parts.size() > 2) fail(QStringLiteral("名称 \"%1\" 有误").arg(Abbreviated(parts.join(u'.'))));
        n->kind = TExprNode::Kind::Name;
        // "d0.Amount" gives source "d0" and name "Amount"; "Total" leaves source empty.
        if (parts.size() == 2) {
            n->source = parts[0];
            n->name = parts[1];
        } else {
            n->name = parts[0];
        }
        return n;
    }

    QString s_;
    int pos_ = 0;
    int nesting_ = 0;
};

// Numbers and bools compare numerically (true is 1), and two dates compare by time. Everything
// else compares as formatted text, case-sensitively, so 10 against "9" compares "10" with "9" and
// comes out less.
int compareValues(const QVariant& a, const QVariant& b) {
    if ((isNumber(a) || a.typeId() == QMetaType::Bool) && (isNumber(b) || b.typeId() == QMetaType::Bool)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(FormatValue(a, {}), FormatValue(b, {}));
}

// Comparisons return bool.
QVariant evalBinary(const QString& op, const QVariant& a, const QVariant& b) {
    if (op == u"=") return compareValues(a, b) == 0;
    if (op == u"<>") return compareValues(a, b) != 0;
    if (op == u"<") return compareValues(a, b) < 0;
    if (op == u">") return compareValues(a, b) > 0;
    if (op == u"<=") return compareValues(a, b) <= 0;
    if (op == u">=") return compareValues(a, b) >= 0;
    // Joins whenever either side is text: "Nr " + 5 gives "Nr 5".
    if (op == u"+" && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)) {
        // Texts join, unless both read as numbers ("3" + 4 stays arithmetic only for numbers).
        return FormatValue(a, {}) + FormatValue(b, {});
    }
    // Arithmetic: a missing value counts as nothing added, so a null cell does not blank a total.
    if (a.isNull() && b.isNull()) return QVariant();
    // Example: null + 5 gives 5 as an integer. "/" always goes to double, so 7/2 gives 3.5.
    const bool ints = (isInteger(a) || a.isNull()) && (isInteger(b) || b.isNull());
    if (ints && op != u"/") {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        if (op == u"+") return x + y;
        if (op == u"-") return x - y;
        return x * y;
    }
    // Text that reads as a number takes part here, so "3" * 2 gives 6.0; other text counts as 0.
    const double x = toNumber(a), y = toNumber(b);
    if (op == u"+") return numberResult(x + y);
    if (op == u"-") return numberResult(x - y);
    if (op == u"*") return numberResult(x * y);
    // Also covers 0/0.
    if (y == 0) return QVariant();  // division by zero shows nothing rather than "inf"
    return numberResult(x / y);
}

// Text is true when non-empty, so the text "0" is true while the number 0 is false.
bool truthy(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0;
    return !v.toString().isEmpty();
}

// Number pattern: literal prefix, digits part of '#', '0', ',' and '.', literal suffix.
QString formatNumber(double value, const QString& pattern) {
    // The digit part runs from the first '#' or '0' to the last placeholder; ',' and '.' count
    // only after it has started. Example: "Total #,##0.00 pcs" has prefix "Total ", digits
    // "#,##0.00" and suffix " pcs".
    int start = -1, end = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'#' || c == u'0' || ((c == u',' || c == u'.') && start >= 0)) {
            if (start < 0) start = i;
            end = i + 1;
        }
    }
    // A pattern like "N/A" is returned as it stands, whatever the value.
    if (start < 0) return pattern;  // no digit placeholders: the literal text
    const QString digits = pattern.mid(start, end - start);
    const bool grouping = digits.contains(u',');
    const int dot = digits.indexOf(u'.');
    // minDec counts the zeros after the dot and maxDec counts zeros and hashes: "0.0#" gives 1 and
    // 2.
    int minDec = 0, maxDec = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < digits.size(); ++i) {
            if (digits[i] == u'0') ++minDec, ++maxDec;
            if (digits[i] == u'#') ++maxDec;
        }
    }
    // Rounds the absolute value to maxDec places; the sign is added once at the end.
    QString text = QString::number(std::abs(value), 'f', maxDec);
    // Example with "0.##": 2.5 gives "2.50", trimmed to "2.5"; 3 gives "3.00", then "3.", and the
    // bare dot is removed to leave "3".
    if (maxDec > minDec) {
        // Drop optional trailing zeros down to the required decimals.
        int keep = text.size();
        const int dotPos = text.indexOf(u'.');
        while (keep > dotPos + 1 + minDec && text[keep - 1] == u'0')
            --keep;
        if (keep == dotPos + 1) --keep;
        text.truncate(keep);
    }
    // Commas go in every three digits leftwards from the decimal point: 1234567.5 with "#,##0.#"
    // gives "1,234,567.5".
    if (grouping) {
        const int dotPos = text.indexOf(u'.');
        int intEnd = dotPos < 0 ? text.size() : dotPos;
        for (int i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, u',');
    }
    // Minimum integer digits: the zeros before the decimal point ("00" pads to two digits).
    const QString intPattern = dot >= 0 ? digits.left(dot) : digits;
    const int minInt = int(intPattern.count(u'0'));
    int intLen = text.indexOf(u'.');
    if (intLen < 0) intLen = text.size();
    // With no '0' before the dot, a lone leading zero is dropped: 0.5 with "#.##" gives ".5".
    if (minInt == 0 && text.startsWith(QLatin1String("0")) && intLen == 1 && text.size() > 1)
        text.remove(0, 1);
    // The minus sign is kept only when a nonzero digit remains, so -0.001 with "0.00" prints
    // "0.00".
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The sign goes before the literal prefix.
    return (negative ? QStringLiteral("-") : QString()) + pattern.left(start) + text + pattern.mid(end);
}

}  // namespace

// Example: with length 80, a 100-character text becomes its first 80 characters plus "…".
QString Abbreviated(const QString& text, int length) {
    return text.size() <= length ? text : text.left(length) + QStringLiteral("…");
}

// Null and invalid values print as nothing. Dates without a format print as "yyyy-MM-dd" at
// midnight and with the time otherwise.
QString FormatValue(const QVariant& value, const QString& format) {
    if (value.isNull() || !value.isValid()) return QString();
    if (isDate(value)) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty()) return dt.toString(format);
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (isNumber(value)) {
        if (!format.isEmpty()) return formatNumber(value.toDouble(), format);
        // Integers print in full; other numbers use "0.##", so 1.0/3 prints "0.33".
        if (isInteger(value)) return QString::number(value.toLongLong());
        return formatNumber(value.toDouble(), QStringLiteral("0.##"));
    }
    // Fixed words, independent of the format.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const QString text = value.toString();
    if (!format.isEmpty()) {
        // A number pattern also applies to text that reads as a number (values typed in variables).
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        // The format must contain '#' or '0' to count as a number pattern, so number-like text
        // with a date pattern prints unchanged.
        if (ok && format.contains(QRegularExpression(QStringLiteral("[#0]")))) return formatNumber(d, format);
    }
    return text;
}

// Parses once here. On failure root_ is null and error_ holds the message.
TExpression::TExpression(const QString& text) {
    root_ = Parser(text).ParseAll(&error_);
}

// An invalid expression yields null, which FormatValue prints as empty.
QVariant TExpression::Evaluate(const TEvalContext& ctx) const {
    return root_ ? EvaluateNode(root_.get(), ctx) : QVariant();
}

// Recursion is bounded by the depth limit enforced while parsing.
QVariant TExpression::EvaluateNode(const TExprNode* n, const TEvalContext& ctx) {
    switch (n->kind) {
        case TExprNode::Kind::Literal:
            return n->value;
        case TExprNode::Kind::Name:
            return ctx.Name(n->source, n->name);
        case TExprNode::Kind::Unary: {
            const QVariant v = EvaluateNode(n->args[0].get(), ctx);
            // The negation of a null value stays null; text is negated as a number, so -"4" gives
            // -4.0.
            if (v.isNull()) return v;
            if (isInteger(v)) return -v.toLongLong();
            return numberResult(-toNumber(v));
        }
        case TExprNode::Kind::Binary:
            return evalBinary(n->op, EvaluateNode(n->args[0].get(), ctx),
                              EvaluateNode(n->args[1].get(), ctx));
        // Only the chosen branch is evaluated.
        case TExprNode::Kind::Call:  // IIF
            return truthy(EvaluateNode(n->args[0].get(), ctx)) ? EvaluateNode(n->args[1].get(), ctx)
                                                               : EvaluateNode(n->args[2].get(), ctx);
        // The context receives the node itself, the same pointers Aggregates collects.
        case TExprNode::Kind::Aggregate:
            return ctx.Aggregate(n);
    }
    return QVariant();
}

// Pre-order; it also finds aggregates nested inside the arguments of other aggregates.
void TExpression::CollectAggregates(const TExprNode* node, QList<const TExprNode*>* out) {
    if (!node) return;
    if (node->kind == TExprNode::Kind::Aggregate) out->append(node);
    for (const auto& a : node->args)
        CollectAggregates(a.get(), out);
}

// Example: "Total: [SUM(d0.Amount)] pcs" gives the literal "Total: ", one expression and the
// literal " pcs". "[[" yields a literal "[".
TTextTemplate::TTextTemplate(const QString& text) {
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        if (c == u'[') {
            // The matching "]", skipping brackets inside quoted texts.
            int depth = 0, j = i + 1;
            QChar quote;
            for (; j < text.size(); ++j) {
                const QChar d = text[j];
                if (!quote.isNull()) {
                    if (d == quote) quote = QChar();
                } else if (d == u'\'' || d == u'"') {
                    quote = d;
                } else if (d == u'[') {
                    ++depth;
                } else if (d == u']') {
                    if (depth == 0) break;
                    --depth;
                }
            }
            // An unclosed "[" makes it and the rest of the text literal.
            if (j >= text.size()) {  // no closing bracket: literal text
                literal += text.mid(i);
                break;
            }
            if (!literal.isEmpty()) parts_.push_back({literal, nullptr});
            literal.clear();
            parts_.push_back({QString(), std::make_shared<TExpression>(text.mid(i + 1, j - i - 1))});
            // The source text, shown when invalid (a huge one only by its beginning).
            parts_.back().literal = Abbreviated(text.mid(i, j - i + 1), 80);
            i = j + 1;
            continue;
        }
        literal += c;
        ++i;
    }
    if (!literal.isEmpty()) parts_.push_back({literal, nullptr});
}

// The same format applies to every expression part; invalid parts print their source text.
QString TTextTemplate::Evaluate(const TEvalContext& ctx, const QString& format) const {
    QString out;
    for (const Part& p : parts_) {
        if (!p.expr)
            out += p.literal;
        else if (!p.expr->Valid())
            out += p.literal;
        else
            out += FormatValue(p.expr->Evaluate(ctx), format);
    }
    return out;
}

// True when there is no valid expression part; a text whose expressions all fail to parse counts
// as constant.
bool TTextTemplate::IsConstant() const {
    for (const Part& p : parts_)
        if (p.expr && p.expr->Valid()) return false;
    return true;
}

// Invalid parts are passed too; CollectAggregates returns at once for a null root.
QList<const TExprNode*> TTextTemplate::Aggregates() const {
    QList<const TExprNode*> out;
    for (const Part& p : parts_)
        if (p.expr) TExpression::CollectAggregates(p.expr->Root(), &out);
    return out;
}

// Only the roots of valid expressions, in text order.
QList<const TExprNode*> TTextTemplate::Roots() const {
    QList<const TExprNode*> out;
    for (const Part& p : parts_)
        if (p.expr && p.expr->Valid()) out << p.expr->Root();
    return out;
}

// Reports the first invalid expression, its source shortened and followed by the parse message;
// empty when all are valid.
QString TTextTemplate::Error() const {
    for (const Part& p : parts_)
        if (p.expr && !p.expr->Valid())
            return Abbreviated(p.literal) + QStringLiteral(": ") + p.expr->Error();
    return QString();
}

}  // namespace rpt
