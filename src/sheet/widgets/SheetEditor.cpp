/*
 * Carries out the sheet's editing commands on the grid. Each grid change goes through action(), so
 * one command is one undo step in GridHistory. While the view's cell editor is open, the clipboard
 * and insertion commands act on that line edit instead of the grid. Row commands close the editor
 * first: inserts pass true, while undo, redo, delete and clear pass false. Formatting commands
 * apply to the selection, or to the current cell when nothing is selected, and never touch row 0
 * or column 0.
 */
#include "sheet/widgets/SheetEditor.h"

#include "platform/grid/GridHistory.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "sheet/SheetEditing.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <cmath>

SheetEditor::SheetEditor(grid::DataGrid& grid, GridView& view, grid::GridHistory& history, TSheetCalc& calc)
    : m_grid(grid)
    , m_view(view)
    , m_history(history)
    , m_calc(calc)
{
}

template <typename F>
void SheetEditor::action(F&& f)
{
    // Everything f changes between these two calls becomes a single history step.
    m_history.beginAction();
    f();
    m_history.endAction();
}

void SheetEditor::undo()
{
    // The cell editor is closed before the history moves, so it doesn't stay open over a cell
    // whose text the undo replaces.
    m_view.closeEditor(false);
    m_history.undo();
}

void SheetEditor::redo()
{
    m_view.closeEditor(false);
    m_history.redo();
}

QString SheetEditor::selectionAsText() const
{
    // Without a selection the current cell alone is copied; with several ranges only the first is
    // copied.
    grid::GridRange r{m_grid.currentCol(), m_grid.currentRow(), m_grid.currentCol(), m_grid.currentRow()};
    if (!m_grid.selection().isEmpty())
        r = m_grid.selection().first();
    std::vector<QStringList> rows;
    for (int row = r.top; row <= r.bottom; ++row) {
        QStringList fields;
        for (int col = r.left; col <= r.right; ++col)
            fields.append(m_grid.text(col, row));
        rows.push_back(fields);
    }
    // Cells within a row are tab-separated.
    return sheetedit::toTsv(rows);
}

void SheetEditor::copy()
{
    if (QLineEdit* e = m_view.isEditing() ? m_view.cellEditor() : nullptr) {
        e->copy();
        return;
    }
    QApplication::clipboard()->setText(selectionAsText());
}

void SheetEditor::cut()
{
    if (QLineEdit* e = m_view.isEditing() ? m_view.cellEditor() : nullptr) {
        e->cut();
        return;
    }
    // The copy itself is outside the history; only the clearing is an undo step.
    copy();
    action([&] { sheetedit::clearSelection(m_grid, m_calc); });
}

void SheetEditor::paste()
{
    if (QLineEdit* e = m_view.isEditing() ? m_view.cellEditor() : nullptr) {
        e->paste();
        return;
    }
    pasteText(QApplication::clipboard()->text());
}

void SheetEditor::pasteText(const QString& text)
{
    const std::vector<QStringList> rows = sheetedit::fromTsv(text);
    // Text that gives no rows changes nothing and records no empty step.
    if (rows.empty())
        return;
    int left = m_grid.currentCol();
    int top = m_grid.currentRow();
    if (!m_grid.selection().isEmpty()) {
        left = m_grid.selection().first().left;
        top = m_grid.selection().first().top;
    }
    // Row 0 and column 0 are never pasted into. For example, a current cell at column 0, row 5
    // pastes from column 1, row 5.
    left = std::max(left, 1);
    top = std::max(top, 1);
    action([&] {
        // Rows are appended so the block fits. For example, with top 8, three rows and rowCount
        // 10, needed is 11, so one row is inserted at 10. Columns past colCount are dropped, and
        // non-editable cells are skipped.
        const int needed = top + int(rows.size());
        if (needed > m_grid.rowCount())
            m_grid.insertRows(m_grid.rowCount(), needed - m_grid.rowCount());
        // Each cell is an ordinary change, so every pasted formula is computed.
        for (size_t i = 0; i < rows.size(); ++i)
            for (qsizetype j = 0; j < rows[i].size() && left + j < m_grid.colCount(); ++j)
                if (sheetCellEditable(left + int(j), top + int(i)))
                    m_grid.setText(left + int(j), top + int(i), rows[i][j]);
    });
}

void SheetEditor::insertRow()
{
    m_view.closeEditor(true);
    action([&] { sheetedit::insertRows(m_grid); });
}

void SheetEditor::addRow()
{
    m_view.closeEditor(true);
    action([&] { sheetedit::addRow(m_grid); });
}

void SheetEditor::deleteRows()
{
    m_view.closeEditor(false);
    action([&] { sheetedit::deleteRows(m_grid, m_calc); });
}

void SheetEditor::clear()
{
    m_view.closeEditor(false);
    action([&] { sheetedit::clearSelection(m_grid, m_calc); });
}

void SheetEditor::insertMarkerRows(const QString& marker)
{
    // The marker goes into whichever row is current once insertRows has run.
    m_view.closeEditor(true);
    action([&] {
        sheetedit::insertRows(m_grid);
        // An ordinary change: the row gets its type text and colour from the sheet rules.
        m_grid.setText(scPartNo, m_grid.currentRow(), marker);
    });
}

