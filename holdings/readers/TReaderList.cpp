/*
 * Connects the reader list to the reader editor, report group 1013 and an optional reader
 * importer.
 */
#include "holdings/readers/TReaderList.h"

#include "core/TMessages.h"
#include "holdings/common/THoldingsEditors.h"
#include "holdings/readers/TReaderWhere.h"
#include "reports/TPrintData.h"

TReaderList::TReaderList(QObject* owner) : TItemList(owner) {}
TReaderList::~TReaderList() = default;

const TReaderList::TEditor& TReaderList::editor() const {
    return holdingseditors::EditReader;
}

void TReaderList::PrintItems() {
    // Prints the rows together with the criteria record's data set.
    PrintData({DataSet(), Where()->DataSet()}, 1013, QStringLiteral("读者资料"));
}

bool TReaderList::ImportItems() {
    // Without an import function set, the user is told import is not available and the call
    // returns false.
    if (holdingseditors::ImportReaders) return holdingseditors::ImportReaders();
    MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n读者资料导入功能尚未提供.\t"));
    return false;
}
