/*
 * Builds barcode labels from rows of a book or journal list and prints them. PrintItemLabels over
 * a list takes the rows through ChosenRows and FromRows into RItemLabel values. The other overload
 * lays those labels out with SheetRows, kColumns labels to a sheet row, and passes that set to
 * PrintData. CutTitle and CallMark shape the label texts on the way.
 */
#include "holdings/items/TItemLabels.h"

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "reports/TDefaultReports.h"
#include "reports/TPrintData.h"
#include "reports/engine/TLabelLayout.h"

namespace itemlabels {

namespace {

bool isWide(char32_t c) {
    // CJK ideographs, kana, hangul, full-width forms and CJK punctuation take two columns.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// For example, with maxUnits 34 a title of 20 ideographs counts 40 units. Characters are kept
// while they stay within 33 units, which gives 16 of them (32 units), and the ellipsis brings the
// total to 33.
QString CutTitle(const QString& title, int maxUnits) {
    // simplified() collapses runs of whitespace first, so a run of blanks counts as one unit.
    const QString text = title.simplified();
    const QList<uint> chars = text.toUcs4();
    int total = 0;
    for (uint c : chars)
        total += isWide(c) ? 2 : 1;
    if (total <= maxUnits) return text;
    // Room for the ellipsis (one unit); whole characters only, so no surrogate half is left.
    QString out;
    int used = 0;
    for (uint c : chars) {
        const int w = isWide(c) ? 2 : 1;
        if (used + w > maxUnits - 1) break;
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        used += w;
    }
    // trimmed() drops a blank left at the cut. With maxUnits of 1 or less no character fits and
    // only the ellipsis remains.
    return out.trimmed() + QChar(0x2026);
}

QString CallMark(const QString& classNumber, const QString& bookNumber) {
    const QString a = classNumber.trimmed(), b = bookNumber.trimmed();
    // "I247" and "12" give "I247/12"; "I247" and "" give "I247"; both empty give an empty mark.
    if (a.isEmpty() || b.isEmpty()) return a + b;
    return a + u'/' + b;
}

QList<int> ChosenRows(const TDataSet* list, const QList<int>& rows) {
    QList<int> out;
    // A null list counts as empty, so no row passes even when rows are given. Out-of-range rows
    // are dropped, while duplicates and their order are kept.
    const int count = list ? list->RecordCount() : 0;
    if (rows.isEmpty()) {
        for (int r = 0; r < count; ++r)
            out << r;
        return out;
    }
    for (int r : rows)
        if (r >= 0 && r < count) out << r;
    return out;
}

QList<RItemLabel> FromRows(TDataSet* list, const QList<int>& rows) {
    QList<RItemLabel> out;
    if (!list || !list->Active()) return out;
    const int code = list->FieldIndex(QStringLiteral("Code"));
    const int name = list->FieldIndex(QStringLiteral("Name"));
    const int zhong = list->FieldIndex(QStringLiteral("Zhong"));
    const int shou = list->FieldIndex(QStringLiteral("Shou"));
    const int cataMark = list->FieldIndex(QStringLiteral("CataMark"));
    // A negative index stands for a column the list lacks and yields empty text, which lets the
    // call mark fall back to CataMark and Zhong.
    auto text = [list](int row, int column) { return column < 0 ? QString() : list->CellText(row, column); };
    for (int r : ChosenRows(list, rows)) {
        RItemLabel label;
        label.Code = text(r, code).trimmed();
        label.Title = text(r, name);
        // The call number as catalogued; without one, the class mark and the sequence number.
        const QString callNumber = text(r, shou).trimmed();
        label.CallMark = !callNumber.isEmpty() ? callNumber : CallMark(text(r, cataMark), text(r, zhong));
        out << label;
    }
    return out;
}

std::unique_ptr<TDataSet> SheetRows(const QList<RItemLabel>& labels) {
    constexpr int columns = rpt::TLabelLayout::kColumns;
    auto ds = std::make_unique<TDataSet>();
    for (int c = 1; c <= columns; ++c) {
        ds->AddField(TFieldKind::Text, QStringLiteral("Code%1").arg(c));
        ds->AddField(TFieldKind::Text, QStringLiteral("Title%1").arg(c));
        ds->AddField(TFieldKind::Text, QStringLiteral("Mark%1").arg(c));
    }
    ds->BeginLoad();
    auto put = [&ds](int column, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        ds->LoadText(column, utf8.constData(), size_t(utf8.size()));
    };
    // With a kColumns of 3, seven labels give the rows (1,2,3), (4,5,6) and (7, empty, empty); an
    // empty label yields empty texts, as CutTitle returns an empty title unchanged.
    for (qsizetype i = 0; i < labels.size(); i += columns) {
        for (int c = 0; c < columns; ++c) {
            const bool has = i + c < labels.size();
            const RItemLabel label = has ? labels[i + c] : RItemLabel();
            // Column c*3+k follows the AddField order above: Code, Title, Mark for each label.
            put(c * 3, label.Code);
            put(c * 3 + 1, CutTitle(label.Title));
            put(c * 3 + 2, label.CallMark);
        }
        ds->EndLoadRow();
    }
    ds->EndLoad();
    return ds;
}

}  // namespace itemlabels

void PrintItemLabels(const QList<RItemLabel>& labels) {
    if (labels.isEmpty()) {
        ShowInfo(QStringLiteral("没有要打印标签的记录"));
        return;
    }
    // The sheet is destroyed when this function returns, so PrintData has it only for the length
    // of its call.
    const std::unique_ptr<TDataSet> sheet = itemlabels::SheetRows(labels);
    PrintData({sheet.get()}, TDefaultReports::kItemLabelGroup, QStringLiteral("条码标签"));
}

void PrintItemLabels(TDataSet* list, const QList<int>& rows) {
    PrintItemLabels(itemlabels::FromRows(list, rows));
}
