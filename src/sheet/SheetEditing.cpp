#include "sheet/SheetEditing.h"

#include "platform/CsvText.h"
#include "platform/NumberText.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"

#include <algorithm>

namespace sheetedit {

namespace {

// The first range when there is one, else the current cell.
grid::GridRange firstRange(const grid::DataGrid& g)
{
    if (!g.selection().isEmpty())
        return g.selection().first();
    return {g.currentCol(), g.currentRow(), g.currentCol(), g.currentRow()};
}

} // namespace

int insertRows(grid::DataGrid& g)
{
    const grid::GridRange r = firstRange(g);
    int at = g.currentRow();
    int count = 1;
    if (r.bottom > r.top) {
        at = r.top;
        count = r.bottom - r.top + 1;
    }
    at = std::max(at, g.fixedRows());
    g.insertRows(at, count);
    return count;
}

void addRow(grid::DataGrid& g)
{
    g.insertRows(g.rowCount(), 1);
}

void deleteRows(grid::DataGrid& g, TSheetCalc& calc)
{
    grid::GridRange r = firstRange(g);
    if (r.bottom == r.top)
        r.top = r.bottom = g.currentRow();
    const int top = std::max(r.top, g.fixedRows());
    const int bottom = std::min(r.bottom, g.rowCount() - 1);
    if (bottom < top)
        return;
    g.deleteRows(top, bottom - top + 1);
    calc.RowsDeleted(top);
}

void clearSelection(grid::DataGrid& g, TSheetCalc& calc)
{
    g.beginUpdate();
    // The same rows as emptying each cell by hand, left to right and top to bottom: what a
    // formula computed goes and members hold what their parts show.
    calc.ClearCells(g.selection().isEmpty() ? QList<grid::GridRange>{firstRange(g)} : g.selection());
    if (g.currentCol() == scSurfaceArea)
        g.setCellColor(scSurfaceArea, g.currentRow(), grid::clWindow);
    g.endUpdate();
}

bool findInSheet(grid::DataGrid& g, const QString& text, bool afterHit)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return false;
    const int lastCol = g.colCount() - 3;   // the hidden bookkeeping columns are never searched
    int startRow = g.currentRow();
    int startCol = g.currentCol() + 1;
    if (startRow >= g.rowCount() - 1) {
        startRow = 1;
        startCol = 1;
    } else if (startCol >= lastCol) {
        // From the remark column on, the row is searched from its start: the user who put
        // the cursor there means this row. After a hit there, the search goes on below it.
        if (afterHit)
            ++startRow;
        startCol = 1;
    }
    for (int row = std::max(startRow, 1); row < g.rowCount(); ++row) {
        for (int col = row == startRow ? startCol : 1; col <= lastCol; ++col) {
            if (!g.colVisible(col))
                continue;
            if (g.text(col, row).contains(needle, Qt::CaseSensitive)) {
                g.setCurrentCell(col, row);
                return true;
            }
        }
    }
    return false;
}

QString selectionStatistics(const grid::DataGrid& g)
{
    qint64 cells = 0;
    qint64 numbers = 0;
    double sum = 0;
    for (const grid::GridRange& r : g.selection()) {
        for (int row = r.top; row <= r.bottom; ++row) {
            for (int col = r.left; col <= r.right; ++col) {
                ++cells;
                const QString& t = g.text(col, row);
                long double v = 0;
                if (t.isEmpty() || !numtext::parseNumber(t, v) || v == -888)
                    continue;
                sum += double(v);
                ++numbers;
            }
        }
    }
    if (sum > 0) {
        return QStringLiteral("求和: %1  平均值: %2  计数: %3")
            .arg(numtext::formatFloat(numtext::kWeight, sum), numtext::formatFloat(numtext::kWeight, sum / double(numbers)))
            .arg(cells);
    }
    return QStringLiteral("计数: %1").arg(cells);
}

QStringList memberDirectory(const grid::DataGrid& g)
{
    QStringList out;
    for (int row = 1; row < g.rowCount(); ++row) {
        if ((isMember(g, row) || isSummary(g, row)) && !g.text(scMemberName, row).isEmpty())
            out.append(g.text(scMemberName, row));
    }
    return out;
}

int memberDirectoryRow(const grid::DataGrid& g, const QString& entry)
{
    for (int row = 1; row < g.rowCount(); ++row)
        if (g.text(scMemberName, row) == entry)
            return row;
    return -1;
}

} // namespace sheetedit

namespace sheetedit {

QString toTsv(const std::vector<QStringList>& rows)
{
    return csv::writeText(rows, u'\t');
}

std::vector<QStringList> fromTsv(const QString& text)
{
    return csv::parse(text, u'\t');
}

} // namespace sheetedit
