/*
 * Keeps the contents and look of a spreadsheet-like grid, stored sparsely, and reports every
 * change to views and to an optional recorder. Rows are stored only up to the last touched one,
 * and each row's cell vector only up to its last touched column. Column settings not yet stored
 * read as m_blankColumn. Numbers and formulas sit in a per-row map keyed by column. Styles are
 * interned in a table whose index 0 is the default, and fonts are referenced by number, with 0
 * meaning the grid font. Each mutator first hands the recorder the prior state, then changes the
 * data, bumps revisions and notifies. Notifications are batched while the update depth is above
 * zero.
 */
#include "platform/grid/DataGrid.h"

#include <QHashFunctions>

#include <algorithm>

namespace grid {

// Produces "$" followed by eight upper-case hex digits, zero padded; for example 0xFF gives
// "$000000FF".
QString colorToText(Color c)
{
    return QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

// Lets m_styleIndex find an existing equal style in addStyle. Small fields are packed into one
// word: hAlign in the low byte, vAlign in the next, options from bit 16. Each border side folds
// its line kind into the top byte of its colour.
size_t qHash(const GridStyle& s, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.background);
    seed = combine(seed, s.fontColor);
    seed = combine(seed, quint32(s.hAlign) | quint32(s.vAlign) << 8 | quint32(s.options) << 16);
    seed = combine(seed, s.styleWord);
    seed = combine(seed, s.numberFormat);
    seed = combine(seed, quint32(s.pictureAlign) ^ s.setMask);
    for (size_t i = 0; i < s.borderColor.size(); ++i)
        seed = combine(seed, s.borderColor[i] ^ (quint32(s.borderLine[i]) << 24));
    return seed;
}

// Packs pitch, charset and style bits into one word in the same way as the style hash.
size_t qHash(const GridFont& f, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, f.name);
    seed = combine(seed, f.height);
    seed = combine(seed, quint32(f.pitch) | quint32(f.charset) << 8 | quint32(f.styleBits) << 16);
    seed = combine(seed, f.color);
    return seed;
}

namespace {
// Process-wide; it starts at 96 and only setLogicalDpi changes it.
int g_logicalDpi = 96;

// Computes value*num/den in integers, rounding halves away from zero. For example,
// twipsToPixels(-30, 72) gives p = -2160 and -((2160+720)/1440) = -2, where the exact result is
// -1.5. A non-positive den returns the value unscaled.
qint64 scaleRounded(qint64 value, qint64 num, qint64 den)
{
    if (den <= 0)
        return value;
    // Halves away from zero, in integers so that nothing is lost on big values.
    const qint64 p = value * num;
    return p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
}
} // namespace

int logicalDpi()
{
    return g_logicalDpi;
}

void setLogicalDpi(int dpi)
{
    // Zero or negative dpi is ignored and the previous value stays.
    if (dpi > 0)
        g_logicalDpi = dpi;
}

// Uses 1440 twips per inch; for example, 96 pixels at 96 dpi gives 1440 twips.
qint64 pixelsToTwips(qint64 pixels, int dpi)
{
    return scaleRounded(pixels, 1440, dpi);
}

qint64 twipsToPixels(qint64 twips, int dpi)
{
    return scaleRounded(twips, dpi, 1440);
}

namespace {
// Static, so text() can return a reference for cells that have nothing stored.
const QString& emptyText()
{
    static const QString empty;
    return empty;
}
} // namespace

// Starts as a 5 by 5 grid with one fixed row and one fixed column, set by reset().
DataGrid::DataGrid(QObject* parent)
    : QObject(parent)
{
    reset(5, 5);
}

DataGrid::~DataGrid() = default;

// A blank row with static lifetime, so a reference to it stays valid after the call returns.
const GridRow& DataGrid::emptyRow()
{
    static const GridRow empty;
    return empty;
}

// resize also shrinks, so an r below the stored count drops rows. New rows are default GridRow
// values.
void DataGrid::storeRowsUpTo(int r)
{
    m_rows.resize(size_t(r) + 1);
}

