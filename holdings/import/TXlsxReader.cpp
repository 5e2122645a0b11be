/*
 * Reads an Office Open XML workbook into a TSourceBook. ReadXlsx opens the zip and first reads the
 * workbook part: sheet names, states, part paths resolved through the relationships part, and the
 * 1904 flag. Next come the shared strings and the per-style date flags, and then readSheet streams
 * each sheet part using all three. Each part is opened as a TEntry whose TEntryDevice inflates on
 * demand into a QXmlStreamReader. Every failure is raised as a TXlsxError, and ReadXlsx turns it
 * into the error message and empties book.
 */
#include <unzip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

#include "holdings/import/TSourceTable.h"

// A workbook of the Office Open XML form is a zip of XML parts: the workbook (sheet names, their
// state and parts), the shared strings, the styles (which number formats are dates) and one part
// per sheet. Each part is read as a stream, never inflated beyond kMaxEntryBytes.
namespace sourcefile {

namespace {

// The only exception the helpers throw; ReadXlsx catches it and hands its message to the caller.
struct TXlsxError {
    QString message;
};

// The zip file of a workbook, read through minizip (the zip library libxlsxwriter uses too).
class TZip {
public:
    // A failed open leaves zip_ null, which IsOpen reports, and the destructor closes only a file
    // that did open.
    explicit TZip(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~TZip() {
        if (zip_) unzClose(zip_);
    }
    bool IsOpen() const { return zip_ != nullptr; }
    unzFile Handle() const { return zip_; }

private:
    unzFile zip_;
};

// One zip entry as a stream of its inflated bytes.
class TEntryDevice : public QIODevice {
public:
    explicit TEntryDevice(unzFile zip) : zip_(zip) {}
    bool isSequential() const override { return true; }
    bool failed = false;

protected:
    // Reads at most 1 MiB per call from the zip's current entry. A negative minizip result sets
    // failed, which TEntry::Finish reports as a truncated part, because the XML reader alone would
    // see only an early end of data.
    qint64 readData(char* data, qint64 max) override {
        const int n = unzReadCurrentFile(zip_, data, unsigned(qMin<qint64>(max, 1 << 20)));
        if (n < 0) {
            failed = true;
            return -1;
        }
        return n;
    }
    // The device is read-only: writes always fail.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
};

// One zip entry opened for reading; refuses an entry whose declared size is too large before
// inflating anything of it, and stops one that inflates past its declared size while it is read.
class TEntry {
public:
    // Match mode 2 asks minizip for a case-insensitive name match. A missing optional entry leaves
    // the TEntry closed (IsOpen false) without error; a missing required one throws. The declared
    // size is checked before unzOpenCurrentFile, so nothing of an oversized entry is inflated.
    TEntry(TZip& zip, const QString& name, bool required) : zip_(zip.Handle()), device_(zip.Handle()) {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) {
            if (required)
                throw TXlsxError{QStringLiteral("工作簿中缺少 %1, 文件不是Excel工作簿或已损坏.").arg(name)};
            return;
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw TXlsxError{QStringLiteral("工作簿的 %1 无法读取, 文件已损坏.").arg(name)};
        size_ = qint64(info.uncompressed_size);
        // The negative test catches a declared size that wraps negative when cast to qint64. An
        // entry declaring 300 MB is refused, with the message giving 300 against the allowed 200.
        if (size_ > kMaxEntryBytes || size_ < 0)
            throw TXlsxError{QStringLiteral("工作簿的 %1 解压后有 %2 MB, 超过了允许的 %3 MB, 拒绝读取.")
                                 .arg(name)
                                 .arg(size_ / (1024 * 1024))
                                 .arg(kMaxEntryBytes / (1024 * 1024))};
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            throw TXlsxError{QStringLiteral("工作簿的 %1 无法解压, 文件已损坏.").arg(name)};
        // The device opens only once unzOpenCurrentFile has succeeded. A minizip handle has one
        // current file at a time, so only one TEntry can be open on a TZip at once; readWorkbook
        // therefore closes the relationships entry in its own block before opening workbook.xml.
        device_.open(QIODevice::ReadOnly);
        name_ = name;
        open_ = true;
    }
    ~TEntry() {
        if (open_) unzCloseCurrentFile(zip_);
    }
    bool IsOpen() const { return open_; }
    QIODevice* Device() { return &device_; }
    qint64 Size() const { return size_; }
    // Raises when the entry has inflated beyond what it declared (or the bound).
    void CheckBound() {
        // Up to 64 KiB past the declared size is tolerated, and never more than kMaxEntryBytes. An
        // entry declaring 1 MB is stopped once 1 MB + 64 KiB have been inflated. The test runs
        // only when called, so readers call it at intervals.
        if (device_.pos() > size_ + 65536 || device_.pos() > kMaxEntryBytes)
            throw TXlsxError{
                QStringLiteral("工作簿的 %1 解压后超出了它声明的大小, 拒绝继续读取.").arg(name_)};
    }
    // Runs after parsing, and the checks are ordered so the most specific cause wins: a failed
    // inflate first, then a real XML error, then a premature end (a cut-off part), and last the
    // size bound.
    void Finish(QXmlStreamReader& xml) {
        if (device_.failed)
            throw TXlsxError{QStringLiteral("工作簿的 %1 不完整或已损坏, 文件可能被截断了.").arg(name_)};
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw TXlsxError{
                QStringLiteral("工作簿的 %1 内容有误 (%2), 文件已损坏.").arg(name_, xml.errorString())};
        if (xml.hasError())
            throw TXlsxError{QStringLiteral("工作簿的 %1 不完整, 文件可能被截断了.").arg(name_)};
        CheckBound();
    }

private:
    unzFile zip_;
    TEntryDevice device_;
    QString name_;
    qint64 size_ = 0;
    bool open_ = false;
};

// The column index of a cell reference ("B12" gives 1); -1 when there are no letters.
int columnOf(QStringView ref) {
    int col = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : col - 1;
}

// Returns the zero-based number after the letters: "B12" gives 11. It returns -1 when no number
// follows.
int rowOf(QStringView ref) {
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    return ok ? r - 1 : -1;
}

// Whether a number format shows a date: the built-in date formats (the Chinese ones among them)
// and any custom format with day, month-with-day or year parts outside quotes and brackets.
bool isDateFormat(int id, const QString& code) {
    // These id ranges count as built-in date formats whatever their code says.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty()) return false;
    QString plain;
    bool quoted = false;
    int bracket = 0;
    // Quoted literals and bracketed parts such as [Red] are dropped, and the character after a
    // backslash, underscore or asterisk is skipped, so only format letters remain. "[Red]0.00\d"
    // leaves "0.00", which is no date.
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (bracket == 0) {
            if (c == u'\\' || c == u'_' || c == u'*') {
                ++i;
            } else {
                plain += c.toLower();
            }
        }
    }
    // A format containing "general" is never a date, whatever other letters it holds.
    if (plain.contains(u"general")) return false;
    // m counts only beside h or s, so "h:mm" is treated as a date while a lone "mmm" is not.
    return plain.contains(u'y') || plain.contains(u'd') || plain.contains(u'年') || plain.contains(u'日') ||
           (plain.contains(u'm') && (plain.contains(u'h') || plain.contains(u's')));
}

// The text of a string item: its runs' texts, phonetic guides left out.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    // end is the name of the element the reader stands on when called, so the same routine serves
    // si and is. Text of t elements inside an rPh is skipped through the nesting counter.
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") ++phonetic;
            if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") --phonetic;
            if (xml.name() == end) break;
        }
    }
    return text;
}

