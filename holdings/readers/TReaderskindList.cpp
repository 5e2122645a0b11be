/*
 * Plugs the reader-kind set into the generic item list: editing goes through EditReaderskind, and
 * printing hands the current data set to PrintData. Import is refused.
 */
#include "holdings/readers/TReaderskindList.h"

#include "core/TMessages.h"
#include "holdings/common/THoldingsEditors.h"
#include "reports/TPrintData.h"

TReaderskindList::TReaderskindList(QObject* owner) : TItemList(owner) {}
TReaderskindList::~TReaderskindList() = default;

const TReaderskindList::TEditor& TReaderskindList::editor() const {
    return holdingseditors::EditReaderskind;
}

void TReaderskindList::PrintItems() {
    PrintData({DataSet()}, 1014, QStringLiteral("读者类别"));
}

bool TReaderskindList::ImportItems() {
    // Import shows an information box, imports nothing and returns false.
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n不支持数据导入功能, 请添加录入\t"));
    return false;
}
