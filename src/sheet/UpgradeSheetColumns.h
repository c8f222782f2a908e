#pragma once

#include "platform/grid/DataGrid.h"

// Brings a loaded sheet to the current column layout: the identifier columns 18 to 20 are
// hidden, and a 19-column sheet of the older layout gets the two area columns at 14 and 15.
void UpgradeSheetColumns(grid::DataGrid& g);
