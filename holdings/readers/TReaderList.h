#pragma once

#include "holdings/items/TItemList.h"
#include "holdings/readers/TReaderSet.h"

// The readers as the readers window and the reader picker drive them.
class TReaderList : public TItemList<TReaderSet, RReader> {
public:
    explicit TReaderList(QObject* owner = nullptr);
    ~TReaderList() override;

    // Prints the rows and the criteria record (report group 1013).
    void PrintItems() override;
    bool ImportItems() override;

protected:
    const TEditor& editor() const override;
    RReader newRecord() const override { return RReader::New(); }
};
