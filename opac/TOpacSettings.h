#pragma once

#include "circulation/desk/TDeskSave.h"

// The system settings the web catalogue asks, read through the settings object of the program
// (gKeyValue2, on gDatabase) one request at a time: the pages are served on several threads and
// the settings object is not made for more than one.
namespace opac {

double FineRate(desk::TItemKind kind);
// Whether readers may renew their own loans on the web ("续借"); off unless switched on.
bool RenewAllowed();

}  // namespace opac