// Sheets in workbook order, each with the zip path of its part. date1904 picks the serial origin
// for every date cell of the book.
struct TWorkbookPart {
    struct Sheet {
        QString name;
        QString part;
        bool hidden;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;
};

// Relationship targets are relative to xl/ unless absolute: "worksheets/sheet1.xml" becomes
// "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml" just loses its slash.
QString partPath(const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    return QStringLiteral("xl/") + target;
}

// The relationships are read first into a map from id to target, because a sheet element names its
// part only by relationship id.
TWorkbookPart readWorkbook(TZip& zip) {
    QHash<QString, QString> targets;
    {
        TEntry rels(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), true);
        QXmlStreamReader xml(rels.Device());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
        rels.Finish(xml);
    }
    TWorkbookPart wb;
    TEntry entry(zip, QStringLiteral("xl/workbook.xml"), true);
    QXmlStreamReader xml(entry.Device());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            wb.date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            QString rid;
            // The id is matched by local name, so the r: prefix of the attribute and its namespace
            // do not matter.
            for (const auto& attr : a)
                if (attr.name() == u"id") rid = attr.value().toString();
            // Both hidden and veryHidden mark the sheet hidden.
            const QString state = a.value(QLatin1String("state")).toString();
            wb.sheets.push_back({a.value(QLatin1String("name")).toString(), partPath(targets.value(rid)),
                                 state == u"hidden" || state == u"veryHidden"});
        }
    }
    entry.Finish(xml);
    if (wb.sheets.empty()) throw TXlsxError{QStringLiteral("工作簿中没有工作表.")};
    return wb;
}

