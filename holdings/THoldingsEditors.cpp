/*
 * Defines the hook objects. Each stays empty until InstallHoldingsEditors or a test assigns it.
 */
#include "holdings/THoldingsEditors.h"

namespace holdingseditors {

std::function<bool(const RReader&, const TReaderSave&)> EditReader;
std::function<bool(const RReaderskind&, const TReaderskindSave&)> EditReaderskind;
std::function<bool(const RPublisher&, const TPublisherSave&)> EditPublisher;
std::function<bool()> ImportReaders;

}  // namespace holdingseditors
