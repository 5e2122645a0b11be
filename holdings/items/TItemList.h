#pragma once

#include <QString>
#include <functional>

#include "core/TDataSet.h"
#include "grid/IViewList.h"
#include "holdings/common/TListRows.h"

// What every list object of the holdings does the same way over its set: the edit window opened
// on a new or the current record with SaveItem as its save, the delete with its confirmation,
// the reread, the pick of the current row and the save that puts the record into the local rows.
// Set provides ReadCurrent, WriteCurrent and the class operations Save(R&) and Remove(int); the
// list object names its edit window, print group and import.
template <class Set, class R>
class TItemList : public Set, public IViewList {
public:
    using TSave = std::function<bool(R&)>;
    using TEditor = std::function<bool(const R&, const TSave&)>;

    explicit TItemList(QObject* owner = nullptr) : Set(owner) {}

    // Called by PickItem with the current record; its result is the pick's.
    std::function<bool(const R&)> OnPick;

    void AddItem() override {
        if (const TEditor& edit = editor()) edit(newRecord(), [this](R& r) { return SaveItem(r); });
    }
    void EditItem() override {
        if (!this->DataSet()->Active() || this->DataSet()->IsEmpty()) return;
        if (const TEditor& edit = editor()) edit(this->ReadCurrent(), [this](R& r) { return SaveItem(r); });
    }
    void RemoveItem() override {
        listrows::RemoveCurrent(this->DataSet(), [](int id) { return Set::Remove(id); });
    }
    void RefreshItems() override { this->Reopen(refreshKey()); }
    bool PickItem() override {
        if (!OnPick || !this->DataSet()->Active() || this->DataSet()->IsEmpty()) return false;
        return OnPick(this->ReadCurrent());
    }
    // The edit window's save: stores the record and puts it into the local rows. A record whose
    // row is gone (deleted elsewhere, or a restore replaced the database) is not saved, and the
    // operator is told so.
    bool SaveItem(R& r) {
        const int id = r.Id;
        const bool saved = Set::Save(r);
        if (saved)
            listrows::PutRow(this->DataSet(), r.Id, [&] { this->WriteCurrent(r); });
        else if (id > 0)
            listrows::SayGone();
        return saved;
    }

protected:
    // The edit window installed for this kind of record (may be empty: nothing opens).
    virtual const TEditor& editor() const = 0;
    virtual R newRecord() const { return R(); }
    // The field whose value stays current over a reread; empty: the first row becomes current.
    virtual QString refreshKey() const { return QStringLiteral("Id"); }
};
