/*
 * Hands the list the globally installed publisher opener as its editor.
 */
#include "holdings/catalog/TPublisherList.h"

#include "holdings/common/THoldingsEditors.h"

const TPublisherList::TEditor& TPublisherList::editor() const {
    return holdingseditors::EditPublisher;
}