// Shared strings are optional. Without that part every s cell index is out of range, and the cell
// stays null.
QStringList readSharedStrings(TZip& zip) {
    QStringList strings;
    TEntry entry(zip, QStringLiteral("xl/sharedStrings.xml"), false);
    if (!entry.IsOpen()) return strings;
    QXmlStreamReader xml(entry.Device());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            strings << readStringItem(xml);
            // The bound is checked once every 1024 strings, at the 1024th, the 2048th and so on.
            if ((strings.size() & 1023) == 0) entry.CheckBound();
        }
    }
    entry.Finish(xml);
    return strings;
}

// For each cell style (index into cellXfs): whether its number format is a date.
std::vector<bool> readDateStyles(TZip& zip) {
    std::vector<bool> dates;
    TEntry entry(zip, QStringLiteral("xl/styles.xml"), false);
    if (!entry.IsOpen()) return dates;
    // codes must be filled before any xf looks up its id, so the code relies on numFmt elements
    // coming before cellXfs. An xf with a built-in id finds no code and is decided by its id
    // alone.
    QHash<int, QString> codes;
    // xf elements also appear under cellStyleXfs. Only those inside cellXfs are counted, so
    // dates[i] lines up with a cell whose s attribute is i.
    bool inCellXfs = false;
    QXmlStreamReader xml(entry.Device());
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt")
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                dates.push_back(isDateFormat(id, codes.value(id)));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    entry.Finish(xml);
    return dates;
}

// A serial outside 1900..9999 stays a plain number. A midnight result becomes a QDate, so 45000
// gives a date while 45000.5 gives a date-time at noon.
QVariant dateValue(double serial, bool date1904) {
    const QDateTime dt = FromExcelSerial(serial, date1904);
    if (!dt.isValid()) return serial;
    if (dt.time() == QTime(0, 0)) return dt.date();
    return dt;
}

