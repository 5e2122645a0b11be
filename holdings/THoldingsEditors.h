#pragma once

#include <functional>

#include "holdings/RPublisher.h"
#include "holdings/RReader.h"

// The edit windows the list objects open, so that the list objects know no widgets: the windows
// install their openers here when the holdings actions are registered (tests may install their
// own). An opener shows its dialog on the record and calls save on "确定"; it returns true when
// the dialog closed with OK. save may change the record (a new record gets its Id).
namespace holdingseditors {

using TReaderSave = std::function<bool(RReader&)>;
using TReaderskindSave = std::function<bool(RReaderskind&)>;
using TPublisherSave = std::function<bool(RPublisher&)>;

extern std::function<bool(const RReader&, const TReaderSave&)> EditReader;
extern std::function<bool(const RReaderskind&, const TReaderskindSave&)> EditReaderskind;
extern std::function<bool(const RPublisher&, const TPublisherSave&)> EditPublisher;
// The reader import from a workbook; true when something was imported.
extern std::function<bool()> ImportReaders;

}  // namespace holdingseditors
