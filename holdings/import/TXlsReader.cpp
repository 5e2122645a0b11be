/*
 * Reads an older binary workbook through FreeXL into a TSourceBook. ReadXls opens the file and
 * refuses it when it has no sheets or is password-protected. It then walks each worksheet cell by
 * cell, and cellValue turns each typed FreeXL cell into a QVariant. Trailing empty rows are
 * dropped; the first remaining row becomes the titles through CleanTitles and the rest become data
 * rows. TXlsHandle owns the open handle, so each return after a successful open closes it.
 */
#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "holdings/import/TSourceTable.h"

// The older binary workbooks (.xls, BIFF) through FreeXL, which gives each cell typed: numbers,
// texts, and dates as "yyyy-mm-dd" texts from the cell's format.
namespace sourcefile {

namespace {

struct TXlsHandle {
    const void* h = nullptr;
    ~TXlsHandle() {
        if (h) freexl_close(h);
    }
};

// Maps one FreeXL cell to the cell kinds TSourceSheet allows. Integers become doubles so all
// numbers share one type, and non-finite doubles and empty texts become null. Date cells arrive as
// text and are parsed; text that does not parse is kept as text rather than lost.
QVariant cellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return double(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return std::isfinite(cell.value.double_value) ? QVariant(cell.value.double_value) : QVariant();
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
            const QString t = QString::fromUtf8(cell.value.text_value);
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case FREEXL_CELL_DATE: {
            const QDate d = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(cell.value.text_value));
        }
        case FREEXL_CELL_DATETIME: {
            const QDateTime dt = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) return QString::fromLatin1(cell.value.text_value);
            // A date-time at midnight is stored as a plain date, so "2020-05-01 00:00:00" becomes
            // the QDate 2020-05-01, the same as a date cell.
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        // A time of day has no date to build, so it stays as its text.
        case FREEXL_CELL_TIME:
            return QString::fromLatin1(cell.value.text_value);
        default:
            return QVariant();
    }
}

}  // namespace

bool ReadXls(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress) {
    TXlsHandle xls;
    const QByteArray file = QFile::encodeName(path);
    const int rc = freexl_open(file.constData(), &xls.h);
    if (rc != FREEXL_OK) {
        // freexl_open can leave a handle behind even when it fails. It is closed here and nulled
        // so the destructor does not close it a second time.
        if (xls.h) {
            freexl_close(xls.h);
            xls.h = nullptr;
        }
        *error =
            QStringLiteral("文件 %1 无法作为Excel工作簿(.xls)读取 (错误 %2): 文件已损坏, 或是加密的工作簿.")
                .arg(QFileInfo(path).fileName())
                .arg(rc);
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *error = QStringLiteral("工作簿 %1 中没有工作表.").arg(QFileInfo(path).fileName());
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿 %1 有密码保护, 请先在Excel中取消密码再导入.")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    for (unsigned short s = 0; s < sheets; ++s) {
        TSourceSheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.h, s, &name) == FREEXL_OK && name)
            sheet.Name = QString::fromUtf8(name);
        // A sheet FreeXL cannot select or size is skipped and gets no entry in book, so
        // book->Sheets can hold fewer sheets than the workbook.
        if (freexl_select_active_worksheet(xls.h, s) != FREEXL_OK) continue;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK) continue;
        std::vector<QVariantList> all;
        all.reserve(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                // Cells that fail to read or hold nothing are skipped. Nulls are padded in only up
                // to a later cell with a value, so each row ends at its last value and a row with
                // no values stays empty.
                if (freexl_get_cell_value(xls.h, r, c, &cell) != FREEXL_OK) continue;
                const QVariant v = cellValue(cell);
                if (!v.isValid()) continue;
                while (row.size() < c)
                    row << QVariant();
                row << v;
            }
            all.push_back(std::move(row));
            // Progress is reported at row 0 and every 1024th row. The share is the sheet index
            // plus the row fraction, over the sheet count: the second of four sheets at row 2048
            // of 4096 gives (1 + 0.5) / 4 = 0.375.
            if ((r & 1023) == 0 && progress && !progress((double(s) + double(r) / rows) / sheets)) {
                *error = QStringLiteral("已取消");
                return false;
            }
        }
        // Dropping trailing empty rows keeps rows that are formatted but blank below the data from
        // becoming data rows.
        while (!all.empty() && all.back().isEmpty())
            all.pop_back();
        if (!all.empty()) {
            // FirstRow stays 2 because FreeXL rows start at the sheet's first row and empty rows
            // are kept, so Rows[0] is spreadsheet row 2.
            sheet.Titles = CleanTitles(all.front());
            sheet.Rows.assign(std::make_move_iterator(all.begin() + 1), std::make_move_iterator(all.end()));
        }
        book->Sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace sourcefile
