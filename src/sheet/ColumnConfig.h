#pragma once

#include <QList>
#include <QString>

namespace grid {
class DataGrid;
class GridHistory;
}

// How the sheet's columns show: which are shown (and printed), and their headings. Both
// are the grid's own, so they are saved with the document and go into printouts and
// exports; each change is one undo step.
namespace columnconfig {

struct OfferedColumn {
    int col;
    QString title;
    bool shown;   // visible and wider than nothing
};

// The columns the user may show or hide: 1 to the column count - 4 (the row number and
// the three columns the sheet keeps for itself are never offered).
QList<OfferedColumn> offeredColumns(const grid::DataGrid& g);
// Entry i of `shown` shows or hides the i-th offered column; a column shown that had no
// width gets the sheet's width for it.
void setColumnsShown(grid::DataGrid& g, grid::GridHistory& history, const QList<bool>& shown);

// The heading as the title dialog gives it back: without the line break it ends every
// line with; blanks the user typed stay.
QString enteredTitle(const QString& dialogText);
// False when the heading stays as it is: a blank title, or the same one.
bool setColumnTitle(grid::DataGrid& g, grid::GridHistory& history, int col, const QString& title);

} // namespace columnconfig
