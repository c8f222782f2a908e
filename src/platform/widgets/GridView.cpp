/*
 * Shows a data grid in a table view and keeps the two in step both ways. The view's current cell
 * and selection are written into the grid, shifted by one because the grid's row 0 and column 0
 * become headers. The grid's currentCellChanged and the model's gridReset are mirrored back into
 * the view. m_syncing stops a change made on one side from echoing back through the other. Data
 * changes, scrolling, resizing and layout changes only schedule a zero-delay pass, which sizes
 * just the rows on screen.
 */
#include "platform/widgets/GridView.h"

#include "platform/widgets/GridItemDelegate.h"
#include "platform/widgets/GridTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

GridView::GridView(GridTableModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_delegate(new GridItemDelegate(model, this))
{
    setModel(model);
    setItemDelegate(m_delegate);
    setWordWrap(false);
    // Typing on a cell, double-clicking or the platform edit key opens the editor; a single click
    // only moves the current cell.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setMinimumSectionSize(4);
    connect(model, &GridTableModel::gridReset, this, &GridView::onGridReset);
    // A changed cell may change a wrapped text's height, and scrolling brings rows on screen that
    // were never sized, so both schedule a pass.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { scheduleRowHeights(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scheduleRowHeights(); });
    // Moves made in the grid by other code move the view's current cell too.
    connect(&grid(), &grid::DataGrid::currentCellChanged, this, &GridView::syncFromGridCurrent);
    applyColumnLayout();
    syncFromGridCurrent(grid().currentCol(), grid().currentRow());
}

grid::DataGrid& GridView::grid() const
{
    return m_model->grid();
}

QLineEdit* GridView::cellEditor() const
{
    return m_delegate->openEditor();
}

void GridView::closeEditor(bool commit)
{
    // Does nothing unless the delegate has an editor open and the view is editing; commitData
    // hands the text to the model before the editor closes, else the typed text is not written.
    QLineEdit* edit = cellEditor();
    if (!edit || state() != QAbstractItemView::EditingState)
        return;
    if (commit)
        commitData(edit);
    QAbstractItemView::closeEditor(edit, QAbstractItemDelegate::NoHint);
}

void GridView::editCurrentCell()
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !(i.flags() & Qt::ItemIsEditable))
        return;
    // An editor already open is reused, so only its caret moves.
    if (state() != QAbstractItemView::EditingState)
        edit(i);
    if (QLineEdit* e = cellEditor()) {
        e->deselect();
        e->setCursorPosition(int(e->text().size()));
    }
}

void GridView::applyColumnLayout()
{
    const grid::DataGrid& g = grid();
    verticalHeader()->setDefaultSectionSize(g.defaultRowHeight());
    for (int c = 1; c < g.colCount(); ++c) {
        setColumnHidden(c - 1, !g.colVisible(c));
        // Grid column c is view column c - 1; a width of zero or less takes the grid's default
        // width.
        setColumnWidth(c - 1, g.colWidth(c) > 0 ? g.colWidth(c) : g.defaultColWidth());
    }
    if (g.colCount() > 0)
        verticalHeader()->setFixedWidth(std::max(g.colWidth(0), 30));
    scheduleRowHeights();
}

void GridView::goToCell(int col, int row, bool topRowAbove)
{
    const QModelIndex i = m_model->indexOfCell(col, row);
    if (!i.isValid())
        return;
    // With topRowAbove, going to row 10 first puts row 9 at the top; the second scrollTo then
    // finds the cell already visible.
    if (topRowAbove && row > 1)
        scrollTo(m_model->indexOfCell(col, row - 1), QAbstractItemView::PositionAtTop);
    setCurrentIndex(i);
    scrollTo(i);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || m_syncing)
        return;
    // While the grid is told, its currentCellChanged reaches syncFromGridCurrent, which returns at
    // once instead of setting the index again.
    m_syncing = true;
    grid().setCurrentCell(GridTableModel::gridCol(current), GridTableModel::gridRow(current));
    m_syncing = false;
    Q_EMIT currentCellChanged(GridTableModel::gridCol(current), GridTableModel::gridRow(current));
    // A drag moves the current cell after it has grown the selection, and a new current
    // cell starts with no statistics; the selection is still the mouse's, so report it again.
    if (m_leftDown)
        Q_EMIT mouseSelectionChanged();
}

