// A sheet from arbitrary CSV bytes, then F9 and a few edits: CSV parsing, formula
// normalisation, SUM terms, evaluation, member sums and number texts on hostile input.

#include "platform/grid/DataGrid.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "platform/AppOptions.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

static const TAppOptions kDefaultOptions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    grid::DataGrid g;
    sheetfiles::sheetFromCsv(bytes, g);
    TSheetCalc calc(g, kDefaultOptions);
    calc.RefreshAll();
    // Replay every data cell of the first rows as a user's edit, then F9 again.
    const int rows = std::min(g.rowCount(), 12);
    for (int r = 1; r < rows; ++r) {
        for (int c : {int(scPartNo), int(scLengthFormula), int(scCountFormula), int(scUnitWeight), int(scSurfaceArea)}) {
            g.setCurrentCell(c, r);
            g.setText(c, r, g.text(c, r));
        }
    }
    calc.RefreshAll();
    for (int r = 0; r < g.rowCount(); ++r)
        (void)sheetCellColor(g, scRemark, r, kDefaultOptions);
    return 0;
}
