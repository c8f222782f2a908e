#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>

// Reading and writing a sheet for the windows, through the same formats and messages as
// varnek-cli (sheetfiles).
namespace docio {

enum class LoadStatus { Ok, Damaged, Failed };

LoadStatus loadDocument(grid::DataGrid& g, const QString& path, QString* message);
// Atomic: on failure the file on disk is the previous version and `error` says why.
bool saveDocument(const grid::DataGrid& g, const QString& path, QString* error);

// File dialog filters built from the registered formats.
QString openFilter();    // documents that can be opened
QString saveFilter();    // documents that can be saved (also New)
QString importFilter();  // exchange formats that can be read
QString exportFilter();  // exchange formats that can be written
QString documentSuffix(); // what a new document's name ends in: "VKD"

} // namespace docio
