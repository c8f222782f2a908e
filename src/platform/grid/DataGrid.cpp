#include "platform/grid/DataGrid.h"

#include <QHashFunctions>

#include <algorithm>

namespace grid {

QString colorToText(Color c)
{
    return QStringLiteral("$%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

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
const QString& emptyText()
{
    static const QString empty;
    return empty;
}
} // namespace

DataGrid::DataGrid(QObject* parent)
    : QObject(parent)
{
    reset(5, 5);
}

DataGrid::~DataGrid() = default;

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
    m_styles.push_back(GridStyle{});
    m_styleIndex.insert(m_styles.front(), 0);
    m_fixedRows = 1;
    m_fixedCols = 1;
    m_curCol = 1;
    m_curRow = 1;
    m_selection.clear();
    m_rows.resize(size_t(std::max(rows, 0)));
    m_cols.resize(size_t(std::max(cols, 0)));
    for (auto& c : m_cols)
        c.width = m_defaultColWidth;
    notifyLayout();
}

void DataGrid::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == rowCount())
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    m_rows.resize(size_t(rows));
    if (m_curRow >= rows)
        m_curRow = std::max(rows - 1, 0);
    notifyLayout();
}

void DataGrid::setColCount(int cols)
{
    cols = std::max(cols, 0);
    if (cols == colCount())
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    const int old = colCount();
    m_cols.resize(size_t(cols));
    for (int c = old; c < cols; ++c)
        m_cols[size_t(c)].width = m_defaultColWidth;
    if (cols < old) {
        for (auto& r : m_rows)
            if (r.cells.size() > size_t(cols))
                r.cells.resize(size_t(cols));
    }
    if (m_curCol >= cols)
        m_curCol = std::max(cols - 1, 0);
    notifyLayout();
}

void DataGrid::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rowCount());
    if (m_recorder)
        m_recorder->rowsInserting(at, count);
    m_rows.insert(m_rows.begin() + at, size_t(count), GridRow{});
    notifyLayout();
}

void DataGrid::deleteRows(int at, int count)
{
    if (at < 0 || at >= rowCount() || count <= 0)
        return;
    count = std::min(count, rowCount() - at);
    if (m_recorder)
        m_recorder->rowsRemoving(at, std::vector<GridRow>(m_rows.begin() + at, m_rows.begin() + at + count));
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    if (m_curRow >= rowCount())
        m_curRow = std::max(rowCount() - 1, 0);
    notifyLayout();
}

void DataGrid::insertCols(int at, int count)
{
    if (count <= 0)
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    at = std::clamp(at, 0, colCount());
    GridColumn fresh;
    fresh.width = m_defaultColWidth;
    m_cols.insert(m_cols.begin() + at, size_t(count), fresh);
    for (auto& r : m_rows) {
        if (r.cells.size() > size_t(at)) {
            r.cells.insert(r.cells.begin() + at, size_t(count), GridCell{});
        }
    }
    notifyLayout();
}

void DataGrid::deleteCols(int at, int count)
{
    if (at < 0 || at >= colCount() || count <= 0)
        return;
    if (m_recorder)
        m_recorder->structureChanging();
    count = std::min(count, colCount() - at);
    m_cols.erase(m_cols.begin() + at, m_cols.begin() + at + count);
    for (auto& r : m_rows) {
        if (r.cells.size() > size_t(at)) {
            const size_t end = std::min(r.cells.size(), size_t(at + count));
            r.cells.erase(r.cells.begin() + at, r.cells.begin() + ptrdiff_t(end));
        }
    }
    if (m_curCol >= colCount())
        m_curCol = std::max(colCount() - 1, 0);
    notifyLayout();
}

const GridCell* DataGrid::cell(int col, int row) const
{
    if (!isValid(col, row))
        return nullptr;
    const auto& cells = m_rows[size_t(row)].cells;
    return size_t(col) < cells.size() ? &cells[size_t(col)] : nullptr;
}

GridCell* DataGrid::touch(int col, int row)
{
    if (!isValid(col, row))
        return nullptr;
    auto& cells = m_rows[size_t(row)].cells;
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

void DataGrid::setText(int col, int row, const QString& text)
{
    if (!isValid(col, row))
        return;
    auto& cells = m_rows[size_t(row)].cells;
    if (m_recorder) {
        const GridCell* before = cell(col, row);
        m_recorder->cellChanging(col, row, before ? *before : GridCell{});
    }
    if (text.isEmpty() && cells.size() <= size_t(col)) {
        // Nothing stored and nothing to store; the event is still raised below.
    } else {
        touch(col, row)->text = text;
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

quint32 DataGrid::cellStyle(int col, int row) const
{
    const GridCell* c = cell(col, row);
    return c ? c->style : 0;
}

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

quint32 DataGrid::addFont(const GridFont& f)
{
    auto it = std::find(m_fonts.begin(), m_fonts.end(), f);
    if (it != m_fonts.end())
        return quint32(it - m_fonts.begin());
    m_fonts.push_back(f);
    return quint32(m_fonts.size() - 1);
}

void DataGrid::setColWidth(int c, int width)
{
    if (c < 0 || c >= colCount())
        return;
    m_cols[size_t(c)].width = width;
    notifyLayout();
}

void DataGrid::setColVisible(int c, bool visible)
{
    if (c < 0 || c >= colCount())
        return;
    m_cols[size_t(c)].visible = visible;
    notifyLayout();
}

void DataGrid::setColAlign(int c, HAlign align)
{
    if (c < 0 || c >= colCount())
        return;
    m_cols[size_t(c)].align = align;
    notifyLayout();
}

void DataGrid::setColWordWrap(int c, bool wrap)
{
    if (c < 0 || c >= colCount())
        return;
    m_cols[size_t(c)].wordWrap = wrap;
    notifyLayout();
}

int DataGrid::rowHeight(int r) const
{
    if (r < 0 || r >= rowCount())
        return m_defaultRowHeight;
    const int h = m_rows[size_t(r)].height;
    return h < 0 ? m_defaultRowHeight : h;
}

void DataGrid::setRowHeight(int r, int height)
{
    if (r < 0 || r >= rowCount())
        return;
    m_rows[size_t(r)].height = height;
    notifyLayout();
}

void DataGrid::setCurrentCell(int col, int row)
{
    if (!isValid(col, row) || (col == m_curCol && row == m_curRow))
        return;
    m_curCol = col;
    m_curRow = row;
    Q_EMIT currentCellChanged(col, row);
}

void DataGrid::setSelection(const QList<GridRange>& ranges)
{
    m_selection = ranges;
    Q_EMIT selectionChanged();
}

void DataGrid::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_layoutDirty) {
        m_layoutDirty = false;
        Q_EMIT layoutChanged();
    }
}

void DataGrid::notifyCell(int col, int row)
{
    if (m_updateDepth > 0)
        m_layoutDirty = true;
    else
        Q_EMIT cellChanged(col, row);
}

void DataGrid::notifyLayout()
{
    ++m_structRev;
    if (m_colRev.size() != m_cols.size())
        m_colRev.resize(m_cols.size(), 0);
    if (m_updateDepth > 0)
        m_layoutDirty = true;
    else
        Q_EMIT layoutChanged();
}

} // namespace grid
