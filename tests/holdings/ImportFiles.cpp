/*
 * Builds the input files the import tests read: .xlsx workbooks through libxlsxwriter, .xls
 * workbooks from BIFF8 records wrapped in a one-stream compound file, and ISO 2709 MARC records as
 * bytes. WriteXls first gathers the distinct texts, then writes the global records and the sheet
 * records, and hands their concatenation to compoundFile and WriteFile. Each function that writes
 * a file throws std::runtime_error when the file cannot be made.
 */
#include "tests/holdings/ImportFiles.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace importfiles {

// Throws when the file cannot be opened or fewer bytes are written than given; WriteOnly truncates
// an existing file.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

void WriteXlsx(const QString& path, const std::function<void(lxw_workbook*)>& fill, bool constantMemory) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) throw std::runtime_error("cannot create workbook");
    // The file is written only by workbook_close, so fill must add everything before it returns; a
    // failing close throws.
    fill(book);
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write workbook");
}

void WriteSimpleXlsx(const QString& path, const TRows& rows) {
    WriteXlsx(path, [&rows](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        // Cell (r, c) is zero-based; doubles become numbers, QDate cells become dates at midnight
        // in yyyy-mm-dd, null cells stay empty, and any other value is written as its toString
        // text.
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                if (v.typeId() == QMetaType::Double)
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (v.typeId() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &dt, date);
                } else if (!v.isNull())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           v.toString().toUtf8().constData(), nullptr);
            }
    });
}

namespace {

void put16(QByteArray& b, quint16 v) {
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void put32(QByteArray& b, quint32 v) {
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}
// Each record is a 16-bit type, a 16-bit data length and the data, all little-endian; data over
// 8224 bytes throws rather than being split.
void record(QByteArray& stream, quint16 type, const QByteArray& data) {
    if (data.size() > 8224) throw std::runtime_error("BIFF record too long for the test writer");
    put16(stream, type);
    put16(stream, quint16(data.size()));
    stream.append(data);
}
QByteArray bof(quint16 kind) {
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}
// Writes one 16-bit little-endian unit per QChar with no terminator, so the result is twice the
// string's length.
QByteArray utf16(const QString& s) {
    QByteArray d;
    for (const QChar c : s)
        put16(d, c.unicode());
    return d;
}

// The compound file around one stream named "Workbook" (at least 4096 bytes, so it sits in
// ordinary sectors): sector 0 the allocation table, then the stream, then the directory.
QByteArray compoundFile(const QByteArray& stream) {
    // Counts one sector per started 512 bytes. A 5000-byte stream takes (5000 + 511) / 512 = 10
    // sectors and puts the directory in sector 11.
    const quint32 streamSectors = quint32((stream.size() + 511) / 512);
    // The single allocation-table sector holds 128 four-byte entries. These must cover the table,
    // the stream sectors and the directory.
    if (stream.size() < 4096 || streamSectors + 2 > 128) throw std::runtime_error("stream size out of range");
    const quint32 dirSector = 1 + streamSectors;
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 0x0009);
    put16(header, 0x0006);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);  // directory sectors (version 3)
    put32(header, 1);  // allocation table sectors
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, 0xFFFFFFFE);  // no mini table
    put32(header, 0);
    put32(header, 0xFFFFFFFE);  // no further table list
    put32(header, 0);
    put32(header, 0);  // the allocation table is sector 0
    // The header comes to 80 bytes plus 108 four-byte slots, 512 bytes in all, so sector 0 starts
    // right after it.
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);
    QByteArray fat;
    // Entry 0 marks the table's own sector. Entries 1 to n chain each stream sector to the next
    // and end at the last one, and one more entry ends the directory's single-sector chain.
    put32(fat, 0xFFFFFFFD);
    for (quint32 s = 1; s <= streamSectors; ++s)
        put32(fat, s == streamSectors ? 0xFFFFFFFE : s + 1);
    put32(fat, 0xFFFFFFFE);
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);
    QByteArray body = stream;
    // Pads the stream to whole sectors so the directory starts exactly at sector dirSector.
    body.append(QByteArray(int(streamSectors * 512) - stream.size(), '\0'));
    // Each entry is 128 bytes: the name padded to 64 bytes, then its byte length with terminator
    // ("Workbook" gives 18), the type and one more byte, two links of 0xFFFFFFFF, the child link,
    // 36 zero bytes, the start sector, the size and four zero bytes.
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The root's child is entry 1, the Workbook stream, which starts at sector 1 right after the
    // allocation table.
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, quint32(stream.size()));
    // The two real entries fill 256 bytes; two empty entries pad the directory to one 512-byte
    // sector.
    while (dir.size() < 512) {
        QByteArray empty(64 + 4, '\0');
        put32(empty, 0xFFFFFFFF);
        put32(empty, 0xFFFFFFFF);
        put32(empty, 0xFFFFFFFF);
        empty.append(QByteArray(128 - 80, '\0'));
        dir += empty;
    }
    return header + fat + body + dir;
}

}  // namespace

