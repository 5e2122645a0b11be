#pragma once

// The program speaks only Chinese: installs Qt's own Chinese texts (standard buttons, file and print
// dialogs, the context menu of text fields) and makes Chinese the default locale (calendar names,
// the sort order of texts), whatever the system's locale is. Call once, after the application object
// exists. Returns false when Qt's Chinese translation is not installed.
bool InstallChineseTranslations();
