/*
 * Converts report layouts between the page, band and object structures and version-1 JSON bytes.
 * Enum values are written and read as indexes into fixed name tables, so each table must follow
 * its enum's order. Writing omits values equal to those of a default-constructed object or page,
 * and reading fills missing keys from the same defaults. FromJson checks paper, margins, band,
 * object and font sizes against the limits. It builds a separate document, sorts its bands into
 * printing order, and copies it over this one only after every check has passed.
 */
#include "reports/engine/TReportDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace rpt {

namespace {

// A known paper: its name and its portrait width and height in millimetres.
struct Paper {
    const char* name;
    double width, height;
};
// SetPaper matches names against this table; any other name is stored as "Custom" with explicit
// sizes.
constexpr Paper kPapers[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4}};

// The order matches BandKind, because a kind is written as kBandNames[int(kind)] and read back by
// its position.
const char* const kBandNames[] = {"reportTitle", "pageHeader", "groupHeader", "data",
                                  "groupFooter", "summary",    "pageFooter"};
// The order matches ObjectKind.
const char* const kObjectNames[] = {"text", "line", "rect", "image", "barcode"};
// The order matches Barcode.
const char* const kBarcodeNames[] = {"code128", "ean13", "qr"};

// Exact, case-sensitive match; the name at position i becomes enum value i. out is left untouched
// when nothing matches.
template <typename E, size_t N>
bool enumFromName(const char* const (&names)[N], const QString& name, E* out) {
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i])) {
            *out = E(i);
            return true;
        }
    }
    return false;
}

