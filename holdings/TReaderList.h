#pragma once

#include <functional>

#include "grid/IViewList.h"
#include "holdings/TReaderSet.h"

// The readers as the readers window and the reader picker drive them.
class TReaderList : public TReaderSet, public IViewList {
    Q_OBJECT
public:
    explicit TReaderList(QObject* owner = nullptr);
    ~TReaderList() override;

    std::function<bool(const RReader&)> OnPick;

    void AddItem() override;
    void EditItem() override;
    void RemoveItem() override;
    void RefreshItems() override;
    // Prints the rows and the criteria record (report group 1013).
    void PrintItems() override;
    bool ImportItems() override;
    bool PickItem() override;
    bool SaveItem(RReader& r);
};
