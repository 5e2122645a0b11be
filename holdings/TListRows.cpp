/*
 * Helpers that keep a list's open data set in step with records that were saved or removed in the
 * database.
 */
#include "holdings/TListRows.h"

#include "core/TDataSet.h"
#include "core/TMessages.h"

namespace listrows {

void PutRow(TDataSet* dataSet, int id, const std::function<void()>& write) {
    if (!dataSet->Active()) return;
    // If a row with this Id exists it is edited in place; otherwise a new row is appended. write
    // fills the fields before Post.
    if (dataSet->Locate(QStringLiteral("Id"), id))
        dataSet->Edit();
    else
        dataSet->Append();
    write();
    dataSet->Post();
}

void RemoveCurrent(TDataSet* dataSet, const std::function<bool(int id)>& remove) {
    if (!dataSet->Active() || dataSet->IsEmpty()) return;
    if (MessageBox(TMsgKind::Warning, TMsgButtons::OkCancel, QStringLiteral("\r\n确定要删除记录吗?\t")) !=
        TMsgResult::Ok)
        return;
    // The row leaves the data set only when remove reports success for its Id.
    if (remove(dataSet->FieldByName(QStringLiteral("Id"))->AsInteger())) dataSet->Delete();
}

}  // namespace listrows
