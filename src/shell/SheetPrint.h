#pragma once

#include "platform/GridPrinter.h"
#include "shell/PrintCopy.h"

// The page layout a sheet prints with: A4, landscape unless Report.ini turns it, the column
// headings and the number column repeated, the columns fitted to the page width, the title
// and the two header items of the print job, and the rest of Report.ini.
gridprint::PrintSettings SheetPrintSettings(const grid::DataGrid& printGrid, const TPrintJob& job);
