/*
 * Holds helpers the list objects share to mirror a save or a delete in their local rows, plus the
 * warning for a record that has vanished from the database.
 */
#include "holdings/common/TListRows.h"

#include "core/TDataSet.h"
#include "core/TMessages.h"

namespace listrows {

void PutRow(TDataSet* dataSet, int id, const std::function<void()>& write) {
    if (!dataSet->Active()) return;
    // A newly inserted Id is not found and so is appended, while a changed record is edited in
    // place.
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
    // The local row is deleted only when remove reports success, so a failed delete leaves the
    // grid unchanged.
    if (remove(dataSet->FieldByName(QStringLiteral("Id"))->AsInteger())) dataSet->Delete();
}

void SayGone() {
    MessageBox(
        TMsgKind::Warning, TMsgButtons::Ok,
        QStringLiteral("\r\n这条记录已不存在 (已被删除, 或数据库已恢复), 修改没有保存. 请刷新列表后重试!\t"));
}

}  // namespace listrows