// New entries are copies of m_blankColumn, so they take the current default width.
void DataGrid::storeColsUpTo(int c)
{
    m_cols.resize(size_t(c) + 1, m_blankColumn);
}

void DataGrid::setDefaultColWidth(int w)
{
    // Columns added before keep the width they were added with.
    if (w != m_defaultColWidth && storedColCount() < colCount())
        storeColsUpTo(colCount() - 1);
    m_defaultColWidth = w;
    m_blankColumn.width = w;
}

// The recorder is told before anything is cleared, so it can take its snapshot of the old state.
// Negative counts are clamped to zero. m_defaultColWidth is kept.
void DataGrid::reset(int cols, int rows)
{
    if (m_recorder)
        m_recorder->structureChanging();
    m_rows.clear();
    m_cols.clear();
    m_styles.clear();
    m_styleIndex.clear();
    m_fonts.clear();
    m_font = GridFont{};
    // Index 0 must always exist, because style() and setCellStyle fall back to it for out-of-range
    // indices.
    m_styles.push_back(GridStyle{});
    m_styleIndex.insert(m_styles.front(), 0);
    m_fixedRows = 1;
    m_fixedCols = 1;
    m_curCol = 1;
    m_curRow = 1;
    m_selection.clear();
    m_merges.clear();
    m_sheetNote.clear();
    m_print = PrintSetup{};
    m_viewLockRow = -1;
    m_viewLockCol = -1;
    m_pictures.clear();
    m_shapes.clear();
    m_rowCount = std::max(rows, 0);
    m_colCount = std::max(cols, 0);
    m_blankColumn = GridColumn{};
    m_blankColumn.width = m_defaultColWidth;
    notifyLayout();
}

// Shrinking drops stored rows past the new end. Growing stores nothing, so the new rows read as
// empty until touched.
void DataGrid::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == rowCount())
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    m_rowCount = rows;
    if (m_rows.size() > size_t(rows))
        m_rows.resize(size_t(rows));
    if (m_curRow >= rows)
        m_curRow = std::max(rows - 1, 0);
    notifyLayout();
}

// Shrinking trims stored columns, each row's cells, and extras keyed at or beyond the new count.
// Growing stores nothing; notifyLayout extends m_colRev.
void DataGrid::setColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols == colCount())
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    const int old = colCount();
    m_colCount = cols;
    if (m_cols.size() > size_t(cols))
        m_cols.resize(size_t(cols));
    if (cols < old) {
        for (auto& r : m_rows) {
            if (r.cells.size() > size_t(cols))
                r.cells.resize(size_t(cols));
            if (!r.extras.isEmpty())
                r.extras.erase(r.extras.lowerBound(cols), r.extras.end());
        }
    }
    if (m_curCol >= cols)
        m_curCol = std::max(cols - 1, 0);
    notifyLayout();
}

// at is clamped to [0, rowCount]. Storage is shifted only when at falls inside the stored rows.
// For example, with 3 rows stored, inserting at 5 only raises m_rowCount, since rows that are not
// stored read as blank anyway.
void DataGrid::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rowCount());
    if (m_recorder)
        m_recorder->rowsInserting(at, count);
    if (size_t(at) < m_rows.size())
        m_rows.insert(m_rows.begin() + at, size_t(count), GridRow{});
    m_rowCount += count;
    notifyLayout();
}

// count is cut to the rows that remain; for example, with 10 rows, at 8 and count 5 deletes 2. The
// recorder receives copies of the removed rows, blank ones for rows not stored, before they are
// erased.
void DataGrid::deleteRows(int at, int count)
{
    if (at < 0 || at >= rowCount() || count <= 0)
        return;
    count = std::min(count, rowCount() - at);
    if (m_recorder) {
        std::vector<GridRow> removed;
        removed.reserve(size_t(count));
        for (int r = at; r < at + count; ++r)
            removed.push_back(row(r));
        m_recorder->rowsRemoving(at, removed);
    }
    if (size_t(at) < m_rows.size())
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + std::min<qsizetype>(at + count, qsizetype(m_rows.size())));
    m_rowCount -= count;
    if (m_curRow >= rowCount())
        m_curRow = std::max(rowCount() - 1, 0);
    notifyLayout();
}

