#include "holdings/TPublisherList.h"

#include "core/TDataSet.h"
#include "holdings/THoldingsEditors.h"
#include "holdings/TListRows.h"

TPublisherList::TPublisherList(QObject* owner) : TPublisherSet(owner) {}
TPublisherList::~TPublisherList() = default;

void TPublisherList::AddItem() {
    if (holdingseditors::EditPublisher)
        holdingseditors::EditPublisher(RPublisher(), [this](RPublisher& p) { return SaveItem(p); });
}

void TPublisherList::EditItem() {
    if (!DataSet()->Active() || DataSet()->IsEmpty()) return;
    if (holdingseditors::EditPublisher)
        holdingseditors::EditPublisher(ReadCurrent(), [this](RPublisher& p) { return SaveItem(p); });
}

void TPublisherList::RemoveItem() {
    listrows::RemoveCurrent(DataSet(), [](int id) { return Remove(id); });
}

bool TPublisherList::PickItem() {
    if (!OnPick || !DataSet()->Active() || DataSet()->IsEmpty()) return false;
    return OnPick(ReadCurrent());
}

bool TPublisherList::SaveItem(RPublisher& p) {
    const bool saved = Save(p);
    if (saved) listrows::PutRow(DataSet(), p.Id, [&] { WriteCurrent(p); });
    return saved;
}
