/*
 * Carries out the list window's commands over the reader kinds. Add and edit open the registered
 * kind editor with SaveItem as its save step, which stores the kind and then writes it into the
 * shown rows. Remove, refresh, print and pick work on the data set's current row, and import is
 * always refused with a message.
 */
#include "holdings/TReaderskindList.h"

#include "core/TDataSet.h"
#include "core/TMessages.h"
#include "holdings/THoldingsEditors.h"
#include "holdings/TListRows.h"
#include "reports/TPrintData.h"

TReaderskindList::TReaderskindList(QObject* owner) : TReaderskindSet(owner) {}
TReaderskindList::~TReaderskindList() = default;

void TReaderskindList::AddItem() {
    if (holdingseditors::EditReaderskind)
        holdingseditors::EditReaderskind(RReaderskind(), [this](RReaderskind& r) { return SaveItem(r); });
}

void TReaderskindList::EditItem() {
    // A closed or empty set has no current row for ReadCurrent to read.
    if (!DataSet()->Active() || DataSet()->IsEmpty()) return;
    if (holdingseditors::EditReaderskind)
        holdingseditors::EditReaderskind(ReadCurrent(), [this](RReaderskind& r) { return SaveItem(r); });
}

void TReaderskindList::RemoveItem() {
    listrows::RemoveCurrent(DataSet(), [](int id) { return Remove(id); });
}

void TReaderskindList::RefreshItems() {
    Reopen(QStringLiteral("Id"));
}

void TReaderskindList::PrintItems() {
    PrintData({DataSet()}, 1014, QStringLiteral("读者类别"));
}

bool TReaderskindList::ImportItems() {
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n不支持数据导入功能, 请添加录入\t"));
    return false;
}

bool TReaderskindList::PickItem() {
    // False without a pick callback or without a current row; otherwise the callback's answer is
    // the result.
    if (!OnPick || !DataSet()->Active() || DataSet()->IsEmpty()) return false;
    return OnPick(ReadCurrent());
}

bool TReaderskindList::SaveItem(RReaderskind& r) {
    const bool saved = Save(r);
    // r goes to Save by reference, and r.Id is read only after Save has run.
    if (saved) listrows::PutRow(DataSet(), r.Id, [&] { WriteCurrent(r); });
    return saved;
}
