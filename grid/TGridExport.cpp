/*
 * Writes the grid exports. WriteXlsx streams the captions and then each row's display text into a
 * one-sheet workbook through libxlsxwriter, with every cell formatted as text. WriteHtml builds a
 * table page in a buffer of about one megabyte and writes it to the file each time it fills. Both
 * read rows by position with CellText and return an error message, or an empty text on success.
 * cellBytes shortens over-long values to kMaxCellChars and counts each cut so the caller can warn;
 * HtmlEscape and the page's cell writer replace the same five characters with entities.
 */
#include "grid/TGridExport.h"

#include <xlsxwriter.h>
#include <QFile>

#include "core/TDataSet.h"

namespace gridexport {

namespace {

// The sheet's row limit. The caption row takes one row, so at most 1048575 records fit.
constexpr int kMaxSheetRows = 1048576;

// The cell's text as the workbook takes it: longer texts are cut to what a cell holds (counted in
// characters, a surrogate pair being one) rather than losing the whole export.
QByteArray cellBytes(const QString& text, int* cut) {
    // Short texts need no counting: size() counts UTF-16 units, and a text never has more
    // characters than units.
    if (text.size() <= kMaxCellChars) return text.toUtf8();
    int units = 0;
    int chars = 0;
    // Walks the UTF-16 units, stepping two over a surrogate pair, until kMaxCellChars characters
    // are taken. For example, 32767 letters followed by one emoji (32769 units) stop with units at
    // 32767, and the emoji is dropped.
    while (units < text.size() && chars < kMaxCellChars) {
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
        ++chars;
    }
    // A cut is counted only when something was left out. A text over the limit in units but not in
    // characters (20000 emoji are 40000 units) is returned whole.
    if (units < text.size()) ++*cut;
    return QStringView(text).left(units).toUtf8();
}

}  // namespace

QString WriteXlsx(const TDataSet& dataSet, const TExportColumns& columns, const QString& path,
                  int* cutCells) {
    int cut = 0;
    if (cutCells) *cutCells = 0;
    // An inactive dataset exports the captions alone.
    const int rows = dataSet.Active() ? dataSet.RecordCount() : 0;
    // rows + 1 counts the caption row. An export that is too large is refused before any file is
    // created.
    if (rows + 1 > kMaxSheetRows) return QStringLiteral("记录数 %1 超过了Excel工作表的最大行数.").arg(rows);
    // The path in the file system's 8-bit encoding, which the C library's file functions take.
    const QByteArray file = QFile::encodeName(path);
    // Constant-memory mode writes each row out as soon as the next begins, so a large export
    // holds no more than one row of the sheet.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) return QStringLiteral("无法创建文件 %1").arg(path);
    // A null name gives the sheet the library's default name.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format_index(text, 49);  // the built-in text format "@"
    // The first failing call stops every loop below, but the workbook is still closed further
    // down.
    lxw_error err = LXW_NO_ERROR;
    // Columns as wide as in the grid (about 7 pixels to a character of the sheet's font).
    for (size_t c = 0; c < columns.size() && err == LXW_NO_ERROR; ++c) {
        // The grid's pixels divided by 7, e.g. 140 pixels gives a width of 20; no column gets less
        // than the library's default width.
        const double width =
            columns[c].Width > 0 ? qMax(LXW_DEF_COL_WIDTH, columns[c].Width / 7.0) : LXW_DEF_COL_WIDTH;
        // The text format is set on the whole column, so cells typed into later are text too.
        err = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, text);
    }
    for (size_t c = 0; c < columns.size() && err == LXW_NO_ERROR; ++c)
        err = worksheet_write_string(sheet, 0, lxw_col_t(c), cellBytes(columns[c].Caption, &cut).constData(),
                                     text);
    for (int r = 0; r < rows && err == LXW_NO_ERROR; ++r) {
        for (size_t c = 0; c < columns.size() && err == LXW_NO_ERROR; ++c) {
            const QByteArray value = cellBytes(dataSet.CellText(r, columns[c].Field), &cut);
            err = worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), value.constData(), text);
        }
    }
    // Closing writes the file out and runs even after an error; its own error counts only when
    // nothing failed before it.
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR) err = closed;
    // The cut count is passed back on failure as well.
    if (cutCells) *cutCells = cut;
    if (err != LXW_NO_ERROR)
        return QStringLiteral("写入文件 %1 时出错: %2").arg(path, QString::fromUtf8(lxw_strerror(err)));
    return QString();
}