// Cells are shifted only in rows whose stored cells reach past at. Extras keys at or beyond at
// move up by count into a new map, because QMap keys cannot be changed in place. For example, keys
// 2 and 5 with 2 columns inserted at 3 become 2 and 7.
void DataGrid::insertCols(int at, int count)
{
    if (count <= 0)
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    at = std::clamp(at, 0, colCount());
    if (size_t(at) < m_cols.size())
        m_cols.insert(m_cols.begin() + at, size_t(count), m_blankColumn);
    m_colCount += count;
    for (auto& r : m_rows) {
        if (r.cells.size() > size_t(at)) {
            r.cells.insert(r.cells.begin() + at, size_t(count), GridCell{});
        }
        if (!r.extras.isEmpty() && r.extras.lastKey() >= at) {
            QMap<int, CellExtra> moved;
            for (auto it = r.extras.cbegin(); it != r.extras.cend(); ++it)
                moved.insert(it.key() >= at ? it.key() + count : it.key(), it.value());
            r.extras = std::move(moved);
        }
    }
    notifyLayout();
}

// Extras inside the deleted span are dropped and later keys move down. For example, at 2 and count
// 2 turns keys 1, 2 and 4 into 1 and 2, where the old key 4 becomes the new 2.
void DataGrid::deleteCols(int at, int count)
{
    if (at < 0 || at >= colCount() || count <= 0)
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    count = std::min(count, colCount() - at);
    if (size_t(at) < m_cols.size())
        m_cols.erase(m_cols.begin() + at, m_cols.begin() + std::min<qsizetype>(at + count, qsizetype(m_cols.size())));
    m_colCount -= count;
    for (auto& r : m_rows) {
        if (r.cells.size() > size_t(at)) {
            const size_t end = std::min(r.cells.size(), size_t(at + count));
            r.cells.erase(r.cells.begin() + at, r.cells.begin() + ptrdiff_t(end));
        }
        if (!r.extras.isEmpty() && r.extras.lastKey() >= at) {
            QMap<int, CellExtra> kept;
            for (auto it = r.extras.cbegin(); it != r.extras.cend(); ++it) {
                if (it.key() < at)
                    kept.insert(it.key(), it.value());
                else if (it.key() >= at + count)
                    kept.insert(it.key() - count, it.value());
            }
            r.extras = std::move(kept);
        }
    }
    if (m_curCol >= colCount())
        m_curCol = std::max(colCount() - 1, 0);
    notifyLayout();
}

// Returns null for invalid coordinates and for columns beyond the row's stored cells. The pointer
// becomes stale once that row's cell vector grows.
const GridCell* DataGrid::cell(int col, int row) const
{
    if (!isValid(col, row))
        return nullptr;
    const auto& cells = this->row(row).cells;
    return size_t(col) < cells.size() ? &cells[size_t(col)] : nullptr;
}

// Stores the row and grows its cell vector up to col with default cells. Returns null only for
// invalid coordinates.
GridCell* DataGrid::touch(int col, int row)
{
    if (!isValid(col, row))
        return nullptr;
    auto& cells = mutableRow(row).cells;
    if (cells.size() <= size_t(col))
        cells.resize(size_t(col) + 1);
    return &cells[size_t(col)];
}

GridCell* DataGrid::mutableCell(int col, int row)
{
    return touch(col, row);
}

const QString& DataGrid::text(int col, int row) const
{
    const GridCell* c = cell(col, row);
    return c ? c->text : emptyText();
}

