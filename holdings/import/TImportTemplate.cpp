/*
 * Writes an importer's template workbook with libxlsxwriter. The workbook has one sheet named by
 * the importer's title, the target captions in bold in the first row, and an example value under
 * each target that has one. example picks a reader table or an item table by that title. The
 * library calls are chained through one error value, so the first failure stops all later writes.
 * The workbook is closed in every case.
 */
#include "holdings/import/TImportTemplate.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>

#include "holdings/import/TImporter.h"

namespace {

// One example value per target, as a librarian would fill the row.
QString example(const QString& title, const QString& field) {
    // Looked up by target name; a name absent from the chosen table yields an empty text, and that
    // column then gets no example.
    static const QHash<QString, QString> readers = {
        {QStringLiteral("Code"), QStringLiteral("R0001")},
        {QStringLiteral("Name"), QStringLiteral("张三")},
        {QStringLiteral("Ping"), QStringLiteral("ZS")},
        {QStringLiteral("Sex"), QStringLiteral("男")},
        {QStringLiteral("KindName"), QStringLiteral("学生")},
        {QStringLiteral("Tel"), QStringLiteral("13800000000")},
        {QStringLiteral("Dept"), QStringLiteral("初一(1)班")},
        {QStringLiteral("Adddate"), QStringLiteral("2024-09-01")},
        {QStringLiteral("Address"), QStringLiteral("学校宿舍3号楼")},
        {QStringLiteral("IDCode"), QStringLiteral("110101201001011234")},
        {QStringLiteral("Notes"), QString()},
        {QStringLiteral("Deposit"), QStringLiteral("50")}};
    static const QHash<QString, QString> items = {
        {QStringLiteral("Code"), QStringLiteral("0000001")},
        {QStringLiteral("Name"), QStringLiteral("数据库系统概论")},
        {QStringLiteral("Author"), QStringLiteral("王珊")},
        {QStringLiteral("Editor"), QStringLiteral("王珊")},
        {QStringLiteral("ISBN"), QStringLiteral("978-7-04-040664-1")},
        {QStringLiteral("ISSN"), QStringLiteral("1000-9000")},
        {QStringLiteral("CataMark"), QStringLiteral("TP311")},
        {QStringLiteral("Publisher"), QStringLiteral("高等教育出版社")},
        {QStringLiteral("Pubdate"), QStringLiteral("2014-09")},
        {QStringLiteral("PubPeriod"), QStringLiteral("月刊")},
        {QStringLiteral("YearNo"), QStringLiteral("2024-01")},
        {QStringLiteral("TotalNo"), QStringLiteral("365")},
        {QStringLiteral("Language"), QStringLiteral("中文")},
        {QStringLiteral("Lang"), QStringLiteral("中文")},
        {QStringLiteral("Pages"), QStringLiteral("402")},
        {QStringLiteral("Location"), QStringLiteral("A区1架")},
        {QStringLiteral("Price"), QStringLiteral("45.00")},
        {QStringLiteral("Getdate"), QStringLiteral("2024-09-01")},
        {QStringLiteral("QtyLib"), QStringLiteral("1")}};
    // Only the exact title 读者资料 selects the reader examples. Every other title gets the item
    // table, which holds both book and journal field names.
    return (title == u"读者资料" ? readers : items).value(field);
}

}  // namespace

QString WriteImportTemplate(const TImporter& importer, const QString& path) {
    // encodeName gives the path in the file system's own encoding, which the C library's file name
    // parameter takes.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return QStringLiteral("无法创建文件 %1").arg(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, importer.Title().toUtf8().constData());
    // Every column as text, so that codes keep their leading zeros and identity numbers all
    // their digits when the sheet is filled in.
    lxw_format* text = workbook_add_format(book);
    format_set_num_format_index(text, 49);
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_num_format_index(title, 49);
    lxw_error err = LXW_NO_ERROR;
    const auto& targets = importer.TargetFields();
    for (size_t c = 0; c < targets.size() && err == LXW_NO_ERROR; ++c) {
        // Memo columns and the Name column get width 24; all other columns get 14.
        const double width = targets[c].Kind == TFieldKind::Memo || targets[c].Name == u"Name" ? 24 : 14;
        // The format set on the whole column also covers the cells a user fills in later, not just
        // the two rows written here.
        err = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, text);
        if (err == LXW_NO_ERROR)
            err = worksheet_write_string(sheet, 0, lxw_col_t(c), targets[c].Caption.toUtf8().constData(),
                                         title);
        const QString value = example(importer.Title(), targets[c].Name);
        if (err == LXW_NO_ERROR && !value.isEmpty())
            err = worksheet_write_string(sheet, 1, lxw_col_t(c), value.toUtf8().constData(), text);
    }
    // Closing runs even after a failed write. The message then reports the first write error in
    // preference to the close error.
    const lxw_error closed = workbook_close(book);
    if (err != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        return QStringLiteral("无法写入文件 %1: %2")
            .arg(path, QString::fromUtf8(lxw_strerror(err != LXW_NO_ERROR ? err : closed)));
    return QString();
}
