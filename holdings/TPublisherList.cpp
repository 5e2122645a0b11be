#include "holdings/TPublisherList.h"

#include "holdings/THoldingsEditors.h"

// Returns the shared publisher editor hook, which is empty until installed.
const TPublisherList::TEditor& TPublisherList::editor() const {
    return holdingseditors::EditPublisher;
}
