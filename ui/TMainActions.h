#pragma once

// Fills the table of main-window actions: every subsystem's windows and the program's own entries
// (company details, settings, help, read-me, the desktop's programs). Safe to call again.
void RegisterAllActions();
