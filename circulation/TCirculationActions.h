#pragma once

// Registers the circulation windows (loan, return, renew, write-off, fines, deposits and the
// circulation queries) in the main window's table of actions.
void RegisterCirculationActions();