// The recorder gets the prior cell, or a blank one, before any change. Empty text for a cell with
// nothing stored allocates nothing. A non-text cell turned into text keeps its extras entry but
// loses the number and formula in it.
void DataGrid::setText(int col, int row, const QString& text)
{
    if (!isValid(col, row))
        return;
    const GridCell* stored = cell(col, row);
    if (m_recorder)
        m_recorder->cellChanging(col, row, stored ? *stored : GridCell{});
    if (text.isEmpty() && !stored) {
        // Nothing stored and nothing to store; the event is still raised below.
    } else {
        GridCell* c = touch(col, row);
        c->text = text;
        if (c->type != CellValueType::Text) {
            c->type = CellValueType::Text;
            forgetValueDetails(col, row);
        }
    }
    ++m_colRev[size_t(col)];
    notifyCell(col, row);
    // cellValueChanged fires only outside update batches and only for non-fixed cells. The flag
    // stops a slot that writes cells from raising a nested signal. Reset clears the flag when the
    // scope ends, even if a slot throws.
    if (m_updateDepth == 0 && !m_inValueChanged && row >= m_fixedRows && col >= m_fixedCols) {
        m_inValueChanged = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_inValueChanged};
        Q_EMIT cellValueChanged(col, row);
    }
}

quint32 DataGrid::cellStyle(int col, int row) const
{
    const GridCell* c = cell(col, row);
    return c ? c->style : 0;
}

// An out-of-range index becomes 0. Equal styles and invalid cells return before the recorder sees
// anything.
void DataGrid::setCellStyle(int col, int row, quint32 style)
{
    if (style >= m_styles.size())
        style = 0;
    if (cellStyle(col, row) == style || !isValid(col, row))
        return;
    if (m_recorder) {
        const GridCell* before = cell(col, row);
        m_recorder->cellChanging(col, row, before ? *before : GridCell{});
    }
    if (GridCell* c = touch(col, row)) {
        c->style = style;
        notifyCell(col, row);
    }
}

Color DataGrid::cellColor(int col, int row) const
{
    return style(cellStyle(col, row)).background;
}

// Copies the cell's style, changes the background and interns the result. Other cells that share
// the old style index keep their colour.
void DataGrid::setCellColor(int col, int row, Color color)
{
    if (!isValid(col, row))
        return;
    const quint32 current = cellStyle(col, row);
    const GridStyle& cur = style(current);
    if (cur.background == color)
        return;
    GridStyle s = cur;
    s.background = color;
    setCellStyle(col, row, addStyle(s));
}

const GridStyle& DataGrid::style(quint32 index) const
{
    return index < m_styles.size() ? m_styles[index] : m_styles.front();
}

// Equal styles share one index; a new one gets the next index. Only reset() removes styles, so
// indices once handed out stay valid.
quint32 DataGrid::addStyle(const GridStyle& s)
{
    auto it = m_styleIndex.constFind(s);
    if (it != m_styleIndex.constEnd())
        return it.value();
    const quint32 index = quint32(m_styles.size());
    m_styles.push_back(s);
    m_styleIndex.insert(s, index);
    return index;
}

// Returns a 0-based index into m_fonts, whereas fontRefOf returns the index plus one.
quint32 DataGrid::addFont(const GridFont& f)
{
    auto it = std::find(m_fonts.begin(), m_fonts.end(), f);
    if (it != m_fonts.end())
        return quint32(it - m_fonts.begin());
    m_fonts.push_back(f);
    return quint32(m_fonts.size() - 1);
}

// The old default's hash entry is removed only when it maps to index 0; the fallback value 1 keeps
// a missing entry from counting as 0. Cells and columns using style 0 change look with it.
void DataGrid::setDefaultStyle(const GridStyle& s)
{
    if (m_styleIndex.value(m_styles.front(), 1) == 0)
        m_styleIndex.remove(m_styles.front());
    m_styles.front() = s;
    // A style equal to the new default may already be in the table under another index; keep that one.
    if (!m_styleIndex.contains(s))
        m_styleIndex.insert(s, 0);
    notifyLayout();
}

// Refs 0 and any value past the table give the grid font. Otherwise entry ref-1 is returned with
// the grid font's colour.
GridFont DataGrid::fontRef(quint16 ref) const
{
    if (ref == 0 || ref > m_fonts.size())
        return m_font;
    GridFont f = m_fonts[ref - 1u];
    f.color = m_font.color;
    return f;
}

