/*
 * Defines the opener slots declared in the header. Each one starts as an empty std::function and
 * stays empty until an opener is installed, so calling a slot before that throws
 * std::bad_function_call.
 */
#include "holdings/common/THoldingsEditors.h"

namespace holdingseditors {

std::function<bool(const RReader&, const TReaderSave&)> EditReader;
std::function<bool(const RReaderskind&, const TReaderskindSave&)> EditReaderskind;
std::function<bool(const RPublisher&, const TPublisherSave&)> EditPublisher;
std::function<bool(const RBook&, const TBookSave&)> EditBook;
std::function<bool(const RJournal&, const TJournalSave&)> EditJournal;
std::function<bool()> ImportReaders;
std::function<bool()> ImportBooks;
std::function<bool()> ImportJournals;

std::function<TCatalogPane(QWidget*, const std::function<void(const QString&)>&)> MakeCatalogTree;
std::function<void()> ShowCatalogs;

}  // namespace holdingseditors
