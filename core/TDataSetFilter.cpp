/*
 * Decides whether a stored row passes the parsed filter tree, and holds the filter settings.
 * Evaluation walks the tree with two mutually recursive functions: value turns a node into a null,
 * a number or a text, and truth turns a node into a boolean, calling value for operands. Changing
 * the expression, or switching filtering on or off, cancels any pending edit and can rebuild the
 * view order.
 */
#include "core/TDataSet.h"

#include "core/TDataFilter.h"
#include "core/TDataSetData.h"

using namespace dsstore;

namespace {

// One operand. s and len point into the arena, into a filter node's text, or into own, so a Val
// holding its own text must outlive every use of s.
struct Val {
    enum T { Null, Num, Text } t = Null;
    double n = 0;
    const char* s = nullptr;
    size_t len = 0;
    QByteArray own;  // text made from a non-text column
};

}  // namespace

bool TDataSet::passesFilter(int physical) const {
    if (!d->filtered || !d->filter) return true;
    // Both functions are declared before either body so that each can call the other. The tree is
    // evaluated anew for every row.
    std::function<bool(const TFilterNode*)> truth;
    std::function<Val(const TFilterNode*)> value = [&](const TFilterNode* n) -> Val {
        Val v;
        switch (n->op) {
            case TFilterNode::Op::Field: {
                const Column& col = d->columns[size_t(n->column)];
                switch (col.store) {
                    case Store::Int: {
                        const qint64 x = col.ints.at(physical);
                        if (x == kNullInt) return v;
                        v.t = Val::Num;
                        v.n = double(x);
                        // Dates compare as their formatted text ("yyyy-MM-dd", plus a time when it
                        // is not midnight), so a text literal such as '2024-03-01' compares in
                        // date order.
                        if (col.kind == TFieldKind::DateTime) {
                            v.t = Val::Text;
                            v.own = formatDateTimeMs(x).toUtf8();
                            v.s = v.own.constData();
                            v.len = size_t(v.own.size());
                            v.n = double(x);
                        }
                        return v;
                    }
                    case Store::Dbl: {
                        const double x = col.dbls.at(physical);
                        if (isNullDouble(x)) return v;
                        v.t = Val::Num;
                        v.n = x;
                        return v;
                    }
                    case Store::Ref: {
                        const quint32 ref = col.refs.at(physical);
                        if (ref == kNullRef) return v;
                        v.t = Val::Text;
                        d->arena.get(ref, &v.s, &v.len);
                        return v;
                    }
                    case Store::Var: {
                        const QVariant& x = col.vars.at(physical);
                        if (x.isNull()) return v;
                        bool ok = false;
                        const double num = x.toDouble(&ok);
                        // A variant counts as a number only when it converts and is not a string,
                        // so a stored string such as '42' stays text.
                        if (ok && x.typeId() != QMetaType::QString) {
                            v.t = Val::Num;
                            v.n = num;
                            return v;
                        }
                        v.t = Val::Text;
                        v.own = x.toString().toUtf8();
                        v.s = v.own.constData();
                        v.len = size_t(v.own.size());
                        return v;
                    }
                }
                return v;
            }
            case TFilterNode::Op::Text:
                v.t = Val::Text;
                v.s = n->utf8.constData();
                v.len = size_t(n->utf8.size());
                v.n = n->number;
                return v;
            case TFilterNode::Op::Number:
            case TFilterNode::Op::Bool:
                v.t = Val::Num;
                v.n = n->number;
                return v;
            case TFilterNode::Op::Null:
                return v;
            // Any other node is a condition; used as an operand, it becomes 1 or 0.
            default:
                v.t = Val::Num;
                v.n = truth(n) ? 1 : 0;
                return v;
        }
    };
    truth = [&](const TFilterNode* n) -> bool {
        switch (n->op) {
            case TFilterNode::Op::Or:
                return truth(n->left.get()) || truth(n->right.get());
            case TFilterNode::Op::And:
                return truth(n->left.get()) && truth(n->right.get());
            case TFilterNode::Op::Not:
                return !truth(n->left.get());
            case TFilterNode::Op::IsNull:
                return value(n->left.get()).t == Val::Null;
            case TFilterNode::Op::IsNotNull:
                return value(n->left.get()).t != Val::Null;
            case TFilterNode::Op::Like:
            case TFilterNode::Op::NotLike: {
                Val a = value(n->left.get());
                // A null never matches, for Like and NotLike alike.
                if (a.t == Val::Null) return false;
                if (a.t == Val::Num) {
                    // Numbers are matched through their text, with up to 15 significant digits:
                    // 2.5 becomes "2.5" and 100 becomes "100".
                    a.own = QByteArray::number(a.n, 'g', 15);
                    a.s = a.own.constData();
                    a.len = size_t(a.own.size());
                }
                const bool m = LikeMatch(a.s, a.len, n->right->utf8, n->escape);
                return n->op == TFilterNode::Op::Like ? m : !m;
            }
            case TFilterNode::Op::Compare: {
                const Val a = value(n->left.get());
                const Val b = value(n->right.get());
                // A comparison with a null is false for every operator, Ne included.
                if (a.t == Val::Null || b.t == Val::Null) return false;
                int r;
                if (a.t == Val::Num && b.t == Val::Num)
                    r = a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
                else if (a.t == Val::Num || b.t == Val::Num) {
                    // A number against a text parses the text as a double, and text that does not
                    // parse counts as 0. So '12' > 9 holds, and so does 'abc' = 0.
                    const double x = a.t == Val::Num ? a.n : QByteArray(a.s, qsizetype(a.len)).toDouble();
                    const double y = b.t == Val::Num ? b.n : QByteArray(b.s, qsizetype(b.len)).toDouble();
                    r = x < y ? -1 : (x > y ? 1 : 0);
                } else
                    r = compareText(a.s, a.len, b.s, b.len);
                switch (n->cmp) {
                    case TFilterNode::Cmp::Eq:
                        return r == 0;
                    case TFilterNode::Cmp::Ne:
                        return r != 0;
                    case TFilterNode::Cmp::Lt:
                        return r < 0;
                    case TFilterNode::Cmp::Gt:
                        return r > 0;
                    case TFilterNode::Cmp::Le:
                        return r <= 0;
                    case TFilterNode::Cmp::Ge:
                        return r >= 0;
                }
                return false;
            }
            default: {
                const Val v = value(n);
                // A bare operand used as a condition is true for a nonzero number or for any text,
                // empty text included.
                return v.t == Val::Num ? v.n != 0 : v.t == Val::Text;
            }
        }
    };
    return truth(d->filter.get());
}

void TDataSet::SetFilter(const QString& expression) {
    std::unique_ptr<TFilterNode> node;
    // A blank expression leaves no tree, and passesFilter then lets every row through. The
    // expression is parsed before any state changes.
    if (!expression.trimmed().isEmpty())
        node = ParseFilter(expression, [this](const QString& name) { return FieldIndex(name); });
    Cancel();
    d->filterText = expression;
    d->filter = std::move(node);
    // The order is rebuilt only while the filter is applied; otherwise the new text waits for
    // SetFiltered.
    if (d->filtered && Active()) rebuildOrder(currentPhysical());
}

QString TDataSet::Filter() const {
    return d->filterText;
}

void TDataSet::SetFiltered(bool filtered) {
    if (d->filtered == filtered) return;
    Cancel();
    d->filtered = filtered;
    // The rebuild keeps the current physical row when it still passes, and otherwise moves to the
    // first row.
    if (Active()) rebuildOrder(currentPhysical());
}

bool TDataSet::Filtered() const {
    return d->filtered;
}