// Streams one sheet part into out. Rows are placed by their r attribute and cells by their column
// reference. Merge ranges are collected and applied after the last row, and then the first row
// becomes the titles.
void readSheet(TZip& zip, const TWorkbookPart::Sheet& def, bool date1904, const QStringList& strings,
               const std::vector<bool>& dateStyles, TSourceSheet* out, const TReadProgress& progress) {
    TEntry entry(zip, def.part, true);
    QXmlStreamReader xml(entry.Device());
    std::vector<QVariantList> rows;
    struct Merge {
        int r1, c1, r2, c2;
    };
    std::vector<Merge> merges;
    int nextRow = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"mergeCell") {
            const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
            const int colon = ref.indexOf(u':');
            if (colon > 0) {
                const QStringView a = QStringView(ref).left(colon), b = QStringView(ref).mid(colon + 1);
                merges.push_back({rowOf(a), columnOf(a), rowOf(b), columnOf(b)});
            }
            continue;
        }
        if (xml.name() != u"row") continue;
        const auto rAttr = xml.attributes().value(QLatin1String("r"));
        // Row numbers in the file are 1-based, and a row without r follows the previous one. Rows
        // missing from the file become empty rows, so Rows[i] still matches spreadsheet row i + 2.
        const int r = rAttr.isEmpty() ? nextRow : rAttr.toInt() - 1;
        // 1048575 is the last zero-based row of a sheet; a larger r is refused before rows is
        // resized to it.
        if (r < 0 || r > 1048575)
            throw TXlsxError{QStringLiteral("工作表 %1 的行号有误, 文件已损坏.").arg(def.name)};
        nextRow = r + 1;
        if (size_t(r) >= rows.size()) rows.resize(size_t(r) + 1);
        QVariantList& row = rows[size_t(r)];
        int nextCol = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"row") break;
            if (token != QXmlStreamReader::StartElement || xml.name() != u"c") continue;
            const auto a = xml.attributes();
            const auto ref = a.value(QLatin1String("r"));
            int col = ref.isEmpty() ? nextCol : columnOf(ref);
            // A reference without letters, or one past the last column (XFD, index 16383), falls
            // back to the next column.
            if (col < 0 || col > 16383) col = nextCol;
            nextCol = col + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s gives 0, the first entry of cellXfs.
            const int style = a.value(QLatin1String("s")).toInt();
            QString v;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == u"c") break;
                if (t != QXmlStreamReader::StartElement) continue;
                if (xml.name() == u"v")
                    v = xml.readElementText();
                else if (xml.name() == u"is") {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else if (xml.name() == u"f") {
                    // The formula itself is not wanted: its cached value is in <v>.
                    xml.skipCurrentElement();
                }
            }
            QVariant value;
            // t selects how <v> is read: s is an index into the shared strings, inlineStr takes
            // the is text, str is a formula's text result, b a boolean, e an error and d an ISO
            // date. No type means a number.
            if (type == u"s") {
                bool ok = false;
                const int i = v.toInt(&ok);
                if (ok && i >= 0 && i < strings.size()) value = strings[i];
            } else if (type == u"inlineStr") {
                if (hasInline) value = inlineText;
            } else if (type == u"str") {
                value = v;
            } else if (type == u"b") {
                if (!v.isEmpty()) value = v == u"1" || v == u"true";
            } else if (type == u"e") {
                // An error value (#DIV/0!) has no data to import.
            } else if (type == u"d") {
                const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                if (dt.isValid()) value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
            } else if (!v.isEmpty()) {
                // A number whose style is a date format becomes a date through dateValue; a value
                // that does not parse as a finite number is kept as its text.
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok && std::isfinite(d))
                    value = style >= 0 && size_t(style) < dateStyles.size() && dateStyles[size_t(style)]
                                ? dateValue(d, date1904)
                                : QVariant(d);
                else
                    value = v;
            }
            // Null and empty-text values leave the row untouched, so a row holding only empty
            // cells stays empty and is dropped below if it trails.
            if (value.isValid() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
                while (row.size() <= col)
                    row << QVariant();
                row[col] = value;
            }
        }
        // Only rows whose zero-based number is a multiple of 512 check the bound and report
        // progress. The share reported is inflated bytes over declared size, and a callback
        // returning false throws 已取消.
        if ((r & 511) == 0) {
            entry.CheckBound();
            if (progress && entry.Size() > 0 &&
                !progress(double(entry.Device()->pos()) / double(entry.Size())))
                throw TXlsxError{QStringLiteral("已取消")};
        }
    }
    entry.Finish(xml);
    // Trailing rows without a value (formatted but empty) are not data.
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    // A merged range shows its first cell's value in each of its cells; ranges past the data
    // (a whole column merged) are clamped to it.
    for (const Merge& m : merges) {
        // A range with an unreadable start, one starting below the data, or one whose first cell
        // is empty is skipped.
        if (m.r1 < 0 || m.c1 < 0 || size_t(m.r1) >= rows.size()) continue;
        const QVariant value = m.c1 < rows[size_t(m.r1)].size() ? rows[size_t(m.r1)][m.c1] : QVariant();
        if (!value.isValid()) continue;
        // Rows are clamped to the last data row and columns to 256 from the first, so a merge
        // "A1:XFD1" fills columns 0..255 only.
        const int r2 = qMin(m.r2, int(rows.size()) - 1);
        const int c2 = qMin(m.c2, m.c1 + 255);
        for (int r = m.r1; r <= r2; ++r)
            for (int c = m.c1; c <= c2; ++c) {
                QVariantList& row = rows[size_t(r)];
                while (row.size() <= c)
                    row << QVariant();
                row[c] = value;
            }
    }
    out->Name = def.name;
    out->Hidden = def.hidden;
    if (!rows.empty()) {
        out->Titles = CleanTitles(rows.front());
        out->Rows.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
    }
}

}  // namespace

bool ReadXlsx(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress) {
    TZip zip(path);
    if (!zip.IsOpen()) {
        *error = QStringLiteral("文件 %1 无法作为Excel工作簿(.xlsx)打开: 文件已损坏或不完整.")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    try {
        // The order matters: readSheet needs the 1904 flag, the shared strings and the date styles
        // before any sheet is read.
        const TWorkbookPart wb = readWorkbook(zip);
        const QStringList strings = readSharedStrings(zip);
        const std::vector<bool> dateStyles = readDateStyles(zip);
        for (size_t i = 0; i < wb.sheets.size(); ++i) {
            TSourceSheet sheet;
            // Each sheet's progress is scaled to its share of the book: the second of four sheets
            // half read reports (1 + 0.5) / 4 = 0.375. Without a callback the read always
            // continues.
            const TReadProgress part = [&](double done) {
                return !progress || progress((double(i) + done) / double(wb.sheets.size()));
            };
            readSheet(zip, wb.sheets[i], wb.date1904, strings, dateStyles, &sheet, part);
            book->Sheets.push_back(std::move(sheet));
        }
    } catch (const TXlsxError& e) {
        *error = e.message;
        // On error all sheets are cleared, so a failed read leaves book with no sheets rather than
        // a partial set.
        book->Sheets.clear();
        return false;
    }
    return true;
}

}  // namespace sourcefile
