#pragma once

// Registers the holdings windows (catalogue, publishers, books, journals, reader kinds, readers,
// reader states) in the main window's table of actions.
void RegisterHoldingsActions();
// Installs the edit windows the holdings list objects open (part of the registration).
void InstallHoldingsEditors();
