#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>

namespace sheetfiles {

enum class LoadResult { Ok, Damaged, Failed };

// Reads a sheet from a file, by extension. CSV fills a new sheet's cells without raising
// the value-changed event, the way opening a document does.
LoadResult loadSheet(const QString& path, grid::DataGrid& g, QString& error);
bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error);

void sheetFromCsv(const QByteArray& bytes, grid::DataGrid& g);
QByteArray sheetToCsv(const grid::DataGrid& g, bool withBom);

} // namespace sheetfiles
