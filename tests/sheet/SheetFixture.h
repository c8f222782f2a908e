#pragma once

#include "platform/grid/DataGrid.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "platform/AppOptions.h"

// A new sheet with its calculator, and the user's way of typing into it.
struct SheetFixture {
    grid::DataGrid g;
    TAppOptions options;
    TSheetCalc calc{g, options};

    SheetFixture() { setupNewSheet(g); }

    // A user's edit: the cursor moves to the cell, the text is committed.
    void type(int col, int row, const QString& text)
    {
        g.setCurrentCell(col, row);
        g.setText(col, row, text);
    }
    // Fills a cell as opening a document does: no event.
    void fill(int col, int row, const QString& text)
    {
        g.beginUpdate();
        g.setText(col, row, text);
        g.endUpdate();
    }
    QString at(int col, int row) const { return g.text(col, row); }
};