// Stored as [x, y, width, height], the order readRect expects.
QJsonArray rectJson(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// d holds the defaults. Fields equal to them are left out, and readObject restores missing fields
// from the same defaults.
QJsonObject objectJson(const TReportObject& o) {
    const TReportObject d;
    QJsonObject j;
    j["type"] = kObjectNames[int(o.kind)];
    j["rect"] = rectJson(o.rect);
    if (!o.text.isEmpty()) j["text"] = o.text;
    if (o.fontFamily != d.fontFamily) j["font"] = o.fontFamily;
    if (o.fontSize != d.fontSize) j["size"] = o.fontSize;
    if (o.bold) j["bold"] = true;
    if (o.italic) j["italic"] = true;
    if (o.hAlign != d.hAlign) j["align"] = o.hAlign;
    if (o.vAlign != d.vAlign) j["valign"] = o.vAlign;
    if (o.borders != d.borders) j["borders"] = o.borders;
    if (o.borderWidth != d.borderWidth) j["borderWidth"] = o.borderWidth;
    if (o.color != d.color) j["color"] = o.color.name();
    // Fill is written only when valid, so a transparent fill stays absent from the JSON.
    if (o.fill.isValid()) j["fill"] = o.fill.name();
    if (!o.format.isEmpty()) j["format"] = o.format;
    if (o.canGrow) j["canGrow"] = true;
    // stretch is stored as the string "band", which is the only value readObject accepts as true.
    if (o.stretch) j["stretch"] = QStringLiteral("band");
    // wordWrap defaults to true, so only false is written.
    if (!o.wordWrap) j["wordWrap"] = false;
    if (o.padding != d.padding) j["padding"] = o.padding;
    // The embedded picture travels as base64 text.
    if (!o.image.isEmpty()) j["image"] = QString::fromLatin1(o.image.toBase64());
    // Symbology is written only for barcode objects; other kinds keep the default Code128 when
    // read back.
    if (o.kind == ObjectKind::Barcode) j["symbology"] = kBarcodeNames[int(o.barcode)];
    return j;
}

// Inclusive at both ends.
bool within(double v, double low, double high) {
    return v >= low && v <= high;  // false for NaN
}

// Needs exactly four numbers. x and y may be between -kMaxObjectMm and kMaxObjectMm; width and
// height must be between 0 and kMaxObjectMm. *r is assigned before the range check.
bool readRect(const QJsonValue& v, QRectF* r) {
    const QJsonArray a = v.toArray();
    if (a.size() != 4) return false;
    for (const QJsonValue& x : a)
        if (!x.isDouble()) return false;
    *r = QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    return within(r->x(), -kMaxObjectMm, kMaxObjectMm) && within(r->y(), -kMaxObjectMm, kMaxObjectMm) &&
           within(r->width(), 0, kMaxObjectMm) && within(r->height(), 0, kMaxObjectMm);
}

// Fills o one field at a time and stops at the first problem with a message in *error, so on
// failure o may be partly filled. The type and rect are checked before anything else is read.
bool readObject(const QJsonObject& j, TReportObject* o, QString* error) {
    if (!enumFromName(kObjectNames, j["type"].toString(), &o->kind)) {
        *error = QStringLiteral("未知的对象类型 \"%1\"").arg(j["type"].toString());
        return false;
    }
    if (!readRect(j["rect"], &o->rect)) {
        *error = QStringLiteral("对象的位置或大小无效 (须在 0 到 %1 毫米之间)").arg(kMaxObjectMm);
        return false;
    }
    const TReportObject d;
    o->text = j["text"].toString();
    o->fontFamily = j["font"].toString();
    // A missing size keeps the default 0, which means the page's size.
    o->fontSize = j["size"].toDouble(d.fontSize);
    o->bold = j["bold"].toBool();
    o->italic = j["italic"].toBool();
    // Out-of-range alignments are clamped rather than refused, e.g. 5 becomes 2 and -1 becomes 0.
    o->hAlign = std::clamp(j["align"].toInt(d.hAlign), 0, 2);
    o->vAlign = std::clamp(j["valign"].toInt(d.vAlign), 0, 2);
    // Unknown bits are dropped: 31 becomes 15, every side.
    o->borders = j["borders"].toInt(d.borders) & BorderAll;
    o->borderWidth = j["borderWidth"].toDouble(d.borderWidth);
    // The colour is replaced only when the key is present; an unparsable name gives an invalid
    // QColor.
    if (j.contains("color")) o->color = QColor(j["color"].toString());
    if (j.contains("fill")) o->fill = QColor(j["fill"].toString());
    o->format = j["format"].toString();
    o->canGrow = j["canGrow"].toBool();
    o->stretch = j["stretch"].toString() == QLatin1String("band");
    o->wordWrap = j["wordWrap"].toBool(true);
    o->padding = j["padding"].toDouble(d.padding);
    // Checked after reading so that defaults are checked too. A font size of 0 passes and means
    // the page default.
    if (!within(o->fontSize, 0, kMaxFontPt) || !within(o->borderWidth, 0, 20) ||
        !within(o->padding, 0, 100)) {
        *error = QStringLiteral("对象的字号、线宽或内边距超出范围 (字号最大 %1 磅)").arg(kMaxFontPt);
        return false;
    }
    // A missing key decodes to empty bytes, meaning no embedded picture.
    o->image = QByteArray::fromBase64(j["image"].toString().toLatin1());
    // Without a symbology key the default Code128 stays.
    if (j.contains("symbology") && !enumFromName(kBarcodeNames, j["symbology"].toString(), &o->barcode)) {
        *error = QStringLiteral("未知的条码类型 \"%1\"").arg(j["symbology"].toString());
        return false;
    }
    return true;
}

}  // namespace

// Case-insensitive, but stores the table's spelling: "a4" becomes "A4" with 210 x 297. An unknown
// name leaves the page unchanged.
bool TReportPage::SetPaper(const QString& name) {
    for (const Paper& p : kPapers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            paper = QLatin1String(p.name);
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

// Resets to a default-constructed document: A4 page, no bands.
void TReportDocument::Clear() {
    *this = TReportDocument();
}

// Returns indexes into bands, in document order, not copies.
QList<int> TReportDocument::BandsOf(BandKind kind) const {
    QList<int> out;
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].kind == kind) out << i;
    return out;
}

// The stable sort keeps bands of the same kind in their relative order, e.g. two group headers
// stay as they were.
void TReportDocument::SortBands() {
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TReportBand& a, const TReportBand& b) { return int(a.kind) < int(b.kind); });
}

