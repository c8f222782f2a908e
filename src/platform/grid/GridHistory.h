#pragma once

#include "platform/grid/DataGrid.h"

#include <deque>
#include <memory>
#include <variant>
#include <vector>

namespace grid {

// The undo history of one grid. Every change the grid reports between beginAction() and
// endAction() becomes one step, so a user's edit and the recalculation it causes are
// undone together. A change outside an action is a step of its own. Changes the grid
// cannot describe (column count, reset) end the history: nothing before them can be undone.
class GridHistory : public GridChangeRecorder {
public:
    explicit GridHistory(DataGrid& grid, int maxSteps = 100);
    ~GridHistory() override;
    GridHistory(const GridHistory&) = delete;
    GridHistory& operator=(const GridHistory&) = delete;

    void beginAction();
    void endAction();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    // While undo or redo puts the current cell back: a view can tell that move from the user's.
    bool isRestoringCell() const { return m_restoringCell; }
    void undo();
    void redo();
    void clear();

    // GridChangeRecorder
    void cellChanging(int col, int row, const GridCell& before) override;
    void rowsRemoving(int at, const std::vector<GridRow>& removed) override;
    void rowsInserting(int at, int count) override;
    void extraChanging(int col, int row, const CellExtra* before) override;
    void columnChanging(int col, const GridColumn& before) override;
    void structureChanging() override;

private:
    struct CellBefore {
        int col;
        int row;
        GridCell before;
    };
    struct RowsInserted {
        int at;
        int count;
    };
    struct RowsRemoved {
        int at;
        std::vector<GridRow> rows;
    };
    struct ExtraBefore {
        int col;
        int row;
        std::shared_ptr<const CellExtra> before;  // null: none; kept out of line, it is large
    };
    struct ColumnBefore {
        int col;
        bool visible;
        int width;
    };
    using Change = std::variant<CellBefore, RowsInserted, RowsRemoved, ExtraBefore, ColumnBefore>;
    struct Step {
        std::vector<Change> changes;
        int curCol = 1;
        int curRow = 1;
    };

    void record(Change c);
    void replay(Step& step, std::deque<Step>& inverseStack);
    void push(std::deque<Step>& stack, Step step);

    DataGrid& m_grid;
    int m_maxSteps;
    int m_depth = 0;
    bool m_replaying = false;
    bool m_restoringCell = false;
    Step m_open;           // the step being collected
    Step* m_target = nullptr;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};

} // namespace grid