// Colour is set to clWindowText on both sides, so fonts that differ only in colour match. A font
// equal to the grid font gives ref 0. Once the table holds 0xFFFE fonts, new fonts also fall back
// to 0, which keeps refs within quint16.
quint16 DataGrid::fontRefOf(const GridFont& f)
{
    // Cell and column fonts carry no colour of their own: the colour is the style's.
    GridFont key = f;
    key.color = clWindowText;
    GridFont grid = m_font;
    grid.color = clWindowText;
    if (key == grid)
        return 0;
    auto it = std::find(m_fonts.begin(), m_fonts.end(), key);
    if (it != m_fonts.end())
        return quint16(it - m_fonts.begin() + 1);
    if (m_fonts.size() >= 0xFFFE)
        return 0;
    m_fonts.push_back(key);
    return quint16(m_fonts.size());
}

// A cell with nothing stored gives a default CellValue. Number and formula are read only for
// non-text types.
CellValue DataGrid::cellValue(int col, int row) const
{
    CellValue v;
    const GridCell* c = cell(col, row);
    if (!c)
        return v;
    v.type = c->type;
    v.text = c->text;
    if (c->type != CellValueType::Text) {
        if (const CellExtra* x = cellExtra(col, row)) {
            v.number = x->number;
            v.formula = x->formula;
            v.resultType = x->resultType;
        }
    }
    return v;
}

namespace {
// Formats through double with 15 significant digits in the 'g' style; for example, 0.1 gives "0.1"
// and 1e20 gives "1e+20".
QString numberText(long double v)
{
    return QString::number(double(v), 'g', 15);
}
} // namespace

// Text values go through setText. The cell is recorded before touch, and mutableCellExtra also
// records the prior extras entry.
void DataGrid::setCellValue(int col, int row, const CellValue& value)
{
    if (value.type == CellValueType::Text) {
        setText(col, row, value.text);
        return;
    }
    if (!isValid(col, row))
        return;
    recordCell(col, row);
    GridCell* c = touch(col, row);
    CellExtra* x = mutableCellExtra(col, row);
    c->type = value.type;
    x->number = value.number;
    x->formula.clear();
    x->resultType = FormulaResultType::None;
    switch (value.type) {
    case CellValueType::Number:
        c->text = numberText(value.number);
        break;
    // The qint32 cast truncates toward zero, so 3.7 is stored as 3 with the text "3".
    case CellValueType::Integer:
        x->number = static_cast<long double>(static_cast<qint32>(value.number));
        c->text = QString::number(static_cast<qint32>(value.number));
        break;
    case CellValueType::Boolean:
        x->number = value.number != 0 ? 1 : 0;
        c->text = value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    // The display text follows the result type; with no result the text is empty.
    case CellValueType::Formula:
        x->formula = value.formula;
        x->resultType = value.resultType;
        if (value.resultType == FormulaResultType::Text)
            c->text = value.text;
        else if (value.resultType == FormulaResultType::Number)
            c->text = numberText(value.number);
        else if (value.resultType == FormulaResultType::Boolean)
            c->text = value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else
            c->text.clear();
        break;
    case CellValueType::Text:
        break;
    }
    ++m_colRev[size_t(col)];
    notifyCell(col, row);
    if (m_updateDepth == 0 && !m_inValueChanged && row >= m_fixedRows && col >= m_fixedCols) {
        m_inValueChanged = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_inValueChanged};
        Q_EMIT cellValueChanged(col, row);
    }
}

// A cell that becomes plain text drops the number and formula it held besides its text.
void DataGrid::forgetValueDetails(int col, int row)
{
    // Checks through the const row first, so a row with no extras is not stored just to be read. A
    // found entry stays in place with zeroed fields.
    if (this->row(row).extras.isEmpty())
        return;
    auto& extras = mutableRow(row).extras;
    auto it = extras.find(col);
    if (it != extras.end()) {
        it->number = 0;
        it->formula.clear();
        it->resultType = FormulaResultType::None;
    }
}