void SheetEditor::InsertIntoCell(const QString& text, bool caretBetween)
{
    if (QLineEdit* e = m_view.isEditing() ? m_view.cellEditor() : nullptr) {
        // Straight into the editor: the user's clipboard is none of our business.
        e->insert(text);
        // Moves the caret back one character; for "()" it lands between the parentheses.
        if (caretBetween)
            e->cursorBackward(false, 1);
        return;
    }
    const int col = m_grid.currentCol();
    const int row = m_grid.currentRow();
    // A cell that isn't editable is left unchanged and no history step is recorded.
    if (!sheetCellEditable(col, row))
        return;
    action([&] { m_grid.setText(col, row, text); });
    // The editor opens on the new text so the user can go on typing.
    if (caretBetween)
        m_view.editCurrentCell();
}

void SheetEditor::WrapCellText(const QString& prefix, const QString& suffix)
{
    if (QLineEdit* e = m_view.isEditing() ? m_view.cellEditor() : nullptr) {
        // Wraps the selected text; with no selection, prefix and suffix are inserted together at
        // the caret.
        e->insert(prefix + e->selectedText() + suffix);
        return;
    }
    const int col = m_grid.currentCol();
    const int row = m_grid.currentRow();
    if (!sheetCellEditable(col, row))
        return;
    action([&] { m_grid.setText(col, row, prefix + m_grid.text(col, row) + suffix); });
    m_view.editCurrentCell();
}

QList<grid::GridRange> SheetEditor::selectedRanges() const
{
    QList<grid::GridRange> ranges = m_grid.selection();
    // The same single-cell fallback as for copying.
    if (ranges.isEmpty())
        ranges.append({m_grid.currentCol(), m_grid.currentRow(), m_grid.currentCol(), m_grid.currentRow()});
    return ranges;
}

void SheetEditor::setFontOver(const QList<grid::GridRange>& ranges, const std::function<void(grid::GridFont&)>& change)
{
    action([&] {
        // beginUpdate and endUpdate enclose all the cell changes, inside the one history step.
        m_grid.beginUpdate();
        // Ranges are clamped to rows and columns 1 through count minus 1, so the header row and
        // column and anything outside the grid are skipped.
        for (const grid::GridRange& r : ranges)
            for (int row = std::max(r.top, 1); row <= std::min(r.bottom, m_grid.rowCount() - 1); ++row)
                for (int col = std::max(r.left, 1); col <= std::min(r.right, m_grid.colCount() - 1); ++col) {
                    grid::GridFont f = m_grid.cellFont(col, row);
                    change(f);
                    m_grid.setCellFont(col, row, f);
                }
        m_grid.endUpdate();
    });
}

int SheetEditor::fontPoints(const grid::GridFont& f)
{
    // A negative height is pixels at 96 per inch, converted to points: -16 gives 16*72/96 = 12. A
    // positive height is returned unchanged.
    return f.height < 0 ? int(std::lround(-f.height * 72.0 / 96.0)) : f.height;
}

void SheetEditor::setFontName(const QString& name)
{
    setFontOver(selectedRanges(), [&](grid::GridFont& f) { f.name = name; });
}

void SheetEditor::setFontSize(int points)
{
    // The inverse of fontPoints: 12 points gives -16, and 9 points gives -12.
    const qint32 height = -qint32(std::lround(points * 96.0 / 72.0));
    setFontOver(selectedRanges(), [&](grid::GridFont& f) { f.height = height; });
}

void SheetEditor::ApplyFontStyle(quint16 styleBits)
{
    // Only the bold, italic and underline bits are replaced; any other bits in the cell's font are
    // kept.
    const quint16 mask = grid::fsBold | grid::fsItalic | grid::fsUnderline;
    // Only the first selected range is restyled.
    setFontOver({selectedRanges().first()},
                [&](grid::GridFont& f) { f.styleBits = quint16((f.styleBits & ~mask) | (styleBits & mask)); });
}

void SheetEditor::setStyleOverSelection(const std::function<void(grid::GridStyle&)>& change)
{
    const QList<grid::GridRange> ranges = selectedRanges();
    action([&] {
        m_grid.beginUpdate();
        for (const grid::GridRange& r : ranges)
            for (int row = std::max(r.top, 1); row <= std::min(r.bottom, m_grid.rowCount() - 1); ++row)
                for (int col = std::max(r.left, 1); col <= std::min(r.right, m_grid.colCount() - 1); ++col) {
                    grid::GridStyle s = m_grid.style(m_grid.cellStyle(col, row));
                    change(s);
                    // The cell is given the index addStyle returns for the changed copy. The style
                    // entry it pointed at is left untouched, so other cells using it keep their
                    // look.
                    m_grid.setCellStyle(col, row, m_grid.addStyle(s));
                }
        m_grid.endUpdate();
    });
}

void SheetEditor::setAlignment(grid::HAlign align)
{
    setStyleOverSelection([align](grid::GridStyle& s) { s.hAlign = align; });
}

void SheetEditor::setBackground(grid::Color color)
{
    setStyleOverSelection([color](grid::GridStyle& s) { s.background = color; });
}

void SheetEditor::setFontColor(grid::Color color)
{
    setStyleOverSelection([color](grid::GridStyle& s) { s.fontColor = color; });
}
