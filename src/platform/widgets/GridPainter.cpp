/*
 * Turns a data grid into printed pages. FontMeasurer supplies text heights for pagination,
 * GridReport::build() lays the pages out once, and paintPage() then draws any page of that layout.
 * writePdf() paints a page range into an in-memory PDF and writes the result to disk in one step.
 * Measuring and painting use the same font conversion, text options and unhinted fonts, so the
 * heights the layout was built from match what gets drawn. Pages beyond the grid's own come from
 * an optional extra painter and still carry the headers and footers.
 */
#include "platform/widgets/GridPainter.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gridprint {

namespace {

QTextOption textOption(grid::HAlign a, grid::VAlign v, bool wrap)
{
    Qt::Alignment h = Qt::AlignLeft;
    // CenterAcross is drawn as plain centring within whatever rectangle it is given.
    if (a == grid::HAlign::Center || a == grid::HAlign::CenterAcross)
        h = Qt::AlignHCenter;
    else if (a == grid::HAlign::Right)
        h = Qt::AlignRight;
    Qt::Alignment vert = Qt::AlignVCenter;
    if (v == grid::VAlign::Top)
        vert = Qt::AlignTop;
    else if (v == grid::VAlign::Bottom)
        vert = Qt::AlignBottom;
    QTextOption o(h | vert);
    // Formulas have no blanks to break at: break them anywhere rather than run over the cell.
    o.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return o;
}

// Height of `text` laid out `width` wide the way drawText() lays it out with textOption().
double layoutHeight(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF fm(font);
    double h = 0;
    // Each paragraph counts as at least one line, so an empty line between two breaks still adds
    // one line spacing.
    for (const QString& para : text.split(u'\n')) {
        QTextLayout layout(para, font);
        layout.setTextOption(textOption(grid::HAlign::Left, grid::VAlign::Top, true));
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what breaks the text into lines; the loop ends when
            // createLine() finds no text left to place.
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        h += std::max(1, lines) * fm.lineSpacing();
    }
    return h;
}

void drawCellText(QPainter& p, const QRectF& cell, const QString& text, const QFont& font, const QColor& color,
                  grid::HAlign a, grid::VAlign v, bool wrap)
{
    if (text.isEmpty())
        return;
    // Padding is taken off the sides only, so the text may still use the cell's full height.
    QRectF inner = cell.adjusted(kCellPadX, 0, -kCellPadX, 0);
    const QFontMetricsF fm(font);
    // Most texts fit their cell as one line: those go without a clip of their own, which
    // keeps PDF pages small.
    const bool oneLine = !text.contains(u'\n');
    // Wrapped multi-line text skips the width measurement, because it can never count as fitting.
    const double advance = wrap && !oneLine ? 0 : fm.horizontalAdvance(text);
    const bool fits = oneLine && advance <= inner.width() && fm.height() <= cell.height();
    p.save();
    // IntersectClip keeps the clip already set by paintPage, so a cell cannot draw outside the
    // page's area either.
    if (!fits)
        p.setClipRect(cell, Qt::IntersectClip);
    if (!wrap && !fits && inner.width() > 0 && advance > inner.width()) {
        // A line too long for its cell is narrowed rather than cut: a number that lost its
        // first digits would print a wrong figure.
        const double factor = std::max(0.5, inner.width() / advance);
        p.translate(inner.left(), 0);
        p.scale(factor, 1);
        // After moving the origin to the inner left edge, the box is widened by the inverse
        // factor, so once scaled it covers the same span of the cell.
        inner = QRectF(0, inner.top(), inner.width() / factor, inner.height());
    }
    p.setFont(font);
    p.setPen(color);
    // Wrapping is asked for only when the text did not fit; a fitting line is drawn unwrapped.
    p.drawText(inner, text, textOption(a, v, wrap && !fits));
    p.restore();
}

// Where the page's columns (or rows) start, from the table's edge; one more entry for the end.
std::vector<double> edges(const std::vector<int>& items, const std::vector<int>& sizes, double start)
{
    std::vector<double> out{start};
    for (int i : items)
        out.push_back(out.back() + sizes[size_t(i)]);
    return out;
}

} // namespace

void installChineseFontSubstitutions()
{
    // Every FontMeasurer and the painting application call this, and repeat calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Song (serif) faces first for the Song names, the sans face for the Hei names; each list
    // ends with the other, so a system with only one of them still shows every glyph.
    const QStringList song = {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")};
    const QStringList hei = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
    const QStringList families = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                QStringLiteral("NSimSun"), QStringLiteral("仿宋"), QStringLiteral("楷体")})
        if (!families.contains(name))
            QFont::insertSubstitutions(name, song);
    for (const QString& name : {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                QStringLiteral("Microsoft YaHei")})
        if (!families.contains(name))
            QFont::insertSubstitutions(name, hei);
}

