#pragma once

#include <functional>

#include "grid/IViewList.h"
#include "holdings/TReaderskindSet.h"

// The reader kinds as the list window and the picker drive them.
class TReaderskindList : public TReaderskindSet, public IViewList {
    Q_OBJECT
public:
    explicit TReaderskindList(QObject* owner = nullptr);
    ~TReaderskindList() override;

    // Called by PickItem with the current kind; its result is the pick's.
    std::function<bool(const RReaderskind&)> OnPick;

    void AddItem() override;
    void EditItem() override;
    void RemoveItem() override;
    void RefreshItems() override;
    void PrintItems() override;
    bool ImportItems() override;
    bool PickItem() override;
    // The edit window's save: stores the kind and puts it into the local rows.
    bool SaveItem(RReaderskind& r);
};
