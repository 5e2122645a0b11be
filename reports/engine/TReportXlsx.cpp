/*
 * Writes a data set's visible, non-blob fields to a one-sheet xlsx workbook with libxlsxwriter.
 * Row 0 holds the field captions in bold, and each record follows on its own row. Integers,
 * floats, date-times and booleans become typed cells, and any other kind is written as its display
 * text. Formats are created before any cell is written, and workbook_close writes the file and
 * reports failure. Text cut to the cell limit is counted into the warning.
 */
#include "reports/engine/TReportXlsx.h"

#include <xlsxwriter.h>
#include <QDateTime>

#include "core/TDataSet.h"

namespace rpt {

namespace {

// The most characters a spreadsheet cell holds.
constexpr int kMaxCellChars = 32767;

lxw_datetime toLxw(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Milliseconds are folded into fractional seconds, for example 05.250 becomes 5.25.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

}  // namespace

bool ExportRowsXlsx(const TDataSet& ds, const QString& fileName, QString* error, QString* warning) {
    // columns maps sheet column c to a field index, so skipped fields leave no gaps in the sheet.
    QList<int> columns;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Field(i)->Visible && ds.Field(i)->Kind() != TFieldKind::Blob) columns << i;
    lxw_workbook* book = workbook_new(fileName.toUtf8().constData());
    if (!book) {
        if (error) *error = QStringLiteral("无法写入文件 %1").arg(fileName);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* caption = workbook_add_format(book);
    format_set_bold(caption);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    // One number format per column: the field's display format ("0.00", "#,##0.00"), else General.
    QList<lxw_format*> numbers;
    for (int c = 0; c < columns.size(); ++c) {
        const TField* f = ds.Field(columns[c]);
        lxw_format* number = nullptr;
        if (f->Kind() == TFieldKind::Float && !f->DisplayFormat.isEmpty()) {
            number = workbook_add_format(book);
            format_set_num_format(number, f->DisplayFormat.toUtf8().constData());
        }
        numbers << number;
        // DisplayWidth is clamped to 8..60 and then multiplied by 1.2, for example 100 becomes 72.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qBound(8, f->DisplayWidth, 60) * 1.2,
                             nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), f->Caption().toUtf8().constData(), caption);
    }
    int cut = 0;
    // An inactive data set produces only the caption row.
    const int rows = ds.Active() ? ds.RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        // Records start at sheet row 1 because row 0 holds the captions.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const QVariant v = ds.CellValue(r, columns[c]);
            // Null or invalid values leave the cell blank.
            if (v.isNull() || !v.isValid()) continue;
            switch (ds.Field(columns[c])->Kind()) {
                case TFieldKind::Integer:
                case TFieldKind::Float:
                    worksheet_write_number(sheet, row, col, v.toDouble(), numbers[c]);
                    continue;
                case TFieldKind::DateTime: {
                    const QDateTime dt = v.toDateTime();
                    lxw_datetime value = toLxw(dt);
                    worksheet_write_datetime(sheet, row, col, &value,
                                             dt.time() == QTime(0, 0) ? date : dateTime);
                    continue;
                }
                case TFieldKind::Boolean:
                    worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
                    continue;
                default:
                    break;
            }
            // All other kinds are written as the data set's display text, and empty text leaves
            // the cell blank.
            QString text = ds.CellText(r, columns[c]);
            if (text.isEmpty()) continue;
            if (text.size() > kMaxCellChars) {
                text.truncate(kMaxCellChars);
                // Truncating at a UTF-16 count can split a surrogate pair, and dropping a trailing
                // high surrogate keeps the UTF-8 valid.
                if (text.back().isHighSurrogate()) text.chop(1);
                ++cut;
            }
            worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
        }
    }
    // Closing writes the file and frees the workbook, and the library's error text goes into the
    // message.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error =
                QStringLiteral("无法写入文件 %1: %2").arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // The warning is cleared when no cell was cut, so an old message is not kept.
    if (warning)
        *warning =
            cut ? QStringLiteral("有 %1 个单元格的文字超过 %2 个字符, 已截断.").arg(cut).arg(kMaxCellChars)
                : QString();
    return true;
}

}  // namespace rpt
