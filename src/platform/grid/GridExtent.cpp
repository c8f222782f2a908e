#include "platform/grid/GridExtent.h"

#include <algorithm>

namespace grid {

namespace {

// A document keeps a row record for every row, so a row of the default height may be stored
// and still hold nothing.
bool plainRow(const DataGrid& g, const GridRow& r)
{
    return (r.height < 0 || r.height == g.defaultRowHeight()) && !r.hidden && !r.customHeight && r.style == 0
        && r.otherFlags == 0;
}

bool plainColumn(const DataGrid& g, const GridColumn& c)
{
    return c.width == g.defaultColWidth() && c.visible && c.style == 0 && c.font == 0 && c.name.isEmpty();
}

} // namespace

GridExtent usedExtent(const DataGrid& g)
{
    // Not the fixed counts: a document may declare every row fixed.
    int rows = std::min(1, g.rowCount());
    int cols = std::min(1, g.colCount());
    const int stored = std::min(g.storedRowCount(), g.rowCount());
    for (int r = 0; r < stored; ++r) {
        const GridRow& row = g.row(r);
        int last = -1;
        for (int c = int(std::min<size_t>(row.cells.size(), size_t(g.colCount()))) - 1; c >= 0; --c) {
            if (!row.cells[size_t(c)].isBlank()) {
                last = c;
                break;
            }
        }
        if (!row.extras.isEmpty())
            last = std::max(last, std::min(row.extras.lastKey(), g.colCount() - 1));
        if (last >= 0 || !plainRow(g, row))
            rows = r + 1;
        cols = std::max(cols, last + 1);
    }
    const int storedCols = std::min(g.storedColCount(), g.colCount());
    for (int c = storedCols - 1; c >= cols; --c) {
        if (!plainColumn(g, g.column(c))) {
            cols = c + 1;
            break;
        }
    }
    return {rows, cols};
}

} // namespace grid
