#pragma once

#include <QByteArray>
#include <QList>

#include "core/TDatabase.h"

// The report groups of the windows that print, and their default layouts.
namespace TDefaultReports {

// The group of the item label sheets (books and journals alike).
inline constexpr int kItemLabelGroup = 1041;
// The group of the overdue notices, letters to readers.
inline constexpr int kOverdueNoticeGroup = 1042;
// The group of the reader cards, printed from the reader list.
inline constexpr int kReaderCardGroup = 1043;
// The group of the problem list of an import.
inline constexpr int kImportProblemGroup = 1044;
// The statistics beyond the rankings and totals: the monthly loan trend, the books and the
// journals not borrowed in a period.
inline constexpr int kLoanTrendGroup = 1045;
inline constexpr int kZeroLoanBookGroup = 1046;
inline constexpr int kZeroLoanJourGroup = 1047;

// Every report group a printing window uses.
QList<int> Groups();
// The document a group's default layout starts with: the label sheet for the label group, the
// letter for the notice group, the card sheet for the card group, empty
// (the generated table of the printed columns) for the others.
QByteArray DefaultDocument(int group);
// The groups that have no layout "默认样式" yet (one query).
QList<int> MissingGroups(TDatabase& db);
// Adds the layout "默认样式" to each group that has none, with the group's DefaultDocument: an
// empty one prints the generated table of the window's visible columns until it is designed. Writes
// nothing when every group has its layout, so a start-up beside a busy workstation reads only.
// Another workstation adding the same layouts at the same moment is no error: a duplicate key
// means it got there first, and the groups are looked up again. Returns the layouts it added.
int EnsureDefaultReports(TDatabase& db);

inline constexpr const char* kDefaultTitle = "默认样式";

}  // namespace TDefaultReports
