#pragma once

// Registers the maintenance windows (data clearing, backup and restore, the tools settings, tips,
// feedback and about) in the main window's table of actions.
void RegisterMaintenanceActions();

#include <QStringList>

// The commands that run without windows: "--backup FILE" (a scheduled backup) and
// "--migrate-to CONNECTION" (the move to a server). Returns the exit code, or -1 when the
// arguments hold neither.
int RunMaintenanceCommand(const QStringList& arguments);
