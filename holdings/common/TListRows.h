#pragma once

#include <QString>
#include <functional>

class TDataSet;

// What the list objects share: the local row of a saved record is found by its Id and edited, or
// appended when there is none, so the grid follows a save without a new query.
namespace listrows {

// Positions on the row whose Id is id and edits it, or appends a row; write fills it; then posts.
// Does nothing when the rows are not open.
void PutRow(TDataSet* dataSet, int id, const std::function<void()>& write);
// The delete command of a list: only on open, non-empty rows; asks "确定要删除记录吗?"; on OK runs
// remove with the current Id and, when it returns true, deletes the local row.
void RemoveCurrent(TDataSet* dataSet, const std::function<bool(int id)>& remove);
// Tells the operator that the record being saved no longer exists.
void SayGone();

}  // namespace listrows