void GridView::syncFromGridCurrent(int col, int row)
{
    // A change the view pushed into the grid comes back here and is ignored; an equal index is
    // skipped too, so the view does not scroll for nothing.
    if (m_syncing)
        return;
    const QModelIndex i = m_model->indexOfCell(col, row);
    if (!i.isValid() || i == currentIndex())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    QList<grid::GridRange> ranges;
    const QItemSelection sel = selectionModel()->selection();
    // The whole selection is written each time, shifted to grid coordinates: view rows 0 to 2 of
    // view column 1 become grid rows 1 to 3 of grid column 2.
    for (const QItemSelectionRange& r : sel)
        ranges.append({r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1});
    grid().setSelection(ranges);
    if (m_leftDown)
        Q_EMIT mouseSelectionChanged();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // A right press on an unselected cell moves there first, so the menu acts on that cell;
        // inside the selection the selection stays. The press never reaches QTableView, so it
        // starts no drag.
        const QModelIndex i = indexAt(event->position().toPoint());
        if (i.isValid() && !selectionModel()->isSelected(i))
            setCurrentIndex(i);
        Q_EMIT rightClicked(event->globalPosition().toPoint());
        return;
    }
    // Followed here rather than through the application's button state: only a press that
    // started on this grid makes a mouse selection.
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_leftDown = false;
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    scheduleRowHeights();
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // With a modifier, or inside the editor, Delete falls through to QTableView.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        Q_EMIT deletePressed();
        return;
    }
    // Enter commits and moves down, as in a spreadsheet.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex i = currentIndex();
        // On the last row Enter stays where it is.
        if (i.isValid() && i.row() + 1 < m_model->rowCount())
            setCurrentIndex(m_model->index(i.row() + 1, i.column()));
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::scheduleRowHeights()
{
    // Changes within one event-loop turn end in a single pass: the flag holds until the zero-delay
    // timer runs.
    if (m_heightsPending)
        return;
    m_heightsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_heightsPending = false;
        updateRowHeights();
    });
}

void GridView::updateRowHeights()
{
    const grid::DataGrid& g = grid();
    QList<int> wrapCols;
    for (int c = 1; c < g.colCount(); ++c)
        if (g.colWordWrap(c) && g.colVisible(c))
            wrapCols.append(c);
    const QFontMetrics fm(font());
    // Growing a row can pull fewer rows into view, never more, so a few passes settle.
    for (int pass = 0; pass < 3; ++pass) {
        const int first = rowAt(0);
        if (first < 0)
            return;
        // rowAt gives -1 when the table ends above the viewport's bottom; every row to the end is
        // then on screen.
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = m_model->rowCount() - 1;
        bool changed = false;
        for (int r = first; r <= last; ++r) {
            const int row = r + 1;
            // A row with a custom height keeps the grid's height and never grows; the others start
            // at the default and grow to the tallest wrapped text among the wrap columns.
            int h = g.row(row).customHeight ? g.rowHeight(row) : g.defaultRowHeight();
            if (!g.row(row).customHeight) {
                for (int c : wrapCols) {
                    const QString& t = g.text(c, row);
                    if (t.isEmpty())
                        continue;
                    // Text is measured 6 pixels narrower than its column, at least 8, and gets 4
                    // pixels more height: a 106-pixel column wraps at 100.
                    const int w = std::max(columnWidth(c - 1) - 6, 8);
                    h = std::max(h, fm.boundingRect(QRect(0, 0, w, 100000), Qt::TextWordWrap, t).height() + 4);
                }
            }
            if (rowHeight(r) != h) {
                setRowHeight(r, h);
                changed = true;
            }
        }
        // A pass that changed nothing is final; after three passes the heights stay as they are.
        if (!changed)
            return;
    }
}

void GridView::onGridReset()
{
    // A reset clears the view's selection; the grid's stays what the user selected.
    const QList<grid::GridRange> ranges = grid().selection();
    // The grid's selection was read first because moving the current index fires selectionChanged,
    // which would overwrite the grid's selection with the view's.
    applyColumnLayout();
    syncFromGridCurrent(grid().currentCol(), grid().currentRow());
    const QModelIndex i = m_model->indexOfCell(grid().currentCol(), grid().currentRow());
    // Setting it here with m_syncing held keeps the grid from being told again of a cell it
    // already has.
    if (i.isValid() && currentIndex() != i) {
        m_syncing = true;
        setCurrentIndex(i);
        m_syncing = false;
    }
    QItemSelection sel;
    for (const grid::GridRange& r : ranges) {
        // Ranges are clamped to the data area: a range from column 0 starts at column 1, and one
        // past the end stops at the last row or column.
        const QModelIndex tl = m_model->indexOfCell(std::max(r.left, 1), std::max(r.top, 1));
        const QModelIndex br = m_model->indexOfCell(std::min(r.right, grid().colCount() - 1), std::min(r.bottom, grid().rowCount() - 1));
        if (tl.isValid() && br.isValid())
            sel.select(tl, br);
    }
    // ClearAndSelect replaces the single cell setCurrentIndex selected; with no usable range that
    // cell stays selected.
    if (!sel.isEmpty())
        selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}
