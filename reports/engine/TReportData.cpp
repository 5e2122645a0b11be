/*
 * Answers the look-ups a report makes while printing: variables and pictures by case-insensitive
 * name, and data sets by "d" plus an index. It also collects the texts of one prepared page with
 * the page total filled in, and builds the font for an object from its own settings and the
 * page's.
 */
#include "reports/engine/TReportData.h"

#include "reports/engine/TPreparedReport.h"
#include "reports/engine/TReportExpr.h"
#include "reports/engine/TReportFonts.h"

namespace rpt {

// Scans in list order, so when two variables share a name the first one wins; value is written
// only on a match.
bool TReportData::Variable(const QString& name, QString* value) const {
    for (const auto& v : variables) {
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            *value = v.second;
            return true;
        }
    }
    return false;
}

QByteArray TReportData::Picture(const QString& objectText) const {
    QString name = objectText.trimmed();
    // " [ Chart ] " and "Chart" both become "Chart"; a text with only an opening "[" keeps it.
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2).trimmed();
    if (name.isEmpty()) return {};
    for (const auto& p : pictures)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
    return {};
}

TDataSet* TReportData::Source(const QString& name) const {
    // Example: "D2" gives index 2 and the third data set; "d", "dx", "d-1" and any index past the
    // list give null.
    if (name.size() < 2 || name[0].toLower() != u'd') return nullptr;
    bool ok = false;
    const int index = name.mid(1).toInt(&ok);
    if (!ok || index < 0 || index >= dataSets.size()) return nullptr;
    return dataSets[index];
}

QStringList TPreparedReport::PageTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= PageCount()) return out;
    const QString total = QString::number(PageCount());
    for (const TDrawOp& op : pages[size_t(page)].ops) {
        // Only text objects are returned. Each gets a copy of its text with kPagesToken replaced
        // by the total, so with 12 pages the token reads "12".
        if (op.object->kind == ObjectKind::Text) out << QString(op.text).replace(kPagesToken, total);
    }
    return out;
}

QFont ReportFont(const TReportObject& object, const TReportPage& page) {
    // An empty object family falls back to the page's family.
    const QString family = object.fontFamily.isEmpty() ? page.fontFamily : object.fontFamily;
    QFont f;
    // Latin letters and digits come from a Latin font before the CJK one: with the CJK font's own
    // Latin glyphs, digits inside words lose their text in PDF files (copy, search, pdftotext).
    if (family.contains(QLatin1String("CJK")))
        f.setFamilies({QStringLiteral("DejaVu Sans"), family});
    else
        f.setFamilies({family, QStringLiteral("Noto Sans CJK SC")});
    // Example: a 10 pt object gets a 100-pixel font. A size of 0 takes the page size, and qMax
    // keeps at least 1 pixel.
    const double pt = object.fontSize > 0 ? object.fontSize : page.fontSize;
    // One point is 10 reference units.
    f.setPixelSize(qMax(1, qRound(pt * 10)));
    f.setBold(object.bold);
    f.setItalic(object.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

}  // namespace rpt
