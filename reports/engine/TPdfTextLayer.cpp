/*
 * Repairs the text that viewers extract from PDFs the engine writes, without changing what is
 * drawn. IdeographAliases asks each font which low CJK code points share a glyph with a unified
 * ideograph. MendToUnicode rewrites those targets inside the ToUnicode CMaps byte for byte.
 * MendFile combines the two over a written file and saves it back only when something changed.
 */
#include "reports/engine/TPdfTextLayer.h"

#include <QFile>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

namespace rpt {

namespace {

// Radicals, strokes, kanbun and other CJK symbols sit here, below the unified ideographs.
constexpr char16_t kFirstAlias = 0x2E80, kLastAlias = 0x33FF;
constexpr char16_t kFirstIdeograph = 0x4E00, kLastIdeograph = 0x9FFF;

// Returns every code point of the inclusive range as one string, so the font can be asked for all
// its glyphs in a single call. The alias range gives 1408 characters.
QString rangeText(char16_t first, char16_t last) {
    QString s;
    s.reserve(last - first + 1);
    for (char32_t c = first; c <= last; ++c)
        s += QChar(char16_t(c));
    return s;
}

int hexValue(const char* p) {
    bool ok = false;
    const int v = QByteArray(p, 4).toInt(&ok, 16);
    return ok ? v : -1;
}

// Writes exactly four uppercase hex digits, zero-padded. Every char16_t fits, so the PDF's length
// never changes.
void writeHex(char* p, int value) {
    const QByteArray hex = QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
    memcpy(p, hex.constData(), 4);
}

}  // namespace

QHash<char16_t, char16_t> TPdfTextLayer::IdeographAliases(const QFont& font) {
    static QMutex mutex;
    // The cache is shared by all calls, and the lock is held while a missing family is measured.
    // Concurrent calls therefore never build the same entry twice.
    static QHash<QString, QHash<char16_t, char16_t>> cache;
    QHash<char16_t, char16_t> out;
    for (const QString& family : font.families()) {
        const QString key = family + (font.bold() ? QStringLiteral("|b") : QString());
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(key);
        if (it == cache.constEnd()) {
            QHash<char16_t, char16_t> aliases;
            QFont single(family);
            single.setBold(font.bold());
            const QRawFont raw = QRawFont::fromFont(single);
            if (raw.isValid()) {
                const QList<quint32> low = raw.glyphIndexesForString(rangeText(kFirstAlias, kLastAlias));
                QHash<quint32, char16_t> wanted;  // glyph -> the low code point drawn with it
                for (int i = 0; i < low.size(); ++i)
                    if (low[i] && !wanted.contains(low[i])) wanted.insert(low[i], char16_t(kFirstAlias + i));
                const QList<quint32> ideographs =
                    raw.glyphIndexesForString(rangeText(kFirstIdeograph, kLastIdeograph));
                for (int i = 0; i < ideographs.size(); ++i) {
                    auto w = wanted.find(ideographs[i]);
                    if (w == wanted.end()) continue;
                    aliases.insert(*w, char16_t(kFirstIdeograph + i));
                    // Erasing the glyph gives it to the first, lowest ideograph drawn with it;
                    // later ideographs with the same glyph are ignored.
                    wanted.erase(w);
                }
            }
            it = cache.insert(key, aliases);
        }
        // Families later in the font's list replace earlier ones for the same code point.
        out.insert(*it);
    }
    return out;
}

int TPdfTextLayer::MendToUnicode(QByteArray* pdf, const QHash<char16_t, char16_t>& aliases) {
    if (aliases.isEmpty()) return 0;
    // Entries of a bfrange: "<from> <to> <target>" (a run of consecutive targets) or
    // "<from> <to> [<t1> <t2> ...]" (one target per code), and bfchar entries "<code> <target>".
    static const QRegularExpression entry(
        QStringLiteral("<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})> (\\[[^\\]]*\\]|<[0-9A-Fa-f]{4}>)"));
    int changed = 0;
    qsizetype from = 0;
    // The pointer is taken once: mending writes in place and keeps the size, so it stays valid.
    char* data = pdf->data();
    for (;;) {
        const qsizetype begin = pdf->indexOf("begincmap", from);
        if (begin < 0) break;
        const qsizetype end = pdf->indexOf("endcmap", begin);
        if (end < 0) break;
        from = end;
        // Latin-1 maps one byte to one character, so an offset in block plus begin is an offset in
        // pdf.
        const QString block = QString::fromLatin1(pdf->mid(begin, end - begin));
        auto mend = [&](qsizetype at) {
            const int code = hexValue(data + at);
            if (code < 0) return;
            auto alias = aliases.constFind(char16_t(code));
            if (alias == aliases.constEnd()) return;
            writeHex(data + at, *alias);
            ++changed;
        };
        for (auto m = entry.globalMatch(block); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString target = match.captured(3);
            const qsizetype at = begin + match.capturedStart(3);
            if (target.startsWith(u'[')) {
                // Each '<' followed by four digits and a closing '>' is one target of the array.
                for (qsizetype i = 0; i + 5 < target.size(); ++i)
                    if (target[i] == u'<') mend(at + i + 1);
            } else if (match.captured(1) == match.captured(2)) {
                mend(at + 1);
            }
            // A run ("<from> <to> <first target>") is left alone: Qt writes one only for ten or
            // more glyphs whose code points follow each other, which radicals in text never do.
        }
    }
    return changed;
}

bool TPdfTextLayer::MendFile(const QString& fileName, const QList<QFont>& fonts, QString* error) {
    QHash<char16_t, char16_t> aliases;
    for (const QFont& f : fonts)
        aliases.insert(IdeographAliases(f));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite)) {
        if (error) *error = QStringLiteral("无法写入文件 %1").arg(fileName);
        return false;
    }
    QByteArray pdf = file.readAll();
    if (MendToUnicode(&pdf, aliases) == 0) return true;
    // The mended bytes have the same length, so writing them over the start replaces the whole
    // file.
    if (!file.seek(0) || file.write(pdf) != pdf.size() || !file.flush()) {
        if (error) *error = QStringLiteral("无法写入文件 %1").arg(fileName);
        return false;
    }
    return true;
}

}  // namespace rpt
