#pragma once

#include "holdings/catalog/TPublisherSet.h"
#include "holdings/items/TItemList.h"

// The publishers as the list window and the publisher picker drive them. Refresh and print do
// nothing; import reports success without importing.
class TPublisherList : public TItemList<TPublisherSet, RPublisher> {
public:
    explicit TPublisherList(QObject* owner = nullptr) : TItemList(owner) {}

    void RefreshItems() override {}
    void PrintItems() override {}
    bool ImportItems() override { return true; }

protected:
    const TEditor& editor() const override;
};
