#pragma once

#include "platform/grid/DataGrid.h"

namespace grid {

// The part of a grid that holds anything: rows and columns from 0 up to the last cell with
// a text, a style or a font of its own and to the last row or column with attributes of its
// own (height, hidden, style, width), and at least row 0 and column 0. A grid may declare far
// more rows and columns than it stores; printing and the workbook writers go by this extent,
// so that their work follows what the file holds. Merged ranges do not widen it: one record
// could span the whole declared size, and a merge past the last cell shows nothing.
struct GridExtent {
    int rows = 0;
    int cols = 0;
};

GridExtent usedExtent(const DataGrid& g);

} // namespace grid
