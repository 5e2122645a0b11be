/*
 * Parses comma-, semicolon- or tab-separated text into a single source sheet. The bytes are
 * decoded and the separator is guessed from the first record. A quote-aware scan then splits the
 * text into fields and records. The first record becomes the titles, the rest become the rows, and
 * empty fields turn into nulls.
 */
#include "holdings/import/TSourceTable.h"

namespace sourcefile {

namespace {

// The separator of the first record: comma, semicolon or tab, whichever appears most often
// outside quotes (a comma when none does).
QChar guessSeparator(const QString& text) {
    int counts[3] = {0, 0, 0};
    const QChar seps[3] = {u',', u';', u'\t'};
    bool quoted = false;
    for (const QChar c : text) {
        // Quote toggling comes before the newline test, so a line break inside quotes does not end
        // the first record.
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\n') break;
        for (int i = 0; i < 3; ++i)
            if (c == seps[i]) ++counts[i];
    }
    // Only a strictly larger count wins, so ties keep the earlier separator: "a;b,c" counts one
    // comma and one semicolon and yields a comma.
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best]) best = i;
    return seps[best];
}

}  // namespace

bool ReadDelimited(const QByteArray& bytes, TSourceBook* book, QString* error,
                   const TReadProgress& progress) {
    QString encoding;
    const QString text = DecodeText(bytes, &encoding);
    const QChar sep = guessSeparator(text);
    std::vector<QVariantList> records;
    QVariantList record;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&] {
        // An unquoted field is trimmed of blanks; a quoted one is taken as written.
        record << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record = QVariantList();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote stands for one quote, so "a""b" reads as a"b.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field, and any blanks before it are
        // dropped. Anywhere else it is an ordinary character, so a"b stays a"b.
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == sep) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // A CRLF pair ends one record, and a lone CR or LF also ends one.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            endRecord();
            // The check runs each time the record count reaches a multiple of 4096, so very short
            // files never report progress or see a cancel.
            if ((records.size() & 4095) == 0 && progress && !progress(double(i) / double(n))) {
                *error = QStringLiteral("已取消");
                return false;
            }
        } else {
            field += c;
        }
    }
    // Keeps a last record that has no line break after it; wasQuoted also keeps a final record
    // that is only a quoted empty field.
    if (!field.isEmpty() || !record.isEmpty() || wasQuoted) endRecord();
    TSourceSheet sheet;
    sheet.Name =
        encoding == u"GB18030" ? QStringLiteral("文本(GB18030)") : QStringLiteral("文本(%1)").arg(encoding);
    if (!records.empty()) {
        sheet.Titles = CleanTitles(records.front());
        sheet.Rows.assign(std::make_move_iterator(records.begin() + 1),
                          std::make_move_iterator(records.end()));
    }
    // Empty fields read as null, as empty cells of a workbook do.
    for (QVariantList& row : sheet.Rows)
        for (QVariant& v : row)
            if (v.toString().isEmpty()) v = QVariant();
    book->Sheets.push_back(std::move(sheet));
    return true;
}

}  // namespace sourcefile
