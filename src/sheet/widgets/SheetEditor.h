#pragma once

#include "platform/grid/GridTypes.h"

#include <QString>

#include <functional>

class GridView;
class TSheetCalc;
namespace grid {
class DataGrid;
class GridHistory;
}

// The editing commands of a sheet window: clipboard, rows, clear, markers, text
// insertion into the cell being edited, and cell formats. Every command is one undo step.
class SheetEditor {
public:
    SheetEditor(grid::DataGrid& grid, GridView& view, grid::GridHistory& history, TSheetCalc& calc);

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void insertRow();
    void addRow();
    void deleteRows();   // after the caller's question
    void clear();
    void insertMarkerRows(const QString& marker);

    // Symbol toolbar and F5: at the editor's caret, or replacing the cell's text.
    void InsertIntoCell(const QString& text, bool caretBetween);
    // F6 and F8: around the editor's selection, or around the cell's text.
    void WrapCellText(const QString& prefix, const QString& suffix);

    // Cell formats over the selection.
    void setAlignment(grid::HAlign align);
    void setBackground(grid::Color color);
    void setFontColor(grid::Color color);
    void setFontName(const QString& name);
    void setFontSize(int points);
    // The first range's cells get exactly this combination of bold, italic and underline.
    void ApplyFontStyle(quint16 styleBits);

    static int fontPoints(const grid::GridFont& f);

    QString selectionAsText() const;
    void pasteText(const QString& text);

private:
    template <typename F>
    void action(F&& f);
    void setStyleOverSelection(const std::function<void(grid::GridStyle&)>& change);
    void setFontOver(const QList<grid::GridRange>& ranges, const std::function<void(grid::GridFont&)>& change);
    QList<grid::GridRange> selectedRanges() const;

    grid::DataGrid& m_grid;
    GridView& m_view;
    grid::GridHistory& m_history;
    TSheetCalc& m_calc;
};
