/*
 * Implements the reader list actions on the reader data set. Add and edit open the installed
 * reader editor with SaveItem as its save step. Remove asks for confirmation and then deletes, and
 * pick hands the current record to OnPick.
 */
#include "holdings/TReaderList.h"

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "holdings/THoldingsEditors.h"
#include "holdings/TListRows.h"
#include "holdings/TReaderWhere.h"
#include "reports/TPrintData.h"

TReaderList::TReaderList(QObject* owner) : TReaderSet(owner) {}
TReaderList::~TReaderList() = default;

void TReaderList::AddItem() {
    if (holdingseditors::EditReader)
        holdingseditors::EditReader(RReader::New(), [this](RReader& r) { return SaveItem(r); });
}

void TReaderList::EditItem() {
    // A closed or empty set has nothing to edit.
    if (!DataSet()->Active() || DataSet()->IsEmpty()) return;
    if (holdingseditors::EditReader)
        holdingseditors::EditReader(ReadCurrent(), [this](RReader& r) { return SaveItem(r); });
}

void TReaderList::RemoveItem() {
    listrows::RemoveCurrent(DataSet(), [](int id) { return Remove(id); });
}

void TReaderList::RefreshItems() {
    Reopen(QStringLiteral("Id"));
}

void TReaderList::PrintItems() {
    PrintData({DataSet(), Where()->DataSet()}, 1013, QStringLiteral("读者资料"));
}

bool TReaderList::ImportItems() {
    // Without an installed importer the user is told the import is unavailable, and the result is
    // false.
    if (holdingseditors::ImportReaders) return holdingseditors::ImportReaders();
    MessageBox(TMsgKind::Information, TMsgButtons::Ok, QStringLiteral("\r\n读者资料导入功能尚未提供.\t"));
    return false;
}

bool TReaderList::PickItem() {
    // Returns false when there is no handler or no current row; otherwise returns OnPick's answer.
    if (!OnPick || !DataSet()->Active() || DataSet()->IsEmpty()) return false;
    return OnPick(ReadCurrent());
}

bool TReaderList::SaveItem(RReader& r) {
    const bool saved = Save(r);
    // The grid row is written only after the database save succeeds, using the Id that Save may
    // have just set.
    if (saved) listrows::PutRow(DataSet(), r.Id, [&] { WriteCurrent(r); });
    return saved;
}