// Only a cell already stored is touched, so clearing never stores new cells. A cell already empty
// and plain text returns before any recording or notification.
void DataGrid::clearValue(int col, int row)
{
    GridCell* c = cell(col, row) ? touch(col, row) : nullptr;
    if (!c || (c->text.isEmpty() && c->type == CellValueType::Text))
        return;
    recordCell(col, row);
    c->text.clear();
    c->type = CellValueType::Text;
    forgetValueDetails(col, row);
    ++m_colRev[size_t(col)];
    notifyCell(col, row);
}

// Fixed rows and columns are kept. Styles, fonts and cell types stay, and extras are zeroed rather
// than removed. The recorder sees this as one structural change.
void DataGrid::clearValues()
{
    if (m_recorder)
        m_recorder->structureChanging();
    for (int r = m_fixedRows; r < storedRowCount(); ++r) {
        GridRow& row = m_rows[size_t(r)];
        for (int c = m_fixedCols; c < int(row.cells.size()); ++c) {
            row.cells[size_t(c)].text.clear();
            row.cells[size_t(c)].type = CellValueType::Text;
        }
        for (auto it = row.extras.lowerBound(m_fixedCols); it != row.extras.end(); ++it) {
            it->number = 0;
            it->formula.clear();
            it->resultType = FormulaResultType::None;
        }
    }
    markContentsReplaced();
}

// Bumps every column revision and, through notifyLayout, the structure revision.
void DataGrid::markContentsReplaced()
{
    for (auto& rev : m_colRev)
        ++rev;
    notifyLayout();
}

// A cell's own type wins unless it is Default, in which case the column's type is used.
CellType DataGrid::cellType(int col, int row) const
{
    const GridCell* c = cell(col, row);
    if (c && c->cellType != CellType::Default)
        return c->cellType;
    return col >= 0 && col < colCount() ? column(col).cellType : CellType::Default;
}

void DataGrid::setCellType(int col, int row, CellType type)
{
    if (!isValid(col, row))
        return;
    recordCell(col, row);
    touch(col, row)->cellType = type;
    notifyCell(col, row);
}

GridFont DataGrid::cellFont(int col, int row) const
{
    const GridCell* c = cell(col, row);
    return fontRef(c ? c->font : 0);
}

// Only a font ref is stored, so the font's colour is dropped (see fontRefOf).
void DataGrid::setCellFont(int col, int row, const GridFont& f)
{
    if (!isValid(col, row))
        return;
    recordCell(col, row);
    touch(col, row)->font = fontRefOf(f);
    notifyCell(col, row);
}

const CellExtra* DataGrid::cellExtra(int col, int row) const
{
    if (!isValid(col, row))
        return nullptr;
    const auto& extras = this->row(row).extras;
    auto it = extras.constFind(col);
    return it == extras.cend() ? nullptr : &it.value();
}

// The recorder receives the prior entry, possibly null, before operator[] creates a default entry.
CellExtra* DataGrid::mutableCellExtra(int col, int row)
{
    if (!isValid(col, row))
        return nullptr;
    if (m_recorder)
        m_recorder->extraChanging(col, row, cellExtra(col, row));
    touch(col, row);
    return &mutableRow(row).extras[col];
}

// A null extra removes the entry; the const check avoids storing a row that has no extras.
void DataGrid::setCellExtra(int col, int row, const CellExtra* extra)
{
    if (!isValid(col, row))
        return;
    if (m_recorder)
        m_recorder->extraChanging(col, row, cellExtra(col, row));
    if (extra) {
        touch(col, row);
        mutableRow(row).extras[col] = *extra;
    } else if (!this->row(row).extras.isEmpty()) {
        mutableRow(row).extras.remove(col);
    }
    notifyCell(col, row);
}

// Appends the range as given and triggers a relayout.
void DataGrid::mergeCells(const GridRange& range)
{
    m_merges.append(range);
    notifyLayout();
}

void DataGrid::recordCell(int col, int row)
{
    if (m_recorder) {
        const GridCell* before = cell(col, row);
        m_recorder->cellChanging(col, row, before ? *before : GridCell{});
    }
}

