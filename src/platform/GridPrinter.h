#pragma once

#include "platform/grid/DataGrid.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// The grid printer's model: what a printed report of a data grid looks like and how it is cut
// into pages. Pagination is a pure function of the grid, the settings and a text measurer, so
// the printer, the preview, PDF files and the tests all get the same pages. Drawing lives in
// platform/widgets/GridPainter.h.
//
// Units: grid pixels (96 per inch), the unit of the grid's column widths and row heights.
namespace gridprint {

// One item of the page header or footer.
struct HeaderItem {
    QString caption;                 // "&[Page]" and "&[Pages]" become the page number and count
    grid::HAlign align = grid::HAlign::Left;
    int row = 0;                     // layout row of the band; rows without items take no room
    int col = 0;                     // the band is shared equally by columns 0 .. the largest used
    grid::GridFont font;
};

struct PrintSettings {
    // Paper as it comes out of the printer upright; `portrait` false turns it sideways.
    double paperWidthMM = 209.973;
    double paperHeightMM = 296.926;
    bool portrait = false;
    // Margins from the paper's edges; the header band lies inside the top margin's line, the
    // footer band above the bottom one.
    double leftMM = 13;
    double topMM = 10;
    double rightMM = 13;
    double bottomMM = 6;
    double headerMM = 13;            // least height of the header band (title and header items)
    double footerMM = 6;             // least height of the footer band

    QString title;                   // report title above the header items; empty: none
    grid::GridFont titleFont;
    grid::HAlign titleAlign = grid::HAlign::Center;
    QList<HeaderItem> headers;
    QList<HeaderItem> footers;

    bool centerHorz = false;         // the table centred across the page
    bool centerVert = false;         // the table centred between header and footer
    bool heavyBorder = true;         // the outer border of each page's table drawn heavy
    bool gridLines = true;           // lines between cells (the outer border is always drawn)
    int lineTwips = 4;               // grid-line width; 0 or less: the thinnest line
    bool extendToPageHeight = false; // empty rows continue the table to the bottom of the page
    int zoom = 100;                  // per cent; the whole content area scales

    // Repeated on every page; a count of 0 repeats nothing.
    int titleRow = 0;
    int titleRowCount = 1;
    int titleCol = 0;
    int titleColCount = 1;

    bool fitToPageWidth = true;      // the columns of a page band are scaled to fill the width
    // The printed range besides the titles. printAll: every row and column after the fixed
    // ones; otherwise from firstRow/firstCol over rowCount/colCount (0 or less: to the last).
    bool printAll = false;
    int firstRow = 1;
    int rowCount = 0;
    int firstCol = 1;
    int colCount = 0;

    // The page's size in grid pixels, orientation applied.
    QSizeF paperSize() const;
};

// Measures texts for the row heights. The painter offers one over real fonts; tests use a fake.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Height in grid pixels of `text` in `font` laid out `width` pixels wide, broken into lines
    // at word boundaries when `wrap`. An empty text is one line high.
    virtual int textHeight(const QString& text, const grid::GridFont& font, int width, bool wrap) const = 0;
};

// A header or footer item placed on the page (content units, see Layout).
struct PlacedItem {
    HeaderItem item;
    QRectF rect;
};

struct Page {
    int number = 1;                  // from 1: down the rows first, then across
    std::vector<int> rows;           // grid rows in print order, the repeated title rows first
    std::vector<int> cols;           // grid columns in print order, the repeated titles first
    int fillerRows = 0;              // empty rows that extend the table to the page's height
    int fillerHeight = 0;            // height of each of them
    QRectF table;                    // the table's place, content units
};

struct Layout {
    QSizeF paper;                    // grid pixels
    QRectF content;                  // the paper between the margins, grid pixels
    // Content units: the content area drawn at `scale` (the zoom), origin at its top-left.
    double scale = 1;
    QRectF title;                    // empty when there is no title
    std::vector<PlacedItem> headers;
    std::vector<PlacedItem> footers;
    QRectF body;                     // where tables may go: between header and footer bands
    double lineWidth = 0.25;         // grid-line width, grid pixels
    std::vector<int> colWidths;      // every grid column after fitting; hidden and unprinted 0
    std::vector<int> rowHeights;     // every grid row after wrapping; hidden and unprinted 0
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

// Cuts the grid into pages. A row taller than the page gets a page of its own (its bottom is
// cut off), a column wider than the page likewise; hidden rows and columns are left out.
Layout paginate(const grid::DataGrid& grid, const PrintSettings& settings, const TextMeasurer& measurer);

// round(a × b ÷ c), halves away from zero; 0 when c is 0.
qint64 mulDivRound(qint64 a, qint64 b, qint64 c);
// Scales `widths` to fill `total`: each becomes mulDivRound(width, total, sum), and the last
// column left with a positive width takes the rest, so the result sums to `total` exactly.
std::vector<int> fitWidths(const std::vector<int>& widths, int total);
// "&[Page]" and "&[Pages]" replaced.
QString expandPageFields(const QString& caption, int page, int pages);

// How a cell prints: its text's alignment, wrap and font, its own or its column's.
grid::HAlign cellAlign(const grid::DataGrid& grid, int col, int row);
bool cellWraps(const grid::DataGrid& grid, int col, int row);
grid::GridFont cellPrintFont(const grid::DataGrid& grid, int col, int row);
// Whether a printed cell breaks its text into lines: its own wrap, and every cell of the
// repeated title rows, whose headings must not be cut.
bool printWraps(const grid::DataGrid& grid, const PrintSettings& settings, int col, int row);
// The merged range whose anchor (top-left) or inside this cell is; null when none.
const grid::GridRange* mergeAt(const grid::DataGrid& grid, int col, int row);

// Inner padding of a cell's text, grid pixels.
inline constexpr int kCellPadX = 2;
inline constexpr int kCellPadY = 2;

} // namespace gridprint
