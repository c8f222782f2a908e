#pragma once

#include <QTableView>

class GridTableModel;
class GridItemDelegate;
class QLineEdit;

namespace grid {
class DataGrid;
}

// The table view of a data grid: headers from the fixed row and column, the grid's
// column widths and visibility, and row heights grown to wrapped text only for the rows
// on screen, so a sheet of any length opens and scrolls at once.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(GridTableModel* model, QWidget* parent = nullptr);

    GridTableModel* gridModel() const { return m_model; }
    grid::DataGrid& grid() const;
    GridItemDelegate* delegate() const { return m_delegate; }

    // The open cell editor, or null.
    QLineEdit* cellEditor() const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState && cellEditor(); }
    void closeEditor(bool commit);
    // Opens the editor on the current cell with the caret at the end.
    void editCurrentCell();

    void applyColumnLayout();
    void goToCell(int col, int row, bool topRowAbove = false);

Q_SIGNALS:
    void currentCellChanged(int col, int row);
    // The selection changed while the left mouse button was held down.
    void mouseSelectionChanged();
    // Delete pressed outside the cell editor: the owner clears the selected cells by its rules.
    void deletePressed();
    void rightClicked(const QPoint& globalPos);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleRowHeights();
    void updateRowHeights();
    void onGridReset();
    void syncFromGridCurrent(int col, int row);

    GridTableModel* m_model;
    GridItemDelegate* m_delegate;
    bool m_heightsPending = false;
    bool m_syncing = false;
    bool m_leftDown = false;   // left button pressed on this grid and not yet released
};
