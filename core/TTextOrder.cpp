#include "core/TTextOrder.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace textorder {

namespace {

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

inline char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

int compareAscii(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// One collator per thread (a collator is not shared between threads), made on first use.
QCollator& collator() {
    thread_local QCollator c = [] {
        QCollator made{QLocale(QLocale::Chinese, QLocale::China)};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return c;
}

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

int Compare(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    if (isAscii(a) && isAscii(b)) return compareAscii(a, b);
    const int r = collator().compare(toQString(a), toQString(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::vector<quint32> Ranks(const std::vector<std::string_view>& texts) {
    // The distinct texts, each with the index of its first occurrence.
    std::unordered_map<std::string_view, quint32> index;
    index.reserve(texts.size());
    std::vector<std::string_view> distinct;
    std::vector<quint32> of(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto [it, added] = index.emplace(texts[i], quint32(distinct.size()));
        if (added) distinct.push_back(texts[i]);
        of[i] = it->second;
    }
    // A column of plain codes keeps the byte order; once any text is Chinese, every text of the
    // column is ordered by its collation key, so that the order stays one consistent total order.
    std::vector<std::optional<QCollatorSortKey>> keys(distinct.size());
    bool anyWide = false;
    for (const std::string_view s : distinct)
        if (!isAscii(s)) {
            anyWide = true;
            break;
        }
    if (anyWide) {
        QCollator& c = collator();
        for (size_t i = 0; i < distinct.size(); ++i)
            keys[i].emplace(c.sortKey(toQString(distinct[i])));
    }
    auto compare = [&](quint32 x, quint32 y) {
        const std::string_view a = distinct[x], b = distinct[y];
        if (!anyWide) return compareAscii(a, b);
        return keys[x]->compare(*keys[y]);
    };
    std::vector<quint32> order(distinct.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](quint32 x, quint32 y) { return compare(x, y) < 0; });
    std::vector<quint32> rankOf(distinct.size());
    quint32 rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
        rankOf[order[i]] = rank;
    }
    std::vector<quint32> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        out[i] = rankOf[of[i]];
    return out;
}

}  // namespace textorder
