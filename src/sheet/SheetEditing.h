#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>
#include <QStringList>

#include <vector>

class TSheetCalc;

// The sheet's own editing rules, on the grid model alone; the window hands them the
// selection and the current cell.
namespace sheetedit {

// Inserts empty rows before the first range's top when it spans several rows, otherwise
// one row before the current row. Returns the number of rows inserted.
int insertRows(grid::DataGrid& g);
// Appends one empty row at the end of the sheet.
void addRow(grid::DataGrid& g);
// Deletes the rows of the first selection range, or the current row. The title row stays;
// the member whose parts were deleted is summed again.
void deleteRows(grid::DataGrid& g, TSheetCalc& calc);
// Empties the selected cells, each with the consequences of emptying it by hand: what its
// formula computed goes, and its member is summed again.
void clearSelection(grid::DataGrid& g, TSheetCalc& calc);
// Searches forward from behind the current cell; true and the current cell moved on a hit.
// From the last searchable columns the current row is searched again from its start,
// unless `afterHit` says the current cell is the previous hit: then the search goes on
// in the next row, so it never stands still.
bool findInSheet(grid::DataGrid& g, const QString& text, bool afterHit = false);
// The status text over the selection: sum, average and count, or only the count.
QString selectionStatistics(const grid::DataGrid& g);
// The member directory: column 2 of every member or summary row, in order.
QStringList memberDirectory(const grid::DataGrid& g);
int memberDirectoryRow(const grid::DataGrid& g, const QString& entry);

} // namespace sheetedit

// Tab-separated cell text as spreadsheets put it on the clipboard: rows end with a line
// break, a field holding a tab, quote or line break is quoted with doubled quotes.
namespace sheetedit {
QString toTsv(const std::vector<QStringList>& rows);
std::vector<QStringList> fromTsv(const QString& text);
} // namespace sheetedit
