#pragma once

#include "platform/grid/GridTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace grid {

// Attributes a cell rarely has. Kept out of line so that an ordinary cell stays small.
struct CellExtra {
    QString note;
    QString hint;
    QString postil;
    QString name;
    QString bindFieldName;

    bool isEmpty() const
    {
        return note.isEmpty() && hint.isEmpty() && postil.isEmpty() && name.isEmpty() && bindFieldName.isEmpty();
    }
};

struct GridCell {
    QString text;
    quint32 style = 0;              // index into the style table; 0 = default
    std::unique_ptr<CellExtra> extra;

    GridCell() = default;
    GridCell(const GridCell& o)
        : text(o.text)
        , style(o.style)
        , extra(o.extra ? std::make_unique<CellExtra>(*o.extra) : nullptr)
    {
    }
    GridCell(GridCell&&) noexcept = default;
    GridCell& operator=(const GridCell& o)
    {
        if (this != &o) {
            text = o.text;
            style = o.style;
            extra = o.extra ? std::make_unique<CellExtra>(*o.extra) : nullptr;
        }
        return *this;
    }
    GridCell& operator=(GridCell&&) noexcept = default;

    bool isBlank() const { return text.isEmpty() && style == 0 && !extra; }
};

struct GridRow {
    std::vector<GridCell> cells;    // sized to the last used column + 1
    int height = -1;                // pixels; -1 = the grid's default row height
    bool hidden = false;
    bool customHeight = false;
    quint32 style = 0;
    quint8 outlineLevel = 0;
};

struct GridColumn {
    int width = 64;                 // pixels
    bool visible = true;
    HAlign align = HAlign::General;
    bool wordWrap = false;
    quint32 style = 0;
    QString name;
    QString note;
    QString formula;
    QString bindFieldName;
};

// Told about every change before it is made, so an undo history can record the old
// state. Calls arrive for changes inside update brackets and event handlers too.
class GridChangeRecorder {
public:
    virtual ~GridChangeRecorder() = default;
    // A cell is about to change; `before` is its current content (a blank cell when none).
    virtual void cellChanging(int col, int row, const GridCell& before) = 0;
    // Rows [at, at + count) are about to be removed; `removed` are their contents.
    virtual void rowsRemoving(int at, const std::vector<GridRow>& removed) = 0;
    // `count` empty rows are about to be inserted at `at`.
    virtual void rowsInserting(int at, int count) = 0;
    // Any other change (columns, sizes, row count by setRowCount/reset): the recorder
    // may snapshot the whole grid, or give up on undoing past this point.
    virtual void structureChanging() = 0;
};

// The spreadsheet grid model: a plain, sparse table of cell texts with styles.
// Coordinates are always (column, row), both 0-based; row 0 and column 0 are the
// fixed title row and number column.
//
// The value-changed event follows one rule the sheet depends on: it is raised when
// the text of a data cell (not in the fixed row or column) is set by the user or by
// code, but not inside a beginUpdate()/endUpdate() bracket and not for changes made
// while the event itself is being handled. Recalculation therefore never recurses.
class DataGrid : public QObject {
    Q_OBJECT
public:
    explicit DataGrid(QObject* parent = nullptr);
    ~DataGrid() override;

