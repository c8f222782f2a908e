/*
 * Hides the columns from scID to scMemberCount and gives a sheet of exactly 19 columns the two
 * area columns, all inside one grid update.
 */
#include "sheet/UpgradeSheetColumns.h"

#include "sheet/SheetLayout.h"

void UpgradeSheetColumns(grid::DataGrid& g)
{
    g.beginUpdate();
    for (int c = scID; c <= scMemberCount; ++c)
        g.setColVisible(c, false);
    if (g.colCount() == 19) {
        g.insertCols(scSurfaceArea, 2);
        for (int c : {int(scSurfaceArea), int(scTotalArea)}) {
            const TSheetColumnInfo& info = sheetColumn(c);
            g.setText(c, 0, QString::fromUtf16(info.title));
            g.setColWidth(c, info.width);
            g.setColAlign(c, info.align);
        }
    }
    g.endUpdate();
}
