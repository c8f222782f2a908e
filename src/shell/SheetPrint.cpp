/*
 * Builds the grid printer's page settings for a sheet from the job's Report.ini values, title and
 * two header texts, and fixes the paper size and the title range.
 */
#include "shell/SheetPrint.h"

namespace {

grid::GridFont pointFont(grid::GridFont f, const QString& name, int points)
{
    f.name = name;
    // Converts points to logical pixels, rounded to the nearest by adding half of 72 before the
    // integer division: 10 points at 96 dpi gives -(996 / 72) = -13.
    f.height = -((points * grid::logicalDpi() + 36) / 72);
    return f;
}

// The printer's own grid-line width, kept when Report.ini gives none.
constexpr int kPrinterLineTwips = 8;

} // namespace

gridprint::PrintSettings SheetPrintSettings(const grid::DataGrid& printGrid, const TPrintJob& job)
{
    const TReportSettings& r = job.report;
    gridprint::PrintSettings s;
    s.paperWidthMM = 209.973;
    s.paperHeightMM = 296.926;
    s.portrait = r.Portrait;
    s.topMM = r.Up;
    s.bottomMM = r.Down;
    s.leftMM = r.Left;
    s.rightMM = r.Right;
    s.headerMM = r.Header;
    s.footerMM = r.Footer;
    s.centerHorz = r.CenterHorzAlign;
    s.centerVert = r.CenterVertAlign;
    s.heavyBorder = r.BordersLine;
    // One Report.ini flag drives both the heavy border and the grid lines.
    s.gridLines = r.BordersLine;
    s.extendToPageHeight = r.ExtendPrint;
    // A LineTwips of 0 or less falls back to the printer's own width of 8.
    s.lineTwips = r.LineTwips > 0 ? r.LineTwips : kPrinterLineTwips;
    s.title = job.title;
    s.titleFont = pointFont(grid::GridFont{}, r.CaptionFont, r.CaptionSize);
    s.titleFont.styleBits = 0;
    // Both header items take the print grid's font, which Report.ini's content font set.
    const grid::GridFont font = printGrid.font();
    s.headers = {{job.headerLeft, grid::HAlign::Left, 1, 0, font}, {job.headerRight, grid::HAlign::Right, 1, 2, font}};
    s.titleRow = 0;
    s.titleRowCount = 1;
    s.titleCol = 0;
    s.titleColCount = 1;
    s.fitToPageWidth = true;
    s.printAll = false;
    s.firstRow = 1;
    s.rowCount = 0;
    s.firstCol = 1;
    s.colCount = 0;
    return s;
}
