#pragma once

#include "platform/grid/DataGrid.h"

namespace bench {

// What differs between the benchmarks' take-off sheets; the defaults give the plain sheet.
struct TakeOffOptions {
    bool lengthNote = false;      // "[含搭接长度]" after each length formula
    bool computedColours = false; // total weight and total area coloured as computed cells
    bool memberCounts = false;    // a unit weight on member rows, a member count on part rows
    bool summaryRows = false;     // every 20th block ends with a summary row
};

// `rows` sheet rows below the header: blocks of one member row and 19 part rows with length
// and count formulas, unit weights and computed cells.
void buildTakeOff(grid::DataGrid& g, int rows, const TakeOffOptions& options = {});

} // namespace bench
