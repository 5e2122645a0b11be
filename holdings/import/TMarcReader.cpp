/*
 * Splits the bytes into ISO 2709 records, each ending after the next 0x1D byte, and checks each
 * record's leader against its real length. It then picks a character conversion and has YAZ parse
 * the record and write it out as MARCXML. The MARCXML is parsed into subfield values by tag, and
 * rowOf takes thirteen columns from CNMARC or MARC21 places. Each record adds one row even when it
 * is faulty: a faulty record leaves an empty row plus a RowFault carrying its record number. One
 * TYaz holds the YAZ handle, output buffer and converters for the whole read.
 */
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "holdings/import/TSourceTable.h"

// MARC records (ISO 2709) of books, CNMARC or MARC21, in UTF-8, MARC-8 or GB18030, read through
// YAZ. Each record becomes one row whose columns are titled like the book import's targets, so
// that the mapping step finds them itself.
namespace sourcefile {

namespace {

// Subfield values by tag and code, in the record's order.
using TMarcFields = QHash<QString, std::vector<QHash<QChar, QStringList>>>;

// Searches every occurrence of the tag, and each repeat of the code within it, in record order,
// and returns the first value that is not blank, trimmed; the result is empty when the tag is
// absent or all its values are blank.
QString first(const TMarcFields& f, const char* tag, char code) {
    const auto it = f.constFind(QString::fromLatin1(tag));
    if (it == f.constEnd()) return QString();
    for (const auto& field : *it) {
        const QStringList values = field.value(QChar::fromLatin1(code));
        for (const QString& v : values)
            if (!v.trimmed().isEmpty()) return v.trimmed();
    }
    return QString();
}

// Title and statement texts end with the punctuation that separated them from the next part.
QString clean(QString s) {
    // Only the trailing run is removed, whitespace included: "Title /" gives "Title" and "Beijing
    // :" gives "Beijing"; punctuation inside the text stays.
    static const QRegularExpression trailing(QStringLiteral("[\\s/:;,.=]+$"));
    s.remove(trailing);
    return s.trimmed();
}

// Tries the places in the given order, so with {{"200",'f'},{"701",'a'}} the 701 author is used
// only when no 200$f has a value.
QString firstOf(const TMarcFields& f, std::initializer_list<std::pair<const char*, char>> places) {
    for (const auto& [tag, code] : places) {
        const QString v = first(f, tag, code);
        if (!v.isEmpty()) return v;
    }
    return QString();
}

// "CNY25.00", "$12.50", "25元": the amount.
QString priceOf(const QString& text) {
    // Takes the first run of digits with an optional decimal part: "CNY25.00" gives "25.00", "25元"
    // gives "25"; text with no digit gives an empty string.
    static const QRegularExpression number(QStringLiteral("(\\d+(?:\\.\\d+)?)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// "978-7-111-12345-6 (pbk.)": the number alone.
QString isbnOf(const QString& text) {
    // Needs at least ten characters of digits, X, hyphens or spaces, starting and ending with a
    // digit or X; when nothing matches, the whole trimmed text is kept rather than dropped.
    static const QRegularExpression number(QStringLiteral("([0-9Xx][0-9Xx\\- ]{8,}[0-9Xx])"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : text.trimmed();
}

// The order must match the thirteen values rowOf returns, since a row's values are placed by
// position under these titles.
const QStringList& marcTitles() {
    static const QStringList titles = {
        QStringLiteral("图书名称"), QStringLiteral("作者"),     QStringLiteral("ISBN号"),
        QStringLiteral("出版社"),   QStringLiteral("出版地"),   QStringLiteral("出版日期"),
        QStringLiteral("价格"),     QStringLiteral("总页数"),   QStringLiteral("中图分类号"),
        QStringLiteral("所属丛书"), QStringLiteral("图书语种"), QStringLiteral("内容简介"),
        QStringLiteral("MARC格式")};
    return titles;
}

QVariantList rowOf(const TMarcFields& f) {
    // A record that has neither 200 nor 245, or has both, is read as CNMARC. The lambda turns
    // empty strings into null so blank cells stay null.
    const bool unimarc = f.contains(QStringLiteral("200")) || !f.contains(QStringLiteral("245"));
    auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    if (unimarc)
        return {v(clean(first(f, "200", 'a'))),
                v(clean(firstOf(f, {{"200", 'f'}, {"701", 'a'}, {"700", 'a'}, {"702", 'a'}}))),
                v(isbnOf(first(f, "010", 'a'))),
                v(clean(first(f, "210", 'c'))),
                v(clean(first(f, "210", 'a'))),
                v(clean(first(f, "210", 'd'))),
                v(priceOf(first(f, "010", 'd'))),
                v(clean(first(f, "215", 'a'))),
                v(clean(firstOf(f, {{"690", 'a'}, {"686", 'a'}}))),
                v(clean(first(f, "225", 'a'))),
                v(clean(first(f, "101", 'a'))),
                v(first(f, "330", 'a')),
                QStringLiteral("CNMARC")};
    return {v(clean(first(f, "245", 'a'))),
            v(clean(firstOf(f, {{"100", 'a'}, {"110", 'a'}, {"245", 'c'}, {"700", 'a'}}))),
            v(isbnOf(first(f, "020", 'a'))),
            v(clean(firstOf(f, {{"260", 'b'}, {"264", 'b'}}))),
            v(clean(firstOf(f, {{"260", 'a'}, {"264", 'a'}}))),
            v(clean(firstOf(f, {{"260", 'c'}, {"264", 'c'}}))),
            v(priceOf(firstOf(f, {{"020", 'c'}, {"365", 'b'}}))),
            v(clean(first(f, "300", 'a'))),
            v(clean(firstOf(f, {{"084", 'a'}, {"093", 'a'}}))),
            v(clean(firstOf(f, {{"490", 'a'}, {"440", 'a'}}))),
            v(clean(first(f, "041", 'a'))),
            v(first(f, "520", 'a')),
            QStringLiteral("MARC21")};
}

// Each datafield starts a new subfield map under its tag, and subfields are added to the latest
// datafield; a controlfield clears the current map, so subfields that come after it and before the
// next datafield are not recorded. A subfield is keyed by the first character of its code, and one
// with an empty code is dropped.
TMarcFields parseMarcXml(const char* data, size_t size) {
    TMarcFields fields;
    QXmlStreamReader xml(QByteArray::fromRawData(data, qsizetype(size)));
    QHash<QChar, QStringList>* current = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"datafield") {
            auto& list = fields[xml.attributes().value(QLatin1String("tag")).toString()];
            list.emplace_back();
            current = &list.back();
        } else if (xml.name() == u"subfield" && current) {
            const QString code = xml.attributes().value(QLatin1String("code")).toString();
            const QString text = xml.readElementText();
            if (!code.isEmpty()) (*current)[code[0]] << text;
        } else if (xml.name() == u"controlfield") {
            current = nullptr;
        }
    }
    return fields;
}

// A stateless decoder run over the whole record reports an error on any invalid sequence; pure
// ASCII passes.
bool validUtf8(const char* p, qsizetype n) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8(QByteArrayView(p, n));
    return !utf8.hasError();
}

// Whether the record's directory (12-byte entries from byte 24 up to the base address) names the tag.
bool hasTag(const char* rec, qsizetype size, const char* tag) {
    // The base address comes from leader bytes 12 to 16 and is capped at the record size, so a
    // wrong value cannot lead the scan past the record. With base 61, entries are read at 24, 36
    // and 48.
    const qsizetype base = qMin<qsizetype>(atoi_n(rec + 12, 5), size);
    for (qsizetype p = 24; p + 12 <= base; p += 12)
        if (memcmp(rec + p, tag, 3) == 0) return true;
    return false;
}

// Handles are created when the object is built and released in reverse order by the destructor; a
// converter that failed to open is null and is not closed.
struct TYaz {
    yaz_marc_t mt = yaz_marc_create();
    WRBUF out = wrbuf_alloc();
    yaz_iconv_t marc8 = yaz_iconv_open("UTF-8", "MARC8");
    yaz_iconv_t gb = yaz_iconv_open("UTF-8", "GB18030");
    ~TYaz() {
        if (marc8) yaz_iconv_close(marc8);
        if (gb) yaz_iconv_close(gb);
        wrbuf_destroy(out);
        yaz_marc_destroy(mt);
    }
};

}  // namespace

bool ReadMarc(const QByteArray& bytes, TSourceBook* book, QString* error, const TReadProgress& progress) {
    TSourceSheet sheet;
    sheet.Name = QStringLiteral("MARC记录");
    sheet.Titles = marcTitles();
    sheet.FirstRow = 1;
    TYaz yaz;
    qsizetype pos = 0;
    int number = 0;
    // Records are taken one after another; a fault skips only the current record and the loop goes
    // on.
    while (pos < bytes.size()) {
        // Line breaks or blanks between records (a file copied through a text editor).
        while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n' || bytes[pos] == ' '))
            ++pos;
        if (pos >= bytes.size()) break;
        ++number;
        // The record runs through its terminator, or to the end of the buffer when none follows;
        // pos moves past it before the checks, so a rejected record is not read again.
        qsizetype end = bytes.indexOf('\x1D', pos);
        end = end < 0 ? bytes.size() : end + 1;
        const char* rec = bytes.constData() + pos;
        const qsizetype actual = end - pos;
        pos = end;
        sheet.Rows.emplace_back();
        QVariantList& row = sheet.Rows.back();
        // The leader's first five digits state the record length; fewer than five bytes gives -1.
        const int stated = actual >= 5 ? atoi_n(rec, 5) : -1;
        if (actual < 24 || stated <= 0) {
            sheet.RowFaults.push_back({number, QStringLiteral("不是MARC记录(记录头不完整), 已跳过")});
            continue;
        }
        // With a stated length of 1200 and a terminator after 1180 bytes, the fault names both
        // numbers and the record is not parsed.
        if (stated != actual) {
            sheet.RowFaults.push_back(
                {number, QStringLiteral("记录长度有误: 记录头写的是%1字节, 实际是%2字节, 已跳过")
                             .arg(stated)
                             .arg(actual)});
            continue;
        }
        // Leader byte 9 set to 'a' marks the record as Unicode; otherwise the bytes themselves are
        // tested as UTF-8.
        const bool utf8 = rec[9] == 'a' || validUtf8(rec, actual);
        // MARC21 records that are not UTF-8 are MARC-8; others (CNMARC) are GB18030.
        yaz_marc_iconv(yaz.mt, utf8 ? nullptr : (hasTag(rec, actual, "245") ? yaz.marc8 : yaz.gb));
        if (yaz_marc_read_iso2709(yaz.mt, rec, int(actual)) <= 0) {
            sheet.RowFaults.push_back(
                {number, QStringLiteral("记录结构有误(目录区或字段分隔符不对), 已跳过")});
            continue;
        }
        // The buffer is rewound so it holds only this record's MARCXML.
        wrbuf_rewind(yaz.out);
        if (yaz_marc_write_marcxml(yaz.mt, yaz.out) != 0) {
            sheet.RowFaults.push_back({number, QStringLiteral("记录无法转换, 已跳过")});
            continue;
        }
        row = rowOf(parseMarcXml(wrbuf_buf(yaz.out), wrbuf_len(yaz.out)));
        // Progress is reported every 256th record as the share of bytes consumed; a false answer
        // stops the read with "已取消", and book is left unchanged.
        if ((number & 255) == 0 && progress && !progress(double(pos) / double(bytes.size()))) {
            *error = QStringLiteral("已取消");
            return false;
        }
    }
    // number counts faulty records too, so a file whose records are all faulty still succeeds with
    // fault rows; this fails only when the bytes hold nothing but breaks and blanks.
    if (number == 0) {
        *error = QStringLiteral("文件中没有MARC记录.");
        return false;
    }
    book->Sheets.push_back(std::move(sheet));
    return true;
}

}  // namespace sourcefile
