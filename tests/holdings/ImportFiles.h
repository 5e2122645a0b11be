#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

// Files the import tests read, made by the tests themselves: workbooks written with
// libxlsxwriter (.xlsx) and by a small BIFF8 writer (.xls), ISO 2709 MARC records.
namespace importfiles {

// Writes an .xlsx; fill adds the sheets and cells. constantMemory writes strings inline
// instead of into the shared string table.
void WriteXlsx(const QString& path, const std::function<void(lxw_workbook*)>& fill,
               bool constantMemory = false);

// A sheet of rows (first row the titles), each cell a QString, a double or null.
using TRows = std::vector<QVariantList>;
void WriteSimpleXlsx(const QString& path, const TRows& rows);

// A BIFF8 workbook (.xls) of one sheet with these rows: texts in the shared string table, numbers
// as numbers, QDate cells as date serials with a date format.
void WriteXls(const QString& path, const QString& sheetName, const TRows& rows);

// One MARC field: tag and, for data fields, indicators and subfields (code, value).
struct TMarcField {
    QByteArray tag;
    QByteArray indicators;  // empty for a control field
    std::vector<std::pair<char, QByteArray>> subfields;
    QByteArray control;
};
// An ISO 2709 record; leader9 'a' marks UTF-8 (MARC21).
QByteArray MarcRecord(const std::vector<TMarcField>& fields, char leader9 = 'a');

void WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace importfiles