void WriteXls(const QString& path, const QString& sheetName, const TRows& rows) {
    // Keeps distinct texts in order of first appearance. A cell's string index is its position
    // here, so a repeated text is stored once.
    QStringList strings;
    for (const QVariantList& row : rows)
        for (const QVariant& v : row)
            if (v.typeId() == QMetaType::QString && !strings.contains(v.toString())) strings << v.toString();
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 0x04B0);
    record(globals, 0x0042, codepage);
    QByteArray datemode;
    put16(datemode, 0);
    record(globals, 0x0022, datemode);
    // Cell formats: 0 general, 1 the built-in date format 14.
    for (quint16 fmt : {quint16(0), quint16(14)}) {
        QByteArray xf;
        put16(xf, 0);
        put16(xf, fmt);
        put16(xf, 0x0001);
        xf.append(QByteArray(14, '\0'));
        record(globals, 0x00E0, xf);
    }
    // Both counts are the number of distinct texts. Each text is written as its length in
    // characters, a flag byte of 1 and its UTF-16 units.
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        put16(sst, quint16(s.size()));
        sst.append(char(1));
        sst += utf16(s);
    }
    // Filler the readers skip, so that the stream is large enough for ordinary sectors.
    while (globals.size() < 4096)
        record(globals, 0x005C, QByteArray(112, ' '));
    // The shared-string data must stay within record's 8224-byte limit, so many or long texts
    // throw.
    record(globals, 0x00FC, sst);
    const QByteArray name = utf16(sheetName);
    const int boundSheetSize = 4 + 6 + 2 + name.size();
    // The sheet's bof follows the bound record and the closing empty record. boundSheetSize is
    // four more than bound's data, which covers that closing header: for "Sheet1" the offset is
    // globals + (4 + 20) + 4.
    const quint32 sheetOffset = quint32(globals.size() + boundSheetSize + 4);
    QByteArray bound;
    put32(bound, sheetOffset);
    bound.append(char(0));
    bound.append(char(0));
    bound.append(char(sheetName.size()));
    bound.append(char(1));
    bound += name;
    record(globals, 0x0085, bound);
    record(globals, 0x000A, {});

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    int cols = 0;
    for (const QVariantList& row : rows)
        cols = qMax(cols, int(row.size()));
    // For example, 3 rows with at most 4 cells give the dimensions 0, 3, 0, 4.
    QByteArray dims;
    put32(dims, 0);
    put32(dims, quint32(rows.size()));
    put16(dims, 0);
    put16(dims, quint16(cols));
    put16(dims, 0);
    record(sheet, 0x0200, dims);
    // Texts refer to the shared table, while numbers and dates share one record that differs by
    // format index 0 or 1. Null and other values write no cell.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            QByteArray cell;
            put16(cell, quint16(r));
            put16(cell, quint16(c));
            if (v.typeId() == QMetaType::QString) {
                put16(cell, 0);
                put32(cell, quint32(strings.indexOf(v.toString())));
                record(sheet, 0x00FD, cell);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QDate) {
                const bool date = v.typeId() == QMetaType::QDate;
                put16(cell, date ? 1 : 0);
                // Dates become day counts from 1899-12-30, so 1900-01-01 is 2.0.
                const double d = date ? double(QDate(1899, 12, 30).daysTo(v.toDate())) : v.toDouble();
                char x[8];
                memcpy(x, &d, 8);
                cell.append(x, 8);
                record(sheet, 0x0203, cell);
            }
        }
    record(sheet, 0x000A, {});
    // The filler loop already put the global records over the 4096 bytes that compoundFile
    // requires.
    WriteFile(path, compoundFile(globals + sheet));
}

// Each body is the control text, or the indicators followed by 0x1F, code and value per subfield,
// and it always ends in 0x1E. Its directory entry is the tag, the body length in four digits and
// the data offset in five.
QByteArray MarcRecord(const std::vector<TMarcField>& fields, char leader9) {
    QByteArray directory;
    QByteArray data;
    for (const TMarcField& f : fields) {
        QByteArray body;
        if (f.indicators.isEmpty()) {
            body = f.control;
        } else {
            body = f.indicators;
            for (const auto& [code, value] : f.subfields) {
                body.append('\x1F');
                body.append(code);
                body.append(value);
            }
        }
        body.append('\x1E');
        directory += f.tag + QByteArray::number(body.size()).rightJustified(4, '0') +
                     QByteArray::number(data.size()).rightJustified(5, '0');
        data += body;
    }
    directory.append('\x1E');
    // One control field "001" holding "abc" gives a body of 4 and a directory of 13, so base = 37,
    // length = 37 + 4 + 1 = 42 and the leader is "00042nam a2200037   4500".
    const int base = 24 + int(directory.size());
    const int length = base + int(data.size()) + 1;
    QByteArray leader = QByteArray::number(length).rightJustified(5, '0') + "nam " + leader9 + "22" +
                        QByteArray::number(base).rightJustified(5, '0') + "   4500";
    return leader + directory + data + '\x1D';
}

}  // namespace importfiles
