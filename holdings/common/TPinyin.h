#pragma once

#include <QString>

// Pinyin initials of a name, as typed into the "拼音简码" boxes of readers, books and journals:
// the first letter of each Han character's Mandarin reading (张三丰 -> ZSF). Latin letters are
// kept (upper-cased) and digits kept; blanks, punctuation and characters without a known reading
// are skipped. A surname read differently from the character's common reading (单 Shan, 曾 Zeng,
// 解 Xie...) gets its surname letter when it is the first character.
namespace pinyin {

QString Initials(const QString& text);
// The initials filled in when none were typed: those of a text holding a Chinese character whose
// reading is known, else empty (a Latin title gets no initials of its own).
QString HanInitials(const QString& text);
// The initial letter of one character ('A'..'Z'), or 0 when its reading is not known.
char Letter(char32_t c);

}  // namespace pinyin
