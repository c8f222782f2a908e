#pragma once

#include "platform/grid/DataGrid.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

// Qt's view of a data grid. The grid's fixed title row and number column become the
// view's headers: model cell (r, c) is grid cell (c + 1, r + 1). Nothing is copied;
// every question is answered from the grid when the view asks.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ColorHook = std::function<grid::Color(int col, int row)>;
    using EditableHook = std::function<bool(int col, int row)>;
    using CommitHook = std::function<void(int col, int row, const QString& text)>;

    explicit GridTableModel(grid::DataGrid& grid, QObject* parent = nullptr);

    grid::DataGrid& grid() const { return m_grid; }
    void setColorHook(ColorHook hook) { m_color = std::move(hook); }
    void setEditableHook(EditableHook hook) { m_editable = std::move(hook); }
    // A user's commit; without a hook the text goes straight into the grid.
    void setCommitHook(CommitHook hook) { m_commit = std::move(hook); }

    QModelIndex indexOfCell(int col, int row) const { return index(row - 1, col - 1); }
    static int gridCol(const QModelIndex& i) { return i.column() + 1; }
    static int gridRow(const QModelIndex& i) { return i.row() + 1; }

    static QColor toQColor(grid::Color c);
    static grid::Color fromQColor(const QColor& c);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void gridReset();

private:
    void onCellChanged(int col, int row);
    void onLayoutChanged();

    grid::DataGrid& m_grid;
    ColorHook m_color;
    EditableHook m_editable;
    CommitHook m_commit;
    int m_rows = 0;
    int m_cols = 0;
};
