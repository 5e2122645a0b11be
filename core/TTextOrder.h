#pragma once

#include <QtGlobal>
#include <cstddef>
#include <string_view>
#include <vector>

// The order of texts in the local sort of a dataset: Chinese by pinyin (the Chinese collation of
// QCollator), while texts made only of ASCII (codes of digits and Latin letters) keep their byte
// order with letters compared without regard to case. Texts are UTF-8.
namespace textorder {

// Negative, zero or positive as a sorts before, with or after b.
int Compare(std::string_view a, std::string_view b);

// A rank per text, in the order of Compare: texts that compare equal get the same rank, so that
// a sort by rank is the sort by Compare. Collation keys are made once per distinct text, which
// keeps a large sort of repeated values (a publisher, a department) fast.
std::vector<quint32> Ranks(const std::vector<std::string_view>& texts);

}  // namespace textorder
