#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>

namespace sheetfiles {

enum class LoadResult { Ok, Damaged, Failed };

// Reads a sheet from a file, by extension (case-insensitive): .csv/.txt, or a document
// (.vkd, .vko). CSV fills a new sheet made from the built-in template; a document is passed
// through UpgradeSheetColumns. Neither raises the value-changed event. Damaged: `error`
// holds the reader's message and the grid holds everything read until the damage.
LoadResult loadSheet(const QString& path, grid::DataGrid& g, QString& error);
bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error);

void sheetFromCsv(const QByteArray& bytes, grid::DataGrid& g);
QByteArray sheetToCsv(const grid::DataGrid& g, bool withBom);

} // namespace sheetfiles