// The recorder is called only when the width actually differs, but the layout is notified either
// way.
void DataGrid::setColWidth(int c, int width)
{
    if (c < 0 || c >= colCount())
        return;
    if (m_recorder && colWidth(c) != width)
        m_recorder->columnChanging(c, column(c));
    mutableColumn(c).width = width;
    notifyLayout();
}

void DataGrid::setColVisible(int c, bool visible)
{
    if (c < 0 || c >= colCount())
        return;
    if (m_recorder && colVisible(c) != visible)
        m_recorder->columnChanging(c, column(c));
    mutableColumn(c).visible = visible;
    notifyLayout();
}

// Builds the new style from the column's current style and interns it, so cells and other columns
// sharing that style are not affected.
void DataGrid::setColAlign(int c, HAlign align)
{
    if (c < 0 || c >= colCount() || colAlign(c) == align)
        return;
    GridStyle s = style(column(c).style);
    s.hAlign = align;
    setColStyle(c, addStyle(s));
}

void DataGrid::setColWordWrap(int c, bool wrap)
{
    if (c < 0 || c >= colCount() || colWordWrap(c) == wrap)
        return;
    GridStyle s = style(column(c).style);
    // Only the coWrapText bit changes; all other option bits are kept.
    s.options = wrap ? quint16(s.options | coWrapText) : quint16(s.options & ~coWrapText);
    setColStyle(c, addStyle(s));
}

// An out-of-range index becomes 0.
void DataGrid::setColStyle(int c, quint32 s)
{
    if (c < 0 || c >= colCount())
        return;
    mutableColumn(c).style = s < m_styles.size() ? s : 0;
    notifyLayout();
}

void DataGrid::setColFont(int c, const GridFont& f)
{
    if (c < 0 || c >= colCount())
        return;
    const quint16 ref = fontRefOf(f);
    mutableColumn(c).font = ref;
    notifyLayout();
}

void DataGrid::setColCellType(int c, CellType type)
{
    if (c < 0 || c >= colCount())
        return;
    mutableColumn(c).cellType = type;
    notifyLayout();
}

// A negative stored height, or a row out of range, reads as the default height.
int DataGrid::rowHeight(int r) const
{
    if (r < 0 || r >= rowCount())
        return m_defaultRowHeight;
    const int h = row(r).height;
    return h < 0 ? m_defaultRowHeight : h;
}

void DataGrid::setRowHeight(int r, int height)
{
    if (r < 0 || r >= rowCount())
        return;
    mutableRow(r).height = height;
    notifyLayout();
}

// Signals only a move to a different valid cell.
void DataGrid::setCurrentCell(int col, int row)
{
    if (!isValid(col, row) || (col == m_curCol && row == m_curRow))
        return;
    m_curCol = col;
    m_curRow = row;
    Q_EMIT currentCellChanged(col, row);
}

// Emits even when the ranges are unchanged.
void DataGrid::setSelection(const QList<GridRange>& ranges)
{
    m_selection = ranges;
    Q_EMIT selectionChanged();
}

// A call at depth 0 is ignored. When the outermost batch ends, a single layoutChanged replaces
// every signal held back since the batch began.
void DataGrid::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_layoutDirty) {
        m_layoutDirty = false;
        Q_EMIT layoutChanged();
    }
}

// Inside a batch a cell change only marks the layout dirty, so the whole batch ends in one
// layoutChanged instead of per-cell signals.
void DataGrid::notifyCell(int col, int row)
{
    if (m_updateDepth > 0)
        m_layoutDirty = true;
    else
        Q_EMIT cellChanged(col, row);
}

// Keeps m_colRev sized to the column count, with new entries starting at 0, so the m_colRev[col]
// writes in the setters stay in range.
void DataGrid::notifyLayout()
{
    ++m_structRev;
    if (m_colRev.size() != size_t(m_colCount))
        m_colRev.resize(size_t(m_colCount), 0);
    if (m_updateDepth > 0)
        m_layoutDirty = true;
    else
        Q_EMIT layoutChanged();
}

} // namespace grid
