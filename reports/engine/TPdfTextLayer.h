#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

// The text layer of the PDF files the report engine writes. Qt's PDF writer maps each embedded
// glyph back to the lowest code point the font maps to it. CJK fonts draw a Kangxi radical, a CJK
// radical supplement form or a stroke with the same glyph as the ideograph it looks like, so 谷, 一,
// 日, 长 and 门 came out of copy, search and pdftotext as ⾕ (U+2F95), ⼀, ⽇, ⻓ and ⻔. The
// written file's ToUnicode maps are mended to give the ideographs back.
namespace rpt {

class TPdfTextLayer {
public:
    // Code points below the unified ideographs that share their glyph with an ideograph in the
    // font, each with that ideograph (looked up once per family and weight).
    static QHash<char16_t, char16_t> IdeographAliases(const QFont& font);

    // Rewrites the ToUnicode maps of a PDF in place (same length, so offsets stay valid): every
    // target code point found in aliases becomes its ideograph. Returns how many were changed.
    static int MendToUnicode(QByteArray* pdf, const QHash<char16_t, char16_t>& aliases);

    // Mends the PDF file written with the given fonts; false (and why) when it cannot be rewritten.
    static bool MendFile(const QString& fileName, const QList<QFont>& fonts, QString* error = nullptr);
};

}  // namespace rpt
