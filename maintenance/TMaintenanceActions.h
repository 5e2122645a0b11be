#pragma once

// Registers the maintenance windows (data clearing, backup and restore, the tools settings, tips,
// feedback and about) in the main window's table of actions.
void RegisterMaintenanceActions();