// Replaces each of & < > " ' with its entity and copies every other character, e.g. a<b becomes
// a&lt;b.
QString HtmlEscape(const QString& text) {
    QString out;
    // A little room over the input, since most texts have nothing to escape.
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            case '\'':
                out += QLatin1String("&#39;");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// dataSet may be null. In that case, as when withRows is false or the dataset is inactive, only
// the title row is written.
QString WriteHtml(const TDataSet* dataSet, const TExportColumns& columns, const QString& path,
                  bool withRows) {
    QFile f(path);
    // Truncate empties a file that already exists at the path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法创建文件 %1: %2").arg(path, f.errorString());
    QByteArray buf;
    // Lines collect in memory up to about one megabyte before each write.
    buf.reserve(1 << 20);
    bool failed = false;
    // After the first failed write, later flushes only clear the buffer, and the row loop stops.
    auto flush = [&] {
        if (!failed && f.write(buf) != buf.size()) failed = true;
        buf.clear();
    };
    auto line = [&](const char* s) {
        buf += s;
        buf += "\r\n";
    };
    // Escapes on the UTF-8 bytes: the characters to escape are all ASCII, and most values have
    // none, so they are copied as they are.
    auto cell = [&](const QString& value) {
        buf += "<td nowrap>";
        const QByteArray u = value.toUtf8();
        const char* p = u.constData();
        const char* end = p + u.size();
        // run marks the first byte not yet copied. Each escaped byte copies the run before it and
        // then the entity, and the run starts again after it.
        const char* run = p;
        for (; p < end; ++p) {
            const char* entity = nullptr;
            // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none of them matches
            // a case.
            switch (*p) {
                case '&':
                    entity = "&amp;";
                    break;
                case '<':
                    entity = "&lt;";
                    break;
                case '>':
                    entity = "&gt;";
                    break;
                case '"':
                    entity = "&quot;";
                    break;
                case '\'':
                    entity = "&#39;";
                    break;
                default:
                    continue;
            }
            buf.append(run, p - run);
            buf += entity;
            run = p + 1;
        }
        buf.append(run, end - run);
        // Each value ends with a non-breaking space, so an empty value still gives the cell some
        // content.
        buf += "&nbsp;</td>\r\n";
    };

    line("<html>");
    line("<head>");
    line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    line("<title></title>");
    line("</head>");
    line("<body>");
    line("<table>");
    line("<tr>");
    for (const TExportColumn& c : columns)
        cell(c.Caption);
    line("</tr>");
    const int rows = withRows && dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
    // A failed write ends the row loop early.
    for (int r = 0; r < rows && !failed; ++r) {
        line("<tr>");
        for (const TExportColumn& c : columns)
            cell(dataSet->CellText(r, c.Field));
        line("</tr>");
        // Flushes while 4096 bytes of the reserved megabyte are still free, so the buffer mostly
        // stays within its reservation.
        if (buf.size() > (1 << 20) - 4096) flush();
    }
    line("</table>");
    line("</body>");
    line("</html>");
    // The last flush writes the closing tags and whatever rows remain.
    flush();
    f.close();
    // The file's error state is checked after close as well as the write results.
    if (failed || f.error() != QFileDevice::NoError)
        return QStringLiteral("写入文件 %1 时出错: %2").arg(path, f.errorString());
    return QString();
}

}  // namespace gridexport