std::unique_ptr<QCoreApplication> createPaintingApplication(int& argc, char** argv)
{
    // A platform chosen in the environment is respected; otherwise painting runs on the offscreen
    // platform and needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    installChineseFontSubstitutions();
    return app;
}

QFont toQFont(const grid::GridFont& gf)
{
    QFont f(gf.name);
    // A negative height is taken as pixels, and a positive one as points converted at 96 per inch.
    // So 9 points gives 12 pixels and 10 points gives lround(13.33) = 13; a zero height falls back
    // to 12 pixels.
    if (gf.height < 0)
        f.setPixelSize(-gf.height);
    else if (gf.height > 0)
        f.setPixelSize(std::max(1, int(std::lround(gf.height * 96.0 / 72.0))));
    else
        f.setPixelSize(12);
    f.setBold(gf.styleBits & grid::fsBold);
    f.setItalic(gf.styleBits & grid::fsItalic);
    f.setUnderline(gf.styleBits & grid::fsUnderline);
    f.setStrikeOut(gf.styleBits & grid::fsStrikeOut);
    // The same advances at every scale: what was measured for the page is what gets drawn.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor toPrintColor(grid::Color c)
{
    if (grid::isSystemColor(c)) {
        switch (c & 0xFF) {
        case 5: return Qt::white;             // window
        case 15: return QColor(240, 240, 240); // button face
        default: return Qt::black;            // texts and frames
        }
    }
    if (c == grid::clNone)
        return Qt::white;
    // A colour value holds red in its low byte and blue in its third byte, so 0x0000FF prints as
    // pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Fonts and their metrics by grid font: a big sheet has few fonts and many cells.
struct FontMeasurer::Cache {
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
        int lineHeight;
        double widest;                             // the widest glyph's advance
        QHash<QPair<QString, int>, int> wrapped;   // heights by text and width
    };
    // Entries are held through shared pointers, so the reference that get() hands out stays valid
    // when the hash grows.
    QHash<grid::GridFont, std::shared_ptr<Entry>> fonts;

    Entry& get(const grid::GridFont& gf)
    {
        auto it = fonts.constFind(gf);
        if (it == fonts.constEnd()) {
            const QFont f = toQFont(gf);
            const QFontMetricsF fm(f);
            // Line height is rounded up once per font: a spacing of 15.2 counts as 16 per line.
            it = fonts.insert(gf, std::make_shared<Entry>(Entry{f, fm, int(std::ceil(fm.lineSpacing())), fm.maxWidth(), {}}));
        }
        return **it;
    }
};

FontMeasurer::FontMeasurer()
    : m_cache(std::make_unique<Cache>())
{
    installChineseFontSubstitutions();
}

FontMeasurer::~FontMeasurer() = default;

int FontMeasurer::textHeight(const QString& text, const grid::GridFont& font, int width, bool wrap) const
{
    Cache::Entry& e = m_cache->get(font);
    const qsizetype breaks = text.count(u'\n');
    // Empty text and unwrapped text without breaks both take one line height.
    if (text.isEmpty() || (!wrap && breaks == 0))
        return e.lineHeight;
    if (!wrap)
        return int(std::ceil(e.metrics.lineSpacing() * double(breaks + 1)));
    // Most texts fit on one line, short ones surely; the others are laid out once per text.
    if (breaks == 0 && double(text.size()) * e.widest <= width)
        return e.lineHeight;
    // Heights are cached per text and width, because the same text in a narrower column can take
    // more lines.
    const QPair<QString, int> key(text, width);
    auto it = e.wrapped.constFind(key);
    if (it == e.wrapped.constEnd()) {
        // A single line that fits when measured exactly takes one line height; only text that
        // really breaks is laid out.
        const int h = breaks == 0 && e.metrics.horizontalAdvance(text) <= width
                          ? e.lineHeight
                          : int(std::ceil(layoutHeight(text, e.font, width)));
        it = e.wrapped.insert(key, h);
    }
    return *it;
}

GridReport::GridReport(const grid::DataGrid& grid, const PrintSettings& settings, CellColorHook color)
    : m_grid(grid)
    , m_settings(settings)
    , m_color(std::move(color))
{
}

void GridReport::build()
{
    // A new measurer is made for each build, so its cache lasts only for this pagination.
    m_layout = paginate(m_grid, m_settings, FontMeasurer());
    // Extra pages are counted against the body area of the layout just built, and a negative
    // answer is taken as none.
    m_extraCount = m_extra ? std::max(0, m_extra->pageCount(m_layout.body.size())) : 0;
}

void GridReport::paintPage(QPainter& p, int index, const QRectF& paper) const
{
    if (index < 0 || index >= pageCount())
        return;
    const Layout& L = m_layout;
    const bool extra = index >= L.pageCount();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(paper, Qt::white);
    p.translate(paper.topLeft());
    // Two scalings stack here: first from layout paper units to the target rectangle, then the
    // layout's own scale about the content's top-left corner. Everything below is therefore drawn
    // in unscaled table units.
    p.scale(paper.width() / L.paper.width(), paper.height() / L.paper.height());
    p.translate(L.content.topLeft());
    p.scale(L.scale, L.scale);
    const QRectF area(0, 0, L.content.width() / L.scale, L.content.height() / L.scale);
    // Room for the outer border's width: a table that fills the width ends on the margin line.
    p.setClipRect(area.adjusted(-4, -4, 4, 4));

    const int pages = pageCount();
    if (!L.title.isEmpty())
        drawCellText(p, L.title, m_settings.title, toQFont(m_settings.titleFont), Qt::black, m_settings.titleAlign,
                     grid::VAlign::Center, false);
    // Header and footer rectangles are widened by the padding that drawCellText removes again, so
    // their text spans the whole item. Extra pages number themselves by their one-based index,
    // while grid pages use the number stored in the layout.
    for (const std::vector<PlacedItem>* band : {&L.headers, &L.footers})
        for (const PlacedItem& it : *band)
            drawCellText(p, it.rect.adjusted(-kCellPadX, 0, kCellPadX, 0),
                         expandPageFields(it.item.caption, extra ? index + 1 : L.pages[size_t(index)].number, pages),
                         toQFont(it.item.font), Qt::black, it.item.align, grid::VAlign::Center, false);
    if (extra) {
        // Extra pages keep the header and footer but are clipped to the body area. The restore()
        // here balances the save() above before the early return.
        p.setClipRect(L.body, Qt::IntersectClip);
        m_extra->paintPage(p, index - L.pageCount(), L.body);
        p.restore();
        return;
    }

    const Page& page = L.pages[size_t(index)];

    // Each edge list has one more entry than there are shown columns or rows: xs[i] and xs[i+1]
    // bound page column i.
    const std::vector<double> xs = edges(page.cols, L.colWidths, page.table.left());
    const std::vector<double> ys = edges(page.rows, L.rowHeights, page.table.top());
    // Grid rows end at dataBottom; any filler rows run from there to the bottom of the table
    // rectangle.
    const double dataBottom = ys.back();
    const QRectF table = page.table;
    const int nc = int(page.cols.size());
    const int nr = int(page.rows.size());

    // Merged ranges that show on this page, in page positions.
    struct PageMerge {
        grid::GridRange range;
        int c0, c1, r0, r1;   // page indexes of the first and last shown column and row
    };
    std::vector<PageMerge> merges;
    if (!m_grid.mergedRanges().isEmpty()) {
        for (const grid::GridRange& mr : m_grid.mergedRanges()) {
            PageMerge pm{mr, -1, -1, -1, -1};
            // A merge cut by a page break keeps only its shown part. For a merge over grid columns
            // 3..6 on a page whose columns are 5, 6 and 7, this gives c0 = 0 and c1 = 1.
            for (int i = 0; i < nc; ++i)
                if (page.cols[size_t(i)] >= mr.left && page.cols[size_t(i)] <= mr.right) {
                    pm.c0 = pm.c0 < 0 ? i : pm.c0;
                    pm.c1 = i;
                }
            for (int j = 0; j < nr; ++j)
                if (page.rows[size_t(j)] >= mr.top && page.rows[size_t(j)] <= mr.bottom) {
                    pm.r0 = pm.r0 < 0 ? j : pm.r0;
                    pm.r1 = j;
                }
            // A merge with no shown column or no shown row is left off this page.
            if (pm.c0 >= 0 && pm.r0 >= 0)
                merges.push_back(pm);
        }
    }
    auto mergeOf = [&](int i, int j) -> const PageMerge* {
        for (const PageMerge& m : merges)
            if (i >= m.c0 && i <= m.c1 && j >= m.r0 && j <= m.r1)
                return &m;
        return nullptr;
    };

    auto paintCell = [&](int col, int row, const QRectF& rect) {
        // When the colour hook is set, it replaces the grid's own cell colours. Window and none
        // colours are left unfilled on the white page.
        const grid::Color bg = m_color ? m_color(col, row) : m_grid.cellColor(col, row);
        if (bg != grid::clWindow && bg != grid::clNone)
            p.fillRect(rect, toPrintColor(bg));
        const QString& text = m_grid.text(col, row);
        if (text.isEmpty())
            return;
        const grid::GridStyle& st = m_grid.style(m_grid.cellStyle(col, row));
        drawCellText(p, rect, text, toQFont(cellPrintFont(m_grid, col, row)), toPrintColor(st.fontColor),
                     cellAlign(m_grid, col, row), st.vAlign, printWraps(m_grid, m_settings, col, row));
    };

    for (int j = 0; j < nr; ++j) {
        const int row = page.rows[size_t(j)];
        for (int i = 0; i < nc; ++i) {
            // Cells covered by a shown merge are skipped here and painted once below as a single
            // rectangle.
            if (!merges.empty() && mergeOf(i, j))
                continue;
            paintCell(page.cols[size_t(i)], row, QRectF(QPointF(xs[size_t(i)], ys[size_t(j)]),
                                                        QPointF(xs[size_t(i) + 1], ys[size_t(j) + 1])));
        }
    }
    for (const PageMerge& m : merges)
        paintCell(m.range.left, m.range.top, QRectF(QPointF(xs[size_t(m.c0)], ys[size_t(m.r0)]),
                                                     QPointF(xs[size_t(m.c1) + 1], ys[size_t(m.r1) + 1])));

    QPen pen(Qt::black);
    pen.setWidthF(L.lineWidth);
    // A zero or negative width gives a cosmetic pen, which is one device pixel wide at any scale.
    pen.setCosmetic(L.lineWidth <= 0);
    p.setPen(pen);
    if (m_settings.gridLines) {
        // Inner lines cell by cell, leaving out the edges inside a merged range.
        for (int j = 0; j < nr; ++j) {
            for (int i = 0; i < nc; ++i) {
                const PageMerge* here = merges.empty() ? nullptr : mergeOf(i, j);
                // A vertical edge is drawn unless the cells on both sides of it lie in the same
                // merge.
                if (i + 1 < nc && (!here || here != mergeOf(i + 1, j)))
                    p.drawLine(QPointF(xs[size_t(i) + 1], ys[size_t(j)]), QPointF(xs[size_t(i) + 1], ys[size_t(j) + 1]));
                // Horizontal edges also run under the last data row when filler rows follow it,
                // and are left out inside a merge.
                if (j + 1 < nr + page.fillerRows && (!here || j + 1 >= nr || here != mergeOf(i, j + 1)))
                    p.drawLine(QPointF(xs[size_t(i)], ys[size_t(j) + 1]), QPointF(xs[size_t(i) + 1], ys[size_t(j) + 1]));
            }
        }
        // The empty rows that extend the table to the page's height.
        for (int k = 1; k < page.fillerRows; ++k) {
            const double y = dataBottom + double(k) * page.fillerHeight;
            p.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
        }
        if (page.fillerRows > 0)
            for (int i = 1; i < nc; ++i)
                p.drawLine(QPointF(xs[size_t(i)], dataBottom), QPointF(xs[size_t(i)], table.bottom()));
    }
    // The heavy border is three times the grid line's width, but at least 1.5 units.
    if (m_settings.heavyBorder)
        pen.setWidthF(std::max(3 * L.lineWidth, 1.5));
    // The border is never cosmetic, so it scales with the page the same way the table does.
    pen.setCosmetic(false);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(table);
    p.restore();
}

bool writePdf(const GridReport& report, const QString& path, QString& error, const QString& title, int from, int to)
{
    const int pages = report.pageCount();
    // A zero, negative or too large end means the last page, and the start is raised to at least
    // 1; both are one-based.
    if (to <= 0 || to > pages)
        to = pages;
    from = std::max(from, 1);
    QBuffer buffer;
    // The PDF is built in memory, and the file is touched only after painting succeeds.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("Varnek钢结构算量"));
        pdf.setTitle(title);
        pdf.setResolution(600);
        const PrintSettings& s = report.settings();
        // The size is always given shorter side first, so orientation alone decides landscape,
        // whichever way round the paper was stored.
        const QPageSize size(QSizeF(std::min(s.paperWidthMM, s.paperHeightMM), std::max(s.paperWidthMM, s.paperHeightMM)),
                             QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        pdf.setPageLayout(QPageLayout(size, s.portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            error = QStringLiteral("无法生成 PDF 文件");
            return false;
        }
        for (int i = from; i <= to; ++i) {
            if (i > from)
                pdf.newPage();
            // Page numbers here are one-based while paintPage() takes a zero-based index; the
            // whole device rectangle is used as the paper.
            report.paintPage(painter, i - 1, QRectF(0, 0, pdf.width(), pdf.height()));
        }
        painter.end();
    }
    QString why;
    if (!AtomicFile::writeFile(path, buffer.data(), &why)) {
        error = QStringLiteral("无法保存文件“%1”：%2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace gridprint
