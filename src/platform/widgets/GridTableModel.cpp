/*
 * Exposes a DataGrid to Qt item views as a table whose grid row 0 supplies the column headers and
 * whose grid column 0 is left out, so model cell (r, c) is grid cell (c+1, r+1). The grid's change
 * signals are turned into dataChanged, headerDataChanged or a full reset. Hooks can override a
 * cell's background colour, decide which cells are editable, and take over the commit of edited
 * text.
 */
#include "platform/widgets/GridTableModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

GridTableModel::GridTableModel(grid::DataGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    // Subtracting one excludes the header row and column; a grid of one or no rows gives zero
    // rows.
    m_rows = std::max(grid.rowCount() - 1, 0);
    m_cols = std::max(grid.colCount() - 1, 0);
    connect(&m_grid, &grid::DataGrid::cellChanged, this, &GridTableModel::onCellChanged);
    connect(&m_grid, &grid::DataGrid::layoutChanged, this, &GridTableModel::onLayoutChanged);
}

QColor GridTableModel::toQColor(grid::Color c)
{
    if (c == grid::clNone)
        return {};
    if (grid::isSystemColor(c)) {
        const QPalette pal = QGuiApplication::palette();
        // For system colours the low byte chooses one of three palette roles; any other index
        // gives an invalid colour, which views ignore.
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 15: return pal.color(QPalette::Button);
        default: return {};
        }
    }
    // Colours are stored as 0x00BBGGRR, so 0x0000FF is pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

grid::Color GridTableModel::fromQColor(const QColor& c)
{
    // The inverse packing, with alpha dropped: QColor(255, 128, 0) becomes 0x0080FF.
    return grid::Color(c.red()) | grid::Color(c.green()) << 8 | grid::Color(c.blue()) << 16;
}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = gridCol(index);
    const int row = gridRow(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_grid.text(col, row);
    case Qt::BackgroundRole: {
        // The colour hook, when set, replaces the cell's stored colour entirely.
        const grid::Color c = m_color ? m_color(col, row) : m_grid.cellColor(col, row);
        // The window colour is the view's own background: nothing to paint.
        if (c == grid::clWindow || c == grid::clNone)
            return {};
        return toQColor(c);
    }
    case Qt::ForegroundRole: {
        const grid::Color c = m_grid.style(m_grid.cellStyle(col, row)).fontColor;
        if (c == grid::clWindowText || c == grid::clNone)
            return {};
        return toQColor(c);
    }
    case Qt::FontRole: {
        // Only cells with a font of their own; the others take the view's.
        const grid::GridCell* cell = m_grid.cell(col, row);
        if (!cell || cell->font == 0)
            return {};
        const grid::GridFont gf = m_grid.fontRef(cell->font);
        QFont f(gf.name);
        // Negative heights are pixel sizes and positive ones point sizes; 0 keeps the family's
        // default size.
        if (gf.height < 0)
            f.setPixelSize(-gf.height);
        else if (gf.height > 0)
            f.setPointSize(gf.height);
        f.setBold(gf.styleBits & grid::fsBold);
        f.setItalic(gf.styleBits & grid::fsItalic);
        f.setUnderline(gf.styleBits & grid::fsUnderline);
        f.setStrikeOut(gf.styleBits & grid::fsStrikeOut);
        return f;
    }
    case Qt::TextAlignmentRole: {
        grid::HAlign a = m_grid.style(m_grid.cellStyle(col, row)).hAlign;
        // General alignment defers to the column's alignment.
        if (a == grid::HAlign::General)
            a = m_grid.colAlign(col);
        Qt::Alignment h = Qt::AlignLeft;
        // CenterAcross is shown as plain centring, since a view cell can't spill into its
        // neighbours.
        if (a == grid::HAlign::Center || a == grid::HAlign::CenterAcross)
            h = Qt::AlignHCenter;
        else if (a == grid::HAlign::Right)
            h = Qt::AlignRight;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int col = gridCol(index);
    const int row = gridRow(index);
    const QString text = value.toString();
    // Unchanged text returns true without writing, so neither the commit hook nor a cellChanged
    // round trip runs.
    if (m_grid.text(col, row) == text)
        return true;
    // The commit hook replaces the write; the view then updates only if the grid later emits
    // cellChanged.
    if (m_commit)
        m_commit(col, row, text);
    else
        m_grid.setText(col, row, text);
    return true;
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without an editable hook, every cell can be edited.
    if (!m_editable || m_editable(gridCol(index), gridRow(index)))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return m_grid.text(section + 1, 0);
        return QString::number(section + 1);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void GridTableModel::onCellChanged(int col, int row)
{
    if (row == 0) {
        // A change in grid row 0 is a header title change, shifted one column left like the cells.
        Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    // Cells in grid column 0, or outside the counts taken at the last reset, have no model index.
    if (col < 1 || row - 1 >= m_rows || col - 1 >= m_cols)
        return;
    const QModelIndex i = index(row - 1, col - 1);
    Q_EMIT dataChanged(i, i);
}

void GridTableModel::onLayoutChanged()
{
    // The grid reports structure changes after the fact; a reset is the honest translation.
    beginResetModel();
    // The counts are re-read only here, between begin and end, so views never see them disagree
    // with the grid mid-reset.
    m_rows = std::max(m_grid.rowCount() - 1, 0);
    m_cols = std::max(m_grid.colCount() - 1, 0);
    endResetModel();
    // Emitted after the reset, so listeners see the new row and column counts.
    Q_EMIT gridReset();
}
