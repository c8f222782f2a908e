#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>

// Reading and writing a sheet document for the windows: the document stream for .VKD and
// .VKO, CSV for .csv. Every load is followed by the column upgrade.
namespace docio {

enum class LoadStatus { Ok, Damaged, Failed };

LoadStatus loadDocument(grid::DataGrid& g, const QString& path, QString* message);
// Atomic: on failure the file on disk is the previous version and `error` says why.
bool saveDocument(const grid::DataGrid& g, const QString& path, QString* error);
// Whether the document stream is available in this build.
bool documentFormatAvailable();

} // namespace docio