QByteArray TReportDocument::ToJson() const {
    const TReportPage d;
    QJsonObject p;
    p["paper"] = page.paper;
    // Sizes are written only for Custom paper; FromJson gets the sizes of known papers from their
    // names.
    if (page.paper == QLatin1String("Custom")) {
        p["width"] = page.width;
        p["height"] = page.height;
    }
    if (page.landscape) p["orientation"] = QStringLiteral("landscape");
    // Margins are always written, as [left, top, right, bottom].
    p["margins"] = QJsonArray{page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    if (page.fontFamily != d.fontFamily) p["font"] = page.fontFamily;
    if (page.fontSize != d.fontSize) p["fontSize"] = page.fontSize;

    QJsonArray bandArray;
    for (const TReportBand& b : bands) {
        QJsonObject jb;
        jb["type"] = kBandNames[int(b.kind)];
        jb["height"] = b.height;
        // The source is written only for data bands and only when it differs from "d0", the value
        // FromJson puts in for a missing key.
        if (b.kind == BandKind::Data && b.source != QLatin1String("d0")) jb["source"] = b.source;
        if (!b.condition.isEmpty()) jb["condition"] = b.condition;
        if (b.columns != 1) jb["columns"] = b.columns;
        if (b.columnWidth != 0) jb["columnWidth"] = b.columnWidth;
        if (b.cutMarks) jb["cutMarks"] = true;
        QJsonArray objects;
        for (const TReportObject& o : b.objects)
            objects.append(objectJson(o));
        // A band without objects omits the key; reading it back gives an empty array.
        if (!objects.isEmpty()) jb["objects"] = objects;
        bandArray.append(jb);
    }
    QJsonObject root;
    root["version"] = 1;
    root["page"] = p;
    root["bands"] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Everything is read into the local doc, so any failure returns before *this is touched.
bool TReportDocument::FromJson(const QByteArray& bytes, QString* error) {
    QString dummy;
    // A null error pointer is redirected to a local string, so the error writes below need no
    // checks.
    if (!error) error = &dummy;
    QJsonParseError pe;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &pe);
    // A valid JSON array at the top level is refused as well.
    if (json.isNull() || !json.isObject()) {
        *error = QStringLiteral("不是报表样式文件 (%1)").arg(pe.errorString());
        return false;
    }
    const QJsonObject root = json.object();
    // A missing version reads as 0 and is refused along with any value other than 1.
    const int version = root["version"].toInt(0);
    if (version != 1) {
        *error = QStringLiteral("不支持的报表样式版本 %1").arg(version);
        return false;
    }
    TReportDocument doc;
    const QJsonObject p = root["page"].toObject();
    // A missing paper means A4. Any name not in kPapers, "Custom" included, becomes Custom with
    // width and height from the file, or 210 x 297 when they are missing.
    const QString paper = p["paper"].toString(QStringLiteral("A4"));
    if (!doc.page.SetPaper(paper)) {
        doc.page.paper = QStringLiteral("Custom");
        doc.page.width = p["width"].toDouble(210);
        doc.page.height = p["height"].toDouble(297);
    }
    doc.page.landscape = p["orientation"].toString() == QLatin1String("landscape");
    const QJsonArray m = p["margins"].toArray();
    // Margins are used only when all four are present; otherwise the 10 mm defaults stay.
    if (m.size() == 4) {
        doc.page.marginLeft = m[0].toDouble();
        doc.page.marginTop = m[1].toDouble();
        doc.page.marginRight = m[2].toDouble();
        doc.page.marginBottom = m[3].toDouble();
    }
    doc.page.fontFamily = p["font"].toString(doc.page.fontFamily);
    doc.page.fontSize = p["fontSize"].toDouble(doc.page.fontSize);
    // Paper size is checked before margins because the printable area depends on it.
    if (!within(doc.page.width, kMinPaperMm, kMaxPaperMm) ||
        !within(doc.page.height, kMinPaperMm, kMaxPaperMm)) {
        *error = QStringLiteral("纸张大小超出范围 (宽和高须在 %1 到 %2 毫米之间)")
                     .arg(kMinPaperMm)
                     .arg(kMaxPaperMm);
        return false;
    }
    if (!within(doc.page.fontSize, 1, kMaxFontPt)) {
        *error = QStringLiteral("默认字号超出范围 (1 到 %1 磅)").arg(kMaxFontPt);
        return false;
    }
    const TReportPage& pg = doc.page;
    // Example: a 210 mm wide portrait page with 105 mm left and right margins leaves 0 printable
    // width and is refused.
    if (!within(pg.marginLeft, 0, kMaxPaperMm) || !within(pg.marginTop, 0, kMaxPaperMm) ||
        !within(pg.marginRight, 0, kMaxPaperMm) || !within(pg.marginBottom, 0, kMaxPaperMm) ||
        pg.PrintableWidth() <= 0 || pg.PrintableHeight() <= 0) {
        *error = QStringLiteral("页边距无效, 没有可打印的区域");
        return false;
    }

    // A missing "bands" key gives no bands. An element that is not an object reads as an empty
    // object, whose empty type is refused below.
    for (const QJsonValue& vb : root["bands"].toArray()) {
        const QJsonObject jb = vb.toObject();
        TReportBand b;
        if (!enumFromName(kBandNames, jb["type"].toString(), &b.kind)) {
            *error = QStringLiteral("未知的栏类型 \"%1\"").arg(jb["type"].toString());
            return false;
        }
        b.height = jb["height"].toDouble(b.height);
        if (!within(b.height, 0, kMaxBandMm)) {
            *error = QStringLiteral("栏的高度超出范围 (须在 0 到 %1 毫米之间)").arg(kMaxBandMm);
            return false;
        }
        // A missing source means "d0", the first data set.
        b.source = jb["source"].toString(QStringLiteral("d0"));
        b.condition = jb["condition"].toString();
        b.columns = jb["columns"].toInt(1);
        b.columnWidth = jb["columnWidth"].toDouble(0);
        b.cutMarks = jb["cutMarks"].toBool();
        // Between 1 and kMaxColumns columns; a columnWidth of 0 shares the printable width out.
        if (b.columns < 1 || b.columns > kMaxColumns || !within(b.columnWidth, 0, kMaxBandMm)) {
            *error = QStringLiteral("栏的列数或列宽超出范围 (列数 1 到 %1)").arg(kMaxColumns);
            return false;
        }
        for (const QJsonValue& vo : jb["objects"].toArray()) {
            TReportObject o;
            // The first bad object aborts the whole read; readObject has already set *error.
            if (!readObject(vo.toObject(), &o, error)) return false;
            b.objects.append(o);
        }
        doc.bands.append(b);
    }
    // Sorting here makes the printing order independent of the band order in the file.
    doc.SortBands();
    *this = doc;
    return true;
}

// Uses the same writer as ToJson, so a copied object has the file's format and omits default
// fields.
QJsonObject TReportDocument::ObjectToJson(const TReportObject& object) {
    return objectJson(object);
}

// error may be null. On failure *object may be partly filled.
bool TReportDocument::ObjectFromJson(const QJsonObject& json, TReportObject* object, QString* error) {
    QString dummy;
    return readObject(json, object, error ? error : &dummy);
}

// The key used for this kind in the JSON "type" field.
QString TReportDocument::BandKindName(BandKind kind) {
    return QLatin1String(kBandNames[int(kind)]);
}

// The caption shown for a kind; values outside the enum give an empty string.
QString TReportDocument::BandKindCaption(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle:
            return QStringLiteral("报表标题");
        case BandKind::PageHeader:
            return QStringLiteral("页眉");
        case BandKind::GroupHeader:
            return QStringLiteral("分组头");
        case BandKind::Data:
            return QStringLiteral("数据");
        case BandKind::GroupFooter:
            return QStringLiteral("分组尾");
        case BandKind::Summary:
            return QStringLiteral("报表合计");
        case BandKind::PageFooter:
            return QStringLiteral("页脚");
    }
    return QString();
}

}  // namespace rpt
