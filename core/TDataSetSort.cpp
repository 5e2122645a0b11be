/*
 * Orders the view. computeOrder gathers the rows that are not deleted and pass the filter, then
 * sorts them by the sort keys; sortedPosition finds where one posted row goes; rowLess is the
 * comparison both of them use. SetSortText parses the key list and rebuilds the order. Text keys
 * are ranked once per computeOrder through textorder, and those ranks live in sortRanks only
 * during that call; elsewhere rowLess collates the texts directly.
 */
#include "core/TDataSet.h"

#include <algorithm>

#include "core/TDataSetData.h"
#include "core/TDbError.h"
#include "core/TTextOrder.h"

using namespace dsstore;

namespace dsstore {

// Text order of filter comparisons (the local sort orders texts through textorder): bytes of
// UTF-8 (code point order), ASCII letters without regard to case.
int compareText(const char* a, size_t an, const char* b, size_t bn) {
    // Equal texts are common in a sort (a publisher, a department); the byte comparison is fast.
    if (an == bn && std::memcmp(a, b, an) == 0) return 0;
    // After folding, the first differing byte decides, then a shorter prefix comes first: 'abc'
    // against 'ABD' gives -1 at the third byte, and 'ab' against 'abc' gives -1 by length.
    const size_t n = std::min(an, bn);
    for (size_t i = 0; i < n; ++i) {
        const char x = foldChar(a[i]), y = foldChar(b[i]);
        // Bytes compare unsigned, so multibyte UTF-8 sorts after ASCII.
        if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
    }
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

}  // namespace dsstore

// Compares the keys from firstKey on and returns false on a full tie, the strict order that
// upper_bound and stable_sort need. Null integers, floats and texts sort first when ascending and
// last when descending.
bool TDataSet::rowLess(int a, int b, size_t firstKey) const {
    for (size_t k = firstKey; k < d->sortKeys.size(); ++k) {
        const auto& [c, desc] = d->sortKeys[k];
        const Column& col = d->columns[size_t(c)];
        int r = 0;
        switch (col.store) {
            case Store::Int: {
                const qint64 x = col.ints.at(a), y = col.ints.at(b);
                // kNullInt is the smallest qint64, so null integers sort first without a check.
                r = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Store::Dbl: {
                const double x = col.dbls.at(a), y = col.dbls.at(b);
                const bool nx = isNullDouble(x), ny = isNullDouble(y);
                // NaN marks a null and compares false with everything, so nulls are tested first.
                r = nx || ny ? (nx == ny ? 0 : (nx ? -1 : 1)) : (x < y ? -1 : (x > y ? 1 : 0));
                break;
            }
            case Store::Ref: {
                const quint32 x = col.refs.at(a), y = col.refs.at(b);
                if (x == kNullRef || y == kNullRef) {
                    r = x == y ? 0 : (x == kNullRef ? -1 : 1);
                } else if (k < d->sortRanks.size() && !d->sortRanks[k].empty()) {
                    const quint32 rx = d->sortRanks[k][size_t(a)], ry = d->sortRanks[k][size_t(b)];
                    r = rx < ry ? -1 : (rx > ry ? 1 : 0);
                } else {
                    const char *s1, *s2;
                    size_t n1, n2;
                    d->arena.get(x, &s1, &n1);
                    d->arena.get(y, &s2, &n2);
                    r = textorder::Compare({s1, n1}, {s2, n2});
                }
                break;
            }
            case Store::Var: {
                const QVariant& x = col.vars.at(a);
                const QVariant& y = col.vars.at(b);
                const QPartialOrdering o = QVariant::compare(x, y);
                // Unordered variants count as equal, and the comparison falls to the next key.
                r = o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
                break;
            }
        }
        if (r != 0) return desc ? r > 0 : r < 0;
    }
    return false;
}

int TDataSet::sortedPosition(int physical) const {
    // Unsorted, a row goes to the end.
    if (d->sortKeys.empty()) return int(d->order.size());
    // Ties go after the rows already there.
    auto less = [this](int a, int b) { return rowLess(a, b); };
    // upper_bound puts ties after the equal rows: keys 1,2,2,3 and a new 2 give position 3.
    const auto it = std::upper_bound(d->order.begin(), d->order.end(), physical, less);
    return int(it - d->order.begin());
}

void TDataSet::computeOrder(int keepPhysical) {
    d->order.clear();
    d->order.reserve(size_t(d->rows));
    for (int r = 0; r < d->rows; ++r)
        if (!d->deleted[size_t(r)] && passesFilter(r)) d->order.push_back(r);
    if (!d->sortKeys.empty()) {
        // Texts are ranked once per sort, so that no text is collated more than once.
        d->sortRanks.assign(d->sortKeys.size(), {});
        // The guard clears sortRanks on every exit, exceptions included, so stale ranks never
        // reach rowLess later.
        struct ClearRanks {
            std::vector<std::vector<quint32>>& ranks;
            ~ClearRanks() { ranks.clear(); }
        } clearRanks{d->sortRanks};
        for (size_t k = 0; k < d->sortKeys.size(); ++k) {
            const Column& kc = d->columns[size_t(d->sortKeys[k].first)];
            if (kc.store != Store::Ref) continue;
            std::vector<std::string_view> texts(d->order.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                const quint32 ref = kc.refs.at(d->order[i]);
                // Null texts stay empty views. Their ranks go unused, since nulls are checked
                // before ranks.
                if (ref == kNullRef) continue;
                const char* t = nullptr;
                size_t n = 0;
                d->arena.get(ref, &t, &n);
                texts[i] = std::string_view(t, n);
            }
            const std::vector<quint32> ranks = textorder::Ranks(texts);
            // Ranks are indexed by physical row, so rowLess finds them by row number; rows outside
            // the order keep 0.
            d->sortRanks[k].assign(size_t(d->rows), 0);
            for (size_t i = 0; i < ranks.size(); ++i)
                d->sortRanks[k][size_t(d->order[i])] = ranks[i];
        }
        // The first key's value of each row is read once into a flat array, so most comparisons
        // touch neither the column blocks nor the text arena; ties go on to the other keys.
        // Stable, so rows with equal keys keep the loaded order.
        struct Entry {
            int row;
            double num;  // number keys (integers and dates fit a double's precision), text ranks
            bool null;
        };
        const auto [c0, desc0] = d->sortKeys.front();
        const Column& col = d->columns[size_t(c0)];
        // Variant keys have no flat value, so they sort through rowLess alone.
        if (col.store == Store::Var) {
            std::stable_sort(d->order.begin(), d->order.end(),
                             [this](int a, int b) { return rowLess(a, b); });
        } else {
            std::vector<Entry> entries(d->order.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                Entry& e = entries[i];
                e.row = d->order[i];
                e.num = 0;
                e.null = false;
                if (col.store == Store::Int) {
                    const qint64 v = col.ints.at(e.row);
                    e.null = v == kNullInt;
                    e.num = double(v);
                } else if (col.store == Store::Dbl) {
                    const double v = col.dbls.at(e.row);
                    e.null = isNullDouble(v);
                    e.num = e.null ? 0 : v;
                } else {
                    const quint32 ref = col.refs.at(e.row);
                    e.null = ref == kNullRef;
                    // For a text key the rank stands in as the number. Here k = 0, so sortRanks[0]
                    // belongs to this column.
                    e.num = d->sortRanks[0][size_t(e.row)];
                }
            }
            // 64-bit integers beyond 2^53 that meet as doubles are compared exactly.
            const bool intKey = col.store == Store::Int;
            // 2^53 and 2^53+1 both become 9007199254740992.0, so equal doubles on an integer key
            // send the comparison back to the stored integers.
            std::stable_sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
                int r;
                if (x.null || y.null)
                    r = x.null == y.null ? 0 : (x.null ? -1 : 1);
                else if (intKey && x.num == y.num)
                    r = col.ints.at(x.row) < col.ints.at(y.row)
                            ? -1
                            : (col.ints.at(x.row) > col.ints.at(y.row) ? 1 : 0);
                else
                    r = x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
                // Ties on the first key go to rowLess from key 1, so the first key is not compared
                // again.
                if (r != 0) return desc0 ? r > 0 : r < 0;
                return rowLess(x.row, y.row, 1);
            });
            for (size_t i = 0; i < entries.size(); ++i)
                d->order[i] = entries[i].row;
        }
    }
    int pos = -1;
    if (keepPhysical >= 0) {
        // When the filter now drops the kept row, the cursor goes to the first row.
        const auto it = std::find(d->order.begin(), d->order.end(), keepPhysical);
        if (it != d->order.end()) pos = int(it - d->order.begin());
    }
    d->cur = d->order.empty() ? -1 : (pos >= 0 ? pos : 0);
}

