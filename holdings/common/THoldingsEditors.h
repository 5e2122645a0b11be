#pragma once

#include <QString>
#include <functional>

#include "holdings/catalog/RPublisher.h"
#include "holdings/items/RBook.h"
#include "holdings/items/RJournal.h"
#include "holdings/readers/RReader.h"

class QWidget;

// The edit windows the list objects open, so that the list objects know no widgets: the windows
// install their openers here when the holdings actions are registered (tests may install their
// own). An opener shows its dialog on the record and calls save on "确定"; it returns true when
// the dialog closed with OK. save may change the record (a new record gets its Id).
namespace holdingseditors {

using TReaderSave = std::function<bool(RReader&)>;
using TReaderskindSave = std::function<bool(RReaderskind&)>;
using TPublisherSave = std::function<bool(RPublisher&)>;
using TBookSave = std::function<bool(RBook&)>;
using TJournalSave = std::function<bool(RJournal&)>;

extern std::function<bool(const RReader&, const TReaderSave&)> EditReader;
extern std::function<bool(const RReaderskind&, const TReaderskindSave&)> EditReaderskind;
extern std::function<bool(const RPublisher&, const TPublisherSave&)> EditPublisher;
extern std::function<bool(const RBook&, const TBookSave&)> EditBook;
extern std::function<bool(const RJournal&, const TJournalSave&)> EditJournal;
// The reader, book and journal imports from a workbook; true when something was imported.
extern std::function<bool()> ImportReaders;
extern std::function<bool()> ImportBooks;
extern std::function<bool()> ImportJournals;

// The catalogue tree of the book and journal windows: built inside the parent, it calls onSelect
// with the code of the node the operator selects (the root's code is "sys-all"). Reload rereads
// the tree and selects the root; Refresh rereads it keeping the selection.
struct TCatalogPane {
    QWidget* Widget = nullptr;
    std::function<void()> Reload;
    std::function<void()> Refresh;
};
extern std::function<TCatalogPane(QWidget* parent, const std::function<void(const QString& code)>& onSelect)>
    MakeCatalogTree;
// The catalogue window without a pick callback (its own right applies).
extern std::function<void()> ShowCatalogs;

}  // namespace holdingseditors