    // Dimensions ------------------------------------------------------------
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return int(m_cols.size()); }
    void setRowCount(int rows);
    void setColCount(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n) { m_fixedRows = n; }
    void setFixedCols(int n) { m_fixedCols = n; }

    void insertRows(int at, int count = 1);
    void deleteRows(int at, int count = 1);
    void insertCols(int at, int count = 1);
    void deleteCols(int at, int count = 1);

    // Cells -----------------------------------------------------------------
    // Reading outside the grid gives an empty text; writing outside is ignored.
    const QString& text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    bool isValid(int col, int row) const { return col >= 0 && row >= 0 && col < colCount() && row < rowCount(); }

    quint32 cellStyle(int col, int row) const;
    void setCellStyle(int col, int row, quint32 style);
    Color cellColor(int col, int row) const;
    void setCellColor(int col, int row, Color color);

    const GridCell* cell(int col, int row) const;  // null when never stored
    GridCell* mutableCell(int col, int row);       // creates the cell; null outside the grid

    // Rows and columns ----------------------------------------------------------
    const GridRow& row(int r) const { return m_rows[size_t(r)]; }
    GridRow& mutableRow(int r) { return m_rows[size_t(r)]; }
    const GridColumn& column(int c) const { return m_cols[size_t(c)]; }
    GridColumn& mutableColumn(int c) { return m_cols[size_t(c)]; }

    int colWidth(int c) const { return m_cols[size_t(c)].width; }
    void setColWidth(int c, int width);
    bool colVisible(int c) const { return m_cols[size_t(c)].visible; }
    void setColVisible(int c, bool visible);
    HAlign colAlign(int c) const { return m_cols[size_t(c)].align; }
    void setColAlign(int c, HAlign align);
    bool colWordWrap(int c) const { return m_cols[size_t(c)].wordWrap; }
    void setColWordWrap(int c, bool wrap);

    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int h) { m_defaultRowHeight = h; }
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int w) { m_defaultColWidth = w; }
    int rowHeight(int r) const;
    void setRowHeight(int r, int height);
    bool autoRowHeight() const { return m_autoRowHeight; }
    void setAutoRowHeight(bool on) { m_autoRowHeight = on; }

    // Fonts and styles ------------------------------------------------------------
    const GridFont& font() const { return m_font; }
    void setFont(const GridFont& f) { m_font = f; }
    const std::vector<GridStyle>& styles() const { return m_styles; }
    const GridStyle& style(quint32 index) const;
    quint32 addStyle(const GridStyle& s);  // finds or appends; index 0 is the default style
    const std::vector<GridFont>& fonts() const { return m_fonts; }
    quint32 addFont(const GridFont& f);    // finds or appends

    // Current cell and selection ----------------------------------------------------
    int currentCol() const { return m_curCol; }
    int currentRow() const { return m_curRow; }
    void setCurrentCell(int col, int row);
    const QList<GridRange>& selection() const { return m_selection; }
    void setSelection(const QList<GridRange>& ranges);

    // Update brackets ---------------------------------------------------------------
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // One recorder at a time (the undo history); null to stop recording.
    void setChangeRecorder(GridChangeRecorder* recorder) { m_recorder = recorder; }
    GridChangeRecorder* changeRecorder() const { return m_recorder; }

    // Revision counters for caches built over the grid (variable and member indexes):
    // a column's revision changes whenever a text in it is set, the structure revision
    // whenever rows or columns are inserted, deleted or the grid is reset.
    quint64 columnRevision(int col) const { return col >= 0 && col < colCount() ? m_colRev[size_t(col)] : 0; }
    quint64 structureRevision() const { return m_structRev; }

    // Clears everything back to an empty grid of the given size (no events).
    void reset(int cols, int rows);

Q_SIGNALS:
    // The sheet's recalculation hook; see the class comment for when it is raised.
    void cellValueChanged(int col, int row);
    // For views: a cell's text or look changed (not raised inside update brackets).
    void cellChanged(int col, int row);
    // For views: rows, columns or many cells changed; re-read everything.
    void layoutChanged();
    void currentCellChanged(int col, int row);
    void selectionChanged();

private:
    GridCell* touch(int col, int row);
    void notifyCell(int col, int row);
    void notifyLayout();

    std::vector<GridRow> m_rows;
    std::vector<GridColumn> m_cols;
    std::vector<GridStyle> m_styles;
    QHash<GridStyle, quint32> m_styleIndex;
    std::vector<GridFont> m_fonts;
    GridFont m_font;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultRowHeight = 19;
    int m_defaultColWidth = 64;
    bool m_autoRowHeight = true;
    int m_curCol = 1;
    int m_curRow = 1;
    QList<GridRange> m_selection;
    int m_updateDepth = 0;
    bool m_inValueChanged = false;
    bool m_layoutDirty = false;
    GridChangeRecorder* m_recorder = nullptr;
    std::vector<quint64> m_colRev;
    quint64 m_structRev = 0;
};

} // namespace grid
