#pragma once

#include "holdings/items/TItemList.h"
#include "holdings/readers/TReaderskindSet.h"

// The reader kinds as the list window and the picker drive them.
class TReaderskindList : public TItemList<TReaderskindSet, RReaderskind> {
public:
    explicit TReaderskindList(QObject* owner = nullptr);
    ~TReaderskindList() override;

    void PrintItems() override;
    bool ImportItems() override;

protected:
    const TEditor& editor() const override;
};
