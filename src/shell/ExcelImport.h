#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>

#include <array>
#include <functional>

// Importing rows of a workbook into a sheet, as the import dialog does: a worksheet is
// loaded into a preview grid, workbook columns are mapped by letter onto eleven sheet
// columns, and the chosen rows go in below the current row.

// The sheet columns that can be fed, in the order of the mapping table's rows 1-11.
inline constexpr std::array<int, 11> kExcelImportColumns = {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 17};
// The target names shown in the mapping table, in the same order.
QString excelImportTargetName(int mappingRow);

QString noMappingMessage();

// Per mapping row, the workbook column letter typed or chosen ("" = none).
using TExcelMapping = std::array<QString, 11>;

// The workbook column a letter text names: its position in "ABC...Z" (1 for "A"), 0 for an
// empty text; a text of several letters is looked up as a whole, as the dialog does.
int excelColumnOfLetters(const QString& letters);

// Loads worksheet `sheetIndex` (from 0) into `excelGrid` with a heading row and column of
// its own: workbook cell A1 lands in grid cell (1, 1). False with a Chinese message and the
// grid unchanged when the file cannot be read.
bool LoadExcelSheet(const QString& path, int sheetIndex, grid::DataGrid& excelGrid, QString& error);
// The number of loaded workbook rows (what the end-row box is set to).
inline int loadedExcelRows(const grid::DataGrid& excelGrid) { return std::max(0, excelGrid.rowCount() - 1); }

// Inserts workbook rows first..last (from 1; last cut to the loaded rows) below row
// `currentRow` of `sheet` in one update. Returns the number of rows inserted, or -1 with
// noMappingMessage() when no mapping row has a letter. `progress` (may be empty) is told
// each workbook row. The caller recalculates the sheet afterwards (RefreshAll).
int ImportExcelRows(const grid::DataGrid& excelGrid, grid::DataGrid& sheet, int currentRow, double beginRow,
                    double endRow, const TExcelMapping& mapping, QString& error,
                    const std::function<void(int)>& progress = {});
