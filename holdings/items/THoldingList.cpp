/*
 * Implements the shared list of books and journals on top of TItemList. It takes the kind's
 * editor, report group, title and import from HoldingKind<R>(). It is explicitly instantiated for
 * the book and journal sets.
 */
#include "holdings/items/THoldingList.h"

#include "core/TMessages.h"
#include "holdings/items/TBookSet.h"
#include "holdings/items/TJournalSet.h"
#include "reports/TPrintData.h"

template <class Set, class R>
THoldingList<Set, R>::THoldingList(QObject* owner) : TItemList<Set, R>(owner) {}

template <class Set, class R>
THoldingList<Set, R>::~THoldingList() = default;

template <class Set, class R>
const typename TItemList<Set, R>::TEditor& THoldingList<Set, R>::editor() const {
    return *HoldingKind<R>().Editor;
}

template <class Set, class R>
void THoldingList<Set, R>::PrintItems() {
    PrintData({this->DataSet(), this->Where()->DataSet()}, HoldingKind<R>().ReportGroup,
              HoldingKind<R>().Title);
}

template <class Set, class R>
bool THoldingList<Set, R>::ImportItems() {
    // A kind without an import command shows a notice and returns false, so the list window does
    // not reread the list.
    if (const auto& import = *HoldingKind<R>().Import) return import();
    MessageBox(TMsgKind::Information, TMsgButtons::Ok,
               QStringLiteral("\r\n%1导入功能尚未提供.\t").arg(HoldingKind<R>().Title));
    return false;
}

// The members are defined only in this file, so these two instantiations are the ones other files
// can link against.
template class THoldingList<TBookSet, RBook>;
template class THoldingList<TJournalSet, RJournal>;
