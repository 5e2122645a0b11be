/*
 * Read looks at the first 512 bytes to choose a reader. A zip signature means xlsx and a
 * compound-document signature means xls; an HTML page is rejected with advice. MARC is chosen by
 * suffix or by the shape of the leader. A spreadsheet suffix without either signature is reported
 * as damaged, and anything else is read as delimited text. DecodeText picks a text encoding,
 * FromExcelSerial turns spreadsheet day serials into dates, and CleanTitles makes header titles
 * non-empty and unique.
 */
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

#include "holdings/import/TSourceTable.h"

namespace sourcefile {

namespace {

bool startsWith(const QByteArray& head, const char* magic, int n) {
    return head.size() >= n && memcmp(head.constData(), magic, size_t(n)) == 0;
}

// An HTML page saved under a spreadsheet's name (some programs "export to Excel" that way).
bool looksLikeHtml(const QByteArray& head) {
    // A BOM is stripped after lowercasing; besides the direct openings, any text starting with "<"
    // that mentions html or table within the first 512 bytes counts.
    QByteArray h = head.left(512).trimmed().toLower();
    if (h.startsWith("\xef\xbb\xbf")) h = h.mid(3).trimmed();
    return h.startsWith("<!doctype html") || h.startsWith("<html") || h.startsWith("<table") ||
           (h.startsWith("<") && (h.contains("<html") || h.contains("<table")));
}

// An ISO 2709 record begins with its five-digit length and a leader of 24 characters.
bool looksLikeMarc(const QByteArray& head) {
    // Only leader positions 0 to 4, the record length, and 12 to 16, the base address, are tested
    // as digits.
    if (head.size() < 24) return false;
    for (int i = 0; i < 5; ++i)
        if (!isdigit(uchar(head[i]))) return false;
    for (int i = 12; i < 17; ++i)
        if (!isdigit(uchar(head[i]))) return false;
    return true;
}

}  // namespace

bool Read(const QString& path, TSourceBook* book, QString* error, const TReadProgress& progress) {
    *book = TSourceBook();
    book->Path = path;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("\r\n源文件%1不存在,请检查.").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    // peek does not consume bytes, so the readAll calls below still get the whole file.
    const QByteArray head = file.peek(512);
    if (head.isEmpty()) {
        *error = QStringLiteral("文件 %1 是空的, 没有可以导入的数据.").arg(path);
        return false;
    }
    if (startsWith(head, "PK\x03\x04", 4)) {
        // Closed because the spreadsheet readers take the path rather than this handle.
        file.close();
        book->Format = QStringLiteral("xlsx");
        return ReadXlsx(path, book, error, progress);
    }
    if (startsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        file.close();
        book->Format = QStringLiteral("xls");
        return ReadXls(path, book, error, progress);
    }
    if (looksLikeHtml(head)) {
        *error = QStringLiteral(
                     "文件 %1 实际上是网页(HTML)文件, 不是Excel工作簿.\r\n"
                     "请用Excel或WPS打开它, 另存为\"Excel工作簿(*.xlsx)\"后再导入.")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool marcName = suffix == u"mrc" || suffix == u"iso" || suffix == u"marc";
    // The suffix alone is enough, so a .mrc file with other content goes to ReadMarc and fails
    // there.
    if (marcName || looksLikeMarc(head)) {
        book->Format = QStringLiteral("marc");
        return ReadMarc(file.readAll(), book, error, progress);
    }
    if (suffix == u"xls" || suffix == u"xlsx") {
        *error =
            QStringLiteral("文件 %1 不是Excel工作簿(文件已损坏或格式不对).").arg(QFileInfo(path).fileName());
        return false;
    }
    book->Format = QStringLiteral("csv");
    return ReadDelimited(file.readAll(), book, error, progress);
}

// Tried in order: UTF-8 BOM, UTF-16 BOMs, strict UTF-8, then GB18030 when that codec exists, and
// finally the UTF-8 text with its replacement characters. Plain ASCII is reported as UTF-8.
QString DecodeText(const QByteArray& bytes, QString* encoding) {
    auto set = [encoding](const char* name) {
        if (encoding) *encoding = QString::fromLatin1(name);
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set("UTF-8");
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        set("UTF-16");
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        set("UTF-8");
        return text;
    }
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        set("GB18030");
        return gb(bytes);
    }
    set("UTF-8");
    return text;
}

QDateTime FromExcelSerial(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465) return QDateTime();
    double days = std::floor(serial);
    // The 1900 system counts a 29 February 1900 (serial 60): serials before it are one day later.
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serial 59 gives 1899-12-31 plus 59 days, 28 February 1900; serial 61 gives 1899-12-30 plus
    // 61 days, 1 March 1900; serial 60 has no real date and gives a null value.
    if (!date1904 && days < 61) base = base.addDays(1);
    if (!date1904 && days == 60) return QDateTime();
    const QDate date = base.addDays(qint64(days));
    // The fraction of a day becomes milliseconds, so 0.5 is 12:00; the cap keeps a value rounding
    // up to a full day from wrapping back to midnight.
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    return QDateTime(date, QTime(0, 0).addMSecs(int(qMin<qint64>(ms, 86399999))));
}

// A whole-number cell becomes integer text, as 2023.0 gives "2023"; a blank third title becomes
// "列3"; repeats get a suffix, so "姓名","姓名" becomes "姓名","姓名(2)".
QStringList CleanTitles(const QVariantList& first) {
    QStringList titles;
    for (int i = 0; i < first.size(); ++i) {
        QString t = first[i].toString().simplified();
        if (first[i].typeId() == QMetaType::Double) {
            const double d = first[i].toDouble();
            if (d == std::floor(d) && std::fabs(d) < 1e15) t = QString::number(qint64(d));
        }
        if (t.isEmpty()) t = QStringLiteral("列%1").arg(i + 1);
        QString unique = t;
        for (int n = 2; titles.contains(unique); ++n)
            unique = QStringLiteral("%1(%2)").arg(t).arg(n);
        titles << unique;
    }
    return titles;
}

}  // namespace sourcefile
