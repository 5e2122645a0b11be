#pragma once

#include "holdings/items/IHoldingList.h"
#include "holdings/items/THoldingSet.h"
#include "holdings/items/TItemList.h"

// The one list object of books and journals (TBookList, TJournalList): the list operations of
// TItemList, printing the rows with the criteria record in the kind's report group, the kind's
// import. A reread makes the first row current.
template <class Set, class R>
class THoldingList : public TItemList<Set, R>, public IHoldingList {
public:
    explicit THoldingList(QObject* owner = nullptr);
    ~THoldingList() override;

    void PrintItems() override;
    bool ImportItems() override;

    QObject* Object() override { return this; }
    IViewList* View() override { return this; }
    THoldingWhere* Criteria() const override { return this->Where(); }
    TDataSet* Rows() const override { return this->DataSet(); }
    void RunSearch() override { this->Search(); }
    void RunQuickFilter(const QString& text) override { this->QuickFilter(text); }

protected:
    const typename TItemList<Set, R>::TEditor& editor() const override;
    QString refreshKey() const override { return QString(); }
};
