#pragma once

#include <functional>

#include "grid/IViewList.h"
#include "holdings/TPublisherSet.h"

// The publishers as the list window and the publisher picker drive them. Refresh and print do
// nothing; import reports success without importing.
class TPublisherList : public TPublisherSet, public IViewList {
    Q_OBJECT
public:
    explicit TPublisherList(QObject* owner = nullptr);
    ~TPublisherList() override;

    std::function<bool(const RPublisher&)> OnPick;

    void AddItem() override;
    void EditItem() override;
    void RemoveItem() override;
    void RefreshItems() override {}
    void PrintItems() override {}
    bool ImportItems() override { return true; }
    bool PickItem() override;
    bool SaveItem(RPublisher& p);
};
