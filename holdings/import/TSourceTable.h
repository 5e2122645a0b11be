#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <vector>

// The rows an import reads, whatever file they came from: workbooks (.xlsx, .xls), delimited text
// (.csv, .txt) and MARC records. A cell is null when empty, otherwise a QString, a double (a
// number as the file stored it), a bool or a QDate / QDateTime (a date the file marked as one).
struct TSourceSheet {
    QString Name;
    bool Hidden = false;
    // The titles of the first row, in column order (an empty title becomes "列N").
    QStringList Titles;
    // The rows under the titles; Rows[i] is the file's row FirstRow + i (the number shown to the
    // operator: the spreadsheet's row number, or the record's number in a MARC file).
    std::vector<QVariantList> Rows;
    int FirstRow = 2;
    // Problems of the file itself that concern single rows (a MARC record that cannot be read):
    // the row number and the reason.
    std::vector<std::pair<int, QString>> RowFaults;

    int RowNumber(size_t index) const { return int(index) + FirstRow; }
    QVariant Cell(size_t row, int column) const {
        const QVariantList& r = Rows[row];
        return column >= 0 && column < r.size() ? r[column] : QVariant();
    }
};

struct TSourceBook {
    QString Path;
    QString Format;  // "xlsx", "xls", "csv", "marc"
    std::vector<TSourceSheet> Sheets;
};

// How a long read reports: called now and then with the share done (0..1); returning false stops
// the read (the result is then an error "已取消").
using TReadProgress = std::function<bool(double done)>;

namespace sourcefile {

// The largest part of a workbook (one zip entry inflated) that is read: larger ones are refused
// before anything of them is inflated.
constexpr qint64 kMaxEntryBytes = 200LL * 1024 * 1024;

// Reads the file into book, deciding its kind from its first bytes (and, for MARC and text, its
// name). On failure returns false with a Chinese message saying what is wrong with the file.
bool Read(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress = {});

// The readers, one per kind of file (Read chooses among them).
bool ReadXlsx(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress);
bool ReadXls(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress);
bool ReadDelimited(const QByteArray& bytes, TSourceBook* book, QString* error, const TReadProgress& progress);
bool ReadMarc(const QByteArray& bytes, TSourceBook* book, QString* error, const TReadProgress& progress);

// Text of delimited files: UTF-8 (with or without its mark), UTF-16 with its mark, otherwise
// GB18030 (which covers GBK and GB2312).
QString DecodeText(const QByteArray& bytes, QString* encoding = nullptr);

// An Excel date serial (days since 1899-12-30; the 1900 system counts a 29 February 1900 that
// never was) as a date and time; invalid outside 1900..9999.
QDateTime FromExcelSerial(double serial, bool date1904 = false);

// The titles with blanks trimmed; an empty title becomes "列N", a repeated one gets "(2)", "(3)".
QStringList CleanTitles(const QVariantList& first);

}  // namespace sourcefile
