/*
 * Computes a printed report's layout from a grid, print settings and a text measurer, without
 * drawing anything. paginate turns the margins from millimetres into grid pixels, places the title
 * and the header and footer bands with placeBand, and picks the shown title and body columns and
 * rows. It then fits column widths to the page with fitWidths, measures row heights after
 * wrapping, cuts the columns and rows into bands and crosses the bands into pages. The cell
 * helpers read the grid's styles, fonts and merges, and the row measuring uses them. Every
 * position after the content rectangle is in content units, which are grid pixels divided by the
 * zoom scale.
 */
#include "platform/GridPrinter.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace gridprint {

namespace {

// 96 pixels per inch over 25.4 mm per inch, so 10 mm is about 37.8 pixels.
constexpr double kPixelsPerMM = 96.0 / 25.4;

double px(double mm) { return mm * kPixelsPerMM; }

// The rows (or columns) a report prints besides its titles, titles excluded.
std::vector<int> bodyRange(bool all, int fixed, int first, int count, int total, int titleFirst, int titleCount)
{
    // printAll starts after the fixed rows or columns and runs to the last one; otherwise the
    // range runs from first over count. Example: first 1, count 3 and total 10 give 1..3, and a
    // title range of 0 over 1 removes nothing there. Indices inside the title range are dropped
    // because every page already repeats them.
    int from = all ? fixed : first;
    int to = all || count <= 0 ? total - 1 : std::min(total - 1, first + count - 1);
    from = std::max(from, 0);
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (i < titleFirst || i >= titleFirst + titleCount)
            out.push_back(i);
    return out;
}

// Indices from first over count, clipped to 0..total-1; a count of 0 or less gives none. Example:
// first 0, count 2 and total 1 give {0}.
std::vector<int> titleRange(int first, int count, int total)
{
    std::vector<int> out;
    for (int i = std::max(first, 0); i < std::min(total, first + std::max(count, 0)); ++i)
        out.push_back(i);
    return out;
}

// Places the items of a header or footer band from `top`; returns the band's used height.
double placeBand(const QList<HeaderItem>& items, double top, double width, const TextMeasurer& m,
                 std::vector<PlacedItem>& out)
{
    // An empty band takes no height, so the least band height from the settings decides alone.
    if (items.isEmpty())
        return 0;
    // The band has as many equal columns as the largest col plus one. Each layout row is as tall
    // as its tallest caption, measured unwrapped at the band's width, plus 2.
    int columns = 1;
    std::map<int, double> rowHeight;
    for (const HeaderItem& it : items) {
        columns = std::max(columns, it.col + 1);
        const double h = m.textHeight(it.caption, it.font, int(width), false) + 2;
        rowHeight[it.row] = std::max(rowHeight[it.row], h);
    }
    std::map<int, double> rowTop;
    double y = top;
    // std::map runs in ascending row order, so rows stack from the top, and unused row numbers
    // take no room: rows 0 and 5 sit directly one under the other.
    for (const auto& [row, h] : rowHeight) {
        rowTop[row] = y;
        y += h;
    }
    // Example: width 600 with items in columns 0..2 gives 200 each. A left-aligned item in column
    // 1 spans 200..600, a right-aligned one spans 0..400, and a centred one keeps 200..400.
    const double colWidth = width / columns;
    for (const HeaderItem& it : items) {
        const int col = std::max(it.col, 0);
        double left = col * colWidth;
        double right = left + colWidth;
        // A long caption may run over the empty columns on the side it grows to.
        if (it.align == grid::HAlign::Right)
            left = 0;
        else if (it.align != grid::HAlign::Center && it.align != grid::HAlign::CenterAcross)
            right = width;
        out.push_back({it, QRectF(left, rowTop[it.row], right - left, rowHeight[it.row])});
    }
    return y - top;
}

} // namespace

QSizeF PrintSettings::paperSize() const
{
    // The sides are sorted, so only `portrait` decides the orientation. The default paper with
    // portrait false comes out at about 1122 × 794 pixels.
    const double shortSide = std::min(paperWidthMM, paperHeightMM);
    const double longSide = std::max(paperWidthMM, paperHeightMM);
    return portrait ? QSizeF(px(shortSide), px(longSide)) : QSizeF(px(longSide), px(shortSide));
}

