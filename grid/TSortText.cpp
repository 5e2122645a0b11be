/*
 * Turns sort marks and sort-dialog rows into the dataset's sort text, reads such text back into
 * entries, and builds the picker's search filter from the dataset's text fields.
 */
#include "grid/TSortText.h"

#include <QStringList>

#include "core/TDataSet.h"
#include "core/TSqlFormat.h"

namespace sorttext {

QString TitleSortText(const std::vector<TSortEntry>& marked) {
    QString text;
    for (const TSortEntry& e : marked) {
        if (e.Dir == TSortDir::None) continue;
        // Example: {A Desc, B None, C Asc} gives "A DESC , C, ", and the chop leaves "A DESC , C";
        // {A Desc} alone leaves "A DESC " with a trailing blank.
        text += e.FieldName + (e.Dir == TSortDir::Desc ? QStringLiteral(" DESC , ") : QStringLiteral(", "));
    }
    text.chop(2);
    return text;
}

std::vector<TSortEntry> ParseSortString(const QString& text) {
    std::vector<TSortEntry> out;
    // "Unit Price desc, Code" gives {Unit Price, Desc} and {Code, Asc}. A lone word such as "DESC"
    // is taken as a field name, because a direction needs a name before it.
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = raw.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        TSortEntry e;
        const QString last = words.last().toUpper();
        if (words.size() > 1 && (last == QLatin1String("ASC") || last == QLatin1String("DESC"))) {
            e.Dir = last == QLatin1String("DESC") ? TSortDir::Desc : TSortDir::Asc;
            words.removeLast();
        }
        e.FieldName = words.join(u' ');
        out.push_back(e);
    }
    return out;
}

QString BuildSortString(const std::vector<TSortEntry>& entries) {
    QString text;
    for (const TSortEntry& e : entries) {
        if (e.Dir == TSortDir::None) continue;
        // Each entry is written with a leading comma, which mid(1) drops; with no directed entries
        // the result is empty.
        text +=
            u',' + e.FieldName + (e.Dir == TSortDir::Desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    return text.mid(1);
}

QString SearchFilter(const TDataSet& dataSet, const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    // The typed text is matched as it stands: its wildcards and the escape character itself are
    // escaped, its apostrophes doubled.
    const QString quoted = SqlLikeEscape(typed);
    QString filter;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField* f = dataSet.Field(i);
        // Calculated and non-text fields are left out. When no field is left, the filter is empty.
        if (!f->IsTextual() || f->Calculated) continue;
        filter += QStringLiteral(" or (%1 like '%%2%' escape '\\')").arg(f->FieldName(), quoted);
    }
    // Removes the " or " in front of the first term, so two fields give "(A like …) or (B like
    // …)".
    if (filter.startsWith(QLatin1String(" or "))) filter.remove(0, 4);
    return filter;
}

}  // namespace sorttext
