/*
 * Collects the changes the grid reports into steps and replays them backwards. The constructor
 * makes this object the grid's recorder. Between beginAction() and endAction() the changes go into
 * the open step; a change outside an action becomes a step by itself. Undo and redo replay a step
 * in reverse order. While they do, the grid reports the changes the replay makes, and those
 * changes form the inverse step, which goes onto the other stack. A change the grid cannot
 * describe clears both stacks.
 */
#include "platform/grid/GridHistory.h"

namespace grid {

GridHistory::GridHistory(DataGrid& grid, int maxSteps)
    : m_grid(grid)
    , m_maxSteps(maxSteps)
{
    m_grid.setChangeRecorder(this);
}

GridHistory::~GridHistory()
{
    // Only unregisters if no other recorder has replaced this one since.
    if (m_grid.changeRecorder() == this)
        m_grid.setChangeRecorder(nullptr);
}

void GridHistory::beginAction()
{
    // Actions nest: only the outermost beginAction opens a step and notes the current cell that
    // undo returns to.
    if (m_depth++ == 0) {
        m_open = Step{};
        m_open.curCol = m_grid.currentCol();
        m_open.curRow = m_grid.currentRow();
    }
}

void GridHistory::endAction()
{
    // An endAction without a matching begin is ignored; inner ends only lower the depth.
    if (m_depth == 0 || --m_depth > 0)
        return;
    // An action that changed nothing adds no step and leaves redo available.
    if (!m_open.changes.empty()) {
        push(m_undo, std::move(m_open));
        m_redo.clear();
    }
    m_open = Step{};
}

void GridHistory::push(std::deque<Step>& stack, Step step)
{
    stack.push_back(std::move(step));
    // The oldest steps fall off the front, so with maxSteps 100 the 101st push drops the first
    // step.
    while (int(stack.size()) > m_maxSteps)
        stack.pop_front();
}

void GridHistory::record(Change c)
{
    // During undo or redo, the changes made by the replay build the inverse step rather than a new
    // history step.
    if (m_replaying) {
        m_target->changes.push_back(std::move(c));
        return;
    }
    if (m_depth > 0) {
        m_open.changes.push_back(std::move(c));
        return;
    }
    Step single;
    single.curCol = m_grid.currentCol();
    single.curRow = m_grid.currentRow();
    single.changes.push_back(std::move(c));
    push(m_undo, std::move(single));
    m_redo.clear();
}

void GridHistory::cellChanging(int col, int row, const GridCell& before)
{
    record(CellBefore{col, row, before});
}

void GridHistory::rowsRemoving(int at, const std::vector<GridRow>& removed)
{
    record(RowsRemoved{at, removed});
}

void GridHistory::rowsInserting(int at, int count)
{
    record(RowsInserted{at, count});
}

void GridHistory::extraChanging(int col, int row, const CellExtra* before)
{
    record(ExtraBefore{col, row, before ? std::make_shared<const CellExtra>(*before) : nullptr});
}

void GridHistory::columnChanging(int col, const GridColumn& before)
{
    record(ColumnBefore{col, before.visible, before.width});
}

void GridHistory::structureChanging()
{
    // Structure changes made by a replay do not wipe the stacks that are being replayed.
    if (m_replaying)
        return;
    clear();
}

void GridHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open = Step{};
}

void GridHistory::replay(Step& step, std::deque<Step>& inverseStack)
{
    Step inverse;
    inverse.curCol = m_grid.currentCol();
    inverse.curRow = m_grid.currentRow();
    m_replaying = true;
    m_target = &inverse;
    // Inside an update bracket: restoring cells must not start the recalculation again;
    // the recorded step already holds what the recalculation wrote.
    m_grid.beginUpdate();
    // Reverse order matters: if a step inserted rows and then set a cell in them, the cell is
    // restored before the rows are deleted.
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
        if (auto* c = std::get_if<CellBefore>(&*it)) {
            // setText records the cell whole for the inverse step; then every field goes back.
            m_grid.setText(c->col, c->row, c->before.text);
            // Writing through mutableCell is not reported, so style, type and font come back
            // without a second record.
            if (GridCell* cell = m_grid.mutableCell(c->col, c->row))
                *cell = c->before;
        } else if (auto* e = std::get_if<ExtraBefore>(&*it)) {
            m_grid.setCellExtra(e->col, e->row, e->before.get());
        } else if (auto* col = std::get_if<ColumnBefore>(&*it)) {
            m_grid.setColWidth(col->col, col->width);
            m_grid.setColVisible(col->col, col->visible);
        } else if (auto* ins = std::get_if<RowsInserted>(&*it)) {
            m_grid.deleteRows(ins->at, ins->count);
        } else if (auto* rem = std::get_if<RowsRemoved>(&*it)) {
            // The inverse step gets RowsInserted here, and the rows are then copied back whole,
            // extras included.
            m_grid.insertRows(rem->at, int(rem->rows.size()));
            for (size_t i = 0; i < rem->rows.size(); ++i)
                m_grid.mutableRow(rem->at + int(i)) = rem->rows[i];
        }
    }
    m_grid.endUpdate();
    m_replaying = false;
    m_target = nullptr;
    m_restoringCell = true;
    // Undo may have removed rows, so the row is clamped to the last one that still exists.
    m_grid.setCurrentCell(step.curCol, std::min(step.curRow, m_grid.rowCount() - 1));
    m_restoringCell = false;
    push(inverseStack, std::move(inverse));
}

void GridHistory::undo()
{
    // Refused while an action is open, so the open step cannot end up holding the replay's own
    // changes.
    if (m_undo.empty() || m_depth > 0)
        return;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    replay(step, m_redo);
}

void GridHistory::redo()
{
    if (m_redo.empty() || m_depth > 0)
        return;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    replay(step, m_undo);
}

} // namespace grid
