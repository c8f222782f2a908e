#pragma once

#include "platform/FileFormat.h"
#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>

// The sheet's file formats and the one way of opening and saving a sheet file, shared by
// varnek-cli and the windows.
namespace sheetfiles {

using LoadResult = SheetFileFormat::ReadResult;

// Registers the formats built into the program (documents .VKD/.VKO, then .csv, .xls and
// .xlsx) once;
// every function here calls it, so callers need not.
void registerBuiltinFormats();

// Reads a sheet by the file's extension (any letter case). Every format starts from a sheet
// made from the built-in template, as a new window's grid does, and the loaded sheet gets
// the column upgrade; no value-changed event is raised. Damaged: `error` says where, the
// grid holds everything read until the damage. Failed: `error` says why, the grid is not
// to be used.
LoadResult loadSheet(const QString& path, grid::DataGrid& g, QString& error);
// Atomic; an extension no format writes is an error naming those that work.
bool saveSheet(const QString& path, const grid::DataGrid& g, QString& error);

// The worksheet name of exported workbooks.
QString exportSheetName();

void sheetFromCsv(const QByteArray& bytes, grid::DataGrid& g);
QByteArray sheetToCsv(const grid::DataGrid& g, bool withBom);

} // namespace sheetfiles