qint64 mulDivRound(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        return 0;
    // The product is taken in long double, so a*b cannot overflow qint64. Halves round away from
    // zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    const long double q = static_cast<long double>(a) * b / c;
    return static_cast<qint64>(q < 0 ? -std::floor(-q + 0.5L) : std::floor(q + 0.5L));
}

std::vector<int> fitWidths(const std::vector<int>& widths, int total)
{
    // Negative widths count as 0; when every width is 0, all results are 0.
    qint64 sum = 0;
    for (int w : widths)
        sum += std::max(w, 0);
    std::vector<int> out(widths.size(), 0);
    if (sum <= 0)
        return out;
    qint64 used = 0;
    int last = -1;
    for (size_t i = 0; i < widths.size(); ++i) {
        // Example: widths {100,100,100} and total 200 each round to 67, so 201 are used and the
        // last positive column gets 66, for a sum of 200. A width that rounds to 0 never takes the
        // remainder.
        out[i] = int(mulDivRound(std::max(widths[i], 0), total, sum));
        used += out[i];
        if (out[i] > 0)
            last = int(i);
    }
    if (last >= 0)
        out[size_t(last)] += int(total - used);
    return out;
}

QString expandPageFields(const QString& caption, int page, int pages)
{
    QString s = caption;
    // "&[Pages]" first: "&[Page]" is its prefix.
    s.replace(QLatin1String("&[Pages]"), QString::number(pages));
    s.replace(QLatin1String("&[Page]"), QString::number(page));
    return s;
}

grid::HAlign cellAlign(const grid::DataGrid& g, int col, int row)
{
    // A cell style of General falls back to the column's alignment.
    const grid::HAlign a = g.style(g.cellStyle(col, row)).hAlign;
    return a == grid::HAlign::General ? g.colAlign(col) : a;
}

bool cellWraps(const grid::DataGrid& g, int col, int row)
{
    return (g.style(g.cellStyle(col, row)).options & grid::coWrapText) || g.colWordWrap(col);
}

bool printWraps(const grid::DataGrid& g, const PrintSettings& s, int col, int row)
{
    return (row >= s.titleRow && row < s.titleRow + s.titleRowCount) || cellWraps(g, col, row);
}

grid::GridFont cellPrintFont(const grid::DataGrid& g, int col, int row)
{
    // The cell's own font is used when it has one set, then the column's, then the grid's.
    const grid::GridCell* c = g.cell(col, row);
    if (c && c->font)
        return g.fontRef(c->font);
    if (g.column(col).font)
        return g.colFont(col);
    return g.font();
}

const grid::GridRange* mergeAt(const grid::DataGrid& g, int col, int row)
{
    for (const grid::GridRange& r : g.mergedRanges())
        if (r.contains(col, row))
            return &r;
    return nullptr;
}

