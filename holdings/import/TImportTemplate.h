#pragma once

#include <QString>

class TImporter;

// Writes the import's template workbook (.xlsx): the targets' captions as the first row and one
// example row, every column formatted as text. Returns an empty text, or what went wrong.
QString WriteImportTemplate(const TImporter& importer, const QString& path);