void TDataSet::rebuildOrder(int keepPhysical) {
    beginReset();
    computeOrder(keepPhysical);
    endReset();
}

void TDataSet::SetSortText(const QString& sortText) {
    std::vector<std::pair<int, bool>> keys;
    // Each comma part is a field name, optionally followed by ASC or DESC in any case. '  Last
    // Name desc' gives the field 'Last Name', descending, while a lone 'DESC' is taken as a field
    // name.
    for (const QString& rawEntry : sortText.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = rawEntry.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        QString name = words.join(u' ');
        const QString last = words.last().toUpper();
        if (words.size() > 1 && (last == QLatin1String("DESC") || last == QLatin1String("ASC"))) {
            desc = last == QLatin1String("DESC");
            name = words.mid(0, words.size() - 1).join(u' ');
        }
        const int c = FieldIndex(name);
        // An unknown name throws before anything changes, leaving the old keys and order in place.
        if (c < 0)
            throw TDbError(TDbError::Kind::Expression, QStringLiteral("Field '%1' not found").arg(name));
        keys.emplace_back(c, desc);
    }
    Cancel();
    d->sortKeys = std::move(keys);
    QStringList parts;
    for (const auto& [c, desc] : d->sortKeys)
        parts << d->fields[size_t(c)]->FieldName() +
                     (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The stored text is normalized, for example to 'Last Name DESC,Id ASC', with each name as
    // FieldName gives it.
    d->sortText = parts.join(u',');
    if (Active()) rebuildOrder(currentPhysical());
}

QString TDataSet::SortText() const {
    return d->sortText;
}