Layout paginate(const grid::DataGrid& g, const PrintSettings& s, const TextMeasurer& m)
{
    Layout out;
    out.paper = s.paperSize();
    // The content area is the paper less its margins. If the margins leave less than one pixel
    // either way, the whole paper is used instead.
    out.content = QRectF(QPointF(px(s.leftMM), px(s.topMM)),
                         QPointF(out.paper.width() - px(s.rightMM), out.paper.height() - px(s.bottomMM)));
    if (out.content.width() < 1 || out.content.height() < 1)
        out.content = QRectF(QPointF(0, 0), out.paper);
    // Zoom is clamped to 10..400 per cent. At zoom 200, a content area 700 pixels wide is laid out
    // as 350 content units.
    out.scale = std::clamp(s.zoom, 10, 400) / 100.0;
    // A twip is 1/1440 inch, which is 15 twips per pixel at 96 dpi; the default 4 twips come to
    // about 0.27 pixels.
    out.lineWidth = s.lineTwips > 0 ? s.lineTwips / 15.0 : 0;
    const double width = out.content.width() / out.scale;
    const double height = out.content.height() / out.scale;

    // Header band: the title, then the header items.
    double top = 0;
    if (!s.title.isEmpty()) {
        const double h = m.textHeight(s.title, s.titleFont, int(width), false) + 8;
        out.title = QRectF(0, 0, width, h);
        top = h;
    }
    top += placeBand(s.headers, top, width, m, out.headers);
    // The header band's least height is converted to content units through the scale, like
    // everything below.
    const double headerBand = std::max(top, px(s.headerMM) / out.scale);
    std::vector<PlacedItem> footers;
    // Footers are placed from 0 and then moved down, so the footer band ends at the bottom of the
    // content area.
    const double footerUsed = placeBand(s.footers, 0, width, m, footers);
    const double footerBand = std::max(footerUsed, px(s.footerMM) / out.scale);
    for (PlacedItem& f : footers)
        f.rect.translate(0, height - footerBand);
    out.footers = std::move(footers);
    // The body is at least 1 unit high, so the band loops below always have a positive page
    // height.
    out.body = QRectF(0, headerBand, width, std::max(1.0, height - headerBand - footerBand));

    // Columns: the repeated titles first, then the printed range; hidden ones are left out.
    const int cols = g.colCount();
    const int rows = g.rowCount();
    auto shownCol = [&](int c) { return g.colVisible(c) && g.colWidth(c) > 0; };
    std::vector<int> titleCols, bodyCols;
    for (int c : titleRange(s.titleCol, s.titleColCount, cols))
        if (shownCol(c))
            titleCols.push_back(c);
    for (int c : bodyRange(s.printAll, g.fixedCols(), s.firstCol, s.colCount, cols, s.titleCol,
                           std::max(s.titleColCount, 0)))
        if (shownCol(c))
            bodyCols.push_back(c);
    out.colWidths.assign(size_t(cols), 0);
    // A hair of slack: millimetres turned into pixels must not lose a whole pixel.
    const int pageWidth = std::max(1, int(std::floor(out.body.width() + 1e-6)));
    {
        std::vector<int> printed = titleCols;
        printed.insert(printed.end(), bodyCols.begin(), bodyCols.end());
        std::vector<int> widths;
        for (int c : printed)
            widths.push_back(g.colWidth(c));
        // Without fitting, the grid's own widths are kept, and a wide report spreads over several
        // pages across.
        if (s.fitToPageWidth)
            widths = fitWidths(widths, pageWidth);
        for (size_t i = 0; i < printed.size(); ++i)
            out.colWidths[size_t(printed[i])] = widths[i];
    }

    // Horizontal bands: the title columns and as many printed columns as fit, at least one.
    std::vector<std::vector<int>> colBands;
    {
        // Every band repeats the title columns, so each band starts with their width already used.
        // Example: page 700, titles 100 and body columns 300, 300, 300 give bands {a,b} and {c}. A
        // column wider than the page still goes into a band of its own, because the break needs a
        // non-empty band.
        int titleWidth = 0;
        for (int c : titleCols)
            titleWidth += out.colWidths[size_t(c)];
        std::vector<int> band;
        int used = titleWidth;
        for (int c : bodyCols) {
            const int w = out.colWidths[size_t(c)];
            if (!band.empty() && used + w > pageWidth) {
                colBands.push_back(band);
                band.clear();
                used = titleWidth;
            }
            band.push_back(c);
            used += w;
        }
        // With no body columns there is still one empty band, so the titles print on at least one
        // page.
        if (!band.empty() || colBands.empty())
            colBands.push_back(band);
    }

    // Row heights after wrapping in the fitted columns.
    out.rowHeights.assign(size_t(rows), 0);
    auto shownRow = [&](int r) { return !g.row(r).hidden && g.rowHeight(r) > 0; };
    std::vector<int> titleRows, bodyRows;
    for (int r : titleRange(s.titleRow, s.titleRowCount, rows))
        if (shownRow(r))
            titleRows.push_back(r);
    for (int r : bodyRange(s.printAll, g.fixedRows(), s.firstRow, s.rowCount, rows, s.titleRow,
                           std::max(s.titleRowCount, 0)))
        if (shownRow(r))
            bodyRows.push_back(r);
    QHash<grid::GridFont, int> lineHeights;
    // The unwrapped height of one line is measured once per font and cached.
    auto lineHeight = [&](const grid::GridFont& f) {
        auto it = lineHeights.constFind(f);
        if (it == lineHeights.constEnd())
            it = lineHeights.insert(f, m.textHeight(QString(), f, 1000, false));
        return *it;
    };
    // Checked once, so a grid without merges never scans the merged ranges for each cell.
    const bool anyMerges = !g.mergedRanges().isEmpty();
    auto measureRow = [&](int r) {
        int h = g.rowHeight(r);
        const std::vector<grid::GridCell>& cells = g.row(r).cells;
        // Only cells that have text and lie within the column count can make a row taller than its
        // grid height.
        const int n = std::min(int(cells.size()), cols);
        for (int c = 0; c < n; ++c) {
            const QString& text = cells[size_t(c)].text;
            if (text.isEmpty())
                continue;
            int w = out.colWidths[size_t(c)];
            if (anyMerges) {
                if (const grid::GridRange* mr = mergeAt(g, c, r)) {
                    // Text of a merged range stands in its anchor; ranges over rows do not grow one.
                    if (mr->left != c || mr->top != r || mr->bottom != mr->top)
                        continue;
                    // A merged anchor on a single row is measured against the sum of its columns'
                    // fitted widths: columns of 80 and 120 give 200.
                    w = 0;
                    for (int k = mr->left; k <= mr->right && k < cols; ++k)
                        w += out.colWidths[size_t(k)];
                }
            }
            if (w <= 0)
                continue;
            const grid::GridFont f = cellPrintFont(g, c, r);
            // Wrapped text is measured at the cell's width less the horizontal padding, at least
            // 1; otherwise the text counts as one line in the cell's font. Vertical padding is
            // added on both sides.
            const int textH = printWraps(g, s, c, r) ? m.textHeight(text, f, std::max(1, w - 2 * kCellPadX), true)
                                                 : lineHeight(f);
            h = std::max(h, textH + 2 * kCellPadY);
        }
        out.rowHeights[size_t(r)] = h;
    };
    // Only printed rows are measured; every other row keeps height 0.
    for (int r : titleRows)
        measureRow(r);
    for (int r : bodyRows)
        measureRow(r);

    // Vertical bands: the title rows and as many rows as fit, at least one.
    const double pageHeight = out.body.height();
    int titleHeight = 0;
    for (int r : titleRows)
        titleHeight += out.rowHeights[size_t(r)];
    std::vector<std::vector<int>> rowBands;
    {
        std::vector<int> band;
        double used = titleHeight;
        // Rows break into bands by the same rule as the columns, and each band starts with the
        // repeated title rows' height.
        for (int r : bodyRows) {
            const int h = out.rowHeights[size_t(r)];
            if (!band.empty() && used + h > pageHeight) {
                rowBands.push_back(band);
                band.clear();
                used = titleHeight;
            }
            band.push_back(r);
            used += h;
        }
        if (!band.empty() || rowBands.empty())
            rowBands.push_back(band);
    }

    // Pages: down the rows first, then across.
    const int filler = std::max(1, g.defaultRowHeight());
    int number = 0;
    // Column bands form the outer loop, so numbers run down first: with 2 column bands and 3 row
    // bands, pages 1–3 show the first columns.
    for (const std::vector<int>& colBand : colBands) {
        for (const std::vector<int>& rowBand : rowBands) {
            Page p;
            p.number = ++number;
            p.cols = titleCols;
            p.cols.insert(p.cols.end(), colBand.begin(), colBand.end());
            p.rows = titleRows;
            p.rows.insert(p.rows.end(), rowBand.begin(), rowBand.end());
            double tw = 0, th = 0;
            for (int c : p.cols)
                tw += out.colWidths[size_t(c)];
            for (int r : p.rows)
                th += out.rowHeights[size_t(r)];
            // Only whole filler rows are added. Example: 200 units left over at a filler height of
            // 30 give 6 rows, or 180 units.
            if (s.extendToPageHeight && th < pageHeight) {
                p.fillerHeight = filler;
                p.fillerRows = int((pageHeight - th) / filler);
                th += double(p.fillerRows) * filler;
            }
            // x is measured from the body's left edge, which is 0; y adds the body's top, below
            // the header band.
            const double x = s.centerHorz ? std::max(0.0, (out.body.width() - tw) / 2) : 0;
            const double y = out.body.top() + (s.centerVert ? std::max(0.0, (pageHeight - th) / 2) : 0);
            p.table = QRectF(x, y, tw, th);
            out.pages.push_back(std::move(p));
        }
    }
    return out;
}

} // namespace gridprint
