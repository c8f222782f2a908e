#pragma once

#include "platform/grid/GridTypes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace grid {

// Attributes a cell rarely has. Kept out of line (in its row) so that an ordinary cell stays small.
struct CellExtra {
    QString note;
    QString hint;
    QString postil;
    QString name;
    QString bindFieldName;
    int pictureIndex = -1;          // index into the grid's picture list; -1 none

    // Values other than plain text. The cell's text is their display text.
    long double number = 0;         // Number, Integer, Boolean (0 or 1), a formula's number or boolean result
    QString formula;                // Formula cells: the formula text
    FormulaResultType resultType = FormulaResultType::None;

    // Editor items of check-box, radio-box and combo-box cells.
    QString checkCaption;
    QString checkGroup;             // check boxes of one group name behave as one group
    QStringList items;
    int itemColumns = 1;            // radio boxes: items laid out in this many columns
    int comboSelected = -1;         // combo boxes: selected item, -1 none
    quint16 comboSetting = 0;       // carried unchanged

    bool isEmpty() const
    {
        return note.isEmpty() && hint.isEmpty() && postil.isEmpty() && name.isEmpty() && bindFieldName.isEmpty()
            && pictureIndex < 0 && number == 0 && formula.isEmpty() && resultType == FormulaResultType::None
            && checkCaption.isEmpty() && checkGroup.isEmpty() && items.isEmpty() && itemColumns == 1
            && comboSelected < 0 && comboSetting == 0;
    }
    bool operator==(const CellExtra&) const = default;
};

// One cell in a row vector: 32 bytes, because a big sheet holds millions of them.
struct GridCell {
    QString text;                   // the text, or the display text of another value
    quint32 style = 0;              // index into the style table; 0 = the grid's default style
    CellValueType type = CellValueType::Text;
    CellType cellType = CellType::Default;  // Default: the column's editor kind
    quint16 font = 0;               // 0 = the grid's font, else 1 + index into the font table

    bool isBlank() const
    {
        return text.isEmpty() && style == 0 && type == CellValueType::Text && cellType == CellType::Default && font == 0;
    }
    bool operator==(const GridCell&) const = default;
};

static_assert(sizeof(GridCell) <= 32, "a sheet of 100k rows holds millions of cells");

struct GridRow {
    std::vector<GridCell> cells;    // sized to the last used column + 1
    QMap<int, CellExtra> extras;    // by column; rare attributes of this row's cells
    int height = -1;                // pixels; -1 = the grid's default row height
    bool hidden = false;            // row flags bit 2
    bool customHeight = false;      // row flags bit 0
    quint16 otherFlags = 0;         // the row flags' other bits, kept for the document as they came
    quint32 style = 0;
    qint32 outlineLevel = 0;        // negative: no level

    quint16 flags() const { return quint16((otherFlags & ~kKnownFlags) | (customHeight ? 1 : 0) | (hidden ? 4 : 0)); }
    void setFlags(quint16 f)
    {
        customHeight = f & 1;
        hidden = f & 4;
        otherFlags = quint16(f & ~kKnownFlags);
    }
    static constexpr quint16 kKnownFlags = 0x0005;
};

struct GridColumn {
    int width = 73;                 // pixels
    bool visible = true;
    quint32 style = 0;              // alignment and word wrap live in the style
    quint16 font = 0;               // as GridCell::font
    CellType cellType = CellType::Default;  // editor kind of the column's cells
    QString name;
    QString note;
    QString formula;
    QString bindFieldName;
};

// What a cell holds, taken out or put in as a whole.
struct CellValue {
    CellValueType type = CellValueType::Text;
    QString text;                   // Text: the text; Formula with a text result: the result
    long double number = 0;         // Number, Integer, Boolean; a formula's number or boolean result
    QString formula;
    FormulaResultType resultType = FormulaResultType::None;

    bool operator==(const CellValue&) const = default;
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
    // A cell's attached texts or editor items (its CellExtra) are about to change through
    // mutableCellExtra() or setCellExtra(); `before` is null when it had none.
    virtual void extraChanging(int col, int row, const CellExtra* before) { Q_UNUSED(col) Q_UNUSED(row) Q_UNUSED(before) }
    // A column is about to be shown, hidden or resized; `before` is the column as it is.
    virtual void columnChanging(int col, const GridColumn& before) { Q_UNUSED(col) Q_UNUSED(before) }
    // Any other change (column count, row sizes, row count by setRowCount/reset): the recorder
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
    int rowCount() const { return m_rowCount; }
    int colCount() const { return m_colCount; }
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

    // Values of every kind. setCellValue raises the value-changed event like setText.
    CellValue cellValue(int col, int row) const;
    void setCellValue(int col, int row, const CellValue& value);
    // Clears the value (not style, font or attached texts); no event.
    void clearValue(int col, int row);

    // The cell's editor kind: its own, or its column's when it has none.
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);
    GridFont cellFont(int col, int row) const;
    void setCellFont(int col, int row, const GridFont& f);
    Color cellFontColor(int col, int row) const { return style(cellStyle(col, row)).fontColor; }

    // Attached texts, picture index and editor items; null when the cell has none.
    const CellExtra* cellExtra(int col, int row) const;
    CellExtra* mutableCellExtra(int col, int row);  // creates cell and extra; null outside the grid
    void setCellExtra(int col, int row, const CellExtra* extra);  // null removes it

    // Merged ranges, in the order they were merged.
    const QList<GridRange>& mergedRanges() const { return m_merges; }
    void mergeCells(const GridRange& range);
    void clearMerges() { m_merges.clear(); }

    const QString& sheetNote() const { return m_sheetNote; }
    void setSheetNote(const QString& note) { m_sheetNote = note; }

    const PrintSetup& printSetup() const { return m_print; }
    PrintSetup& mutablePrintSetup() { return m_print; }

    // Frozen rows and columns; by default the fixed ones.
    int viewLockRow() const { return m_viewLockRow < 0 ? m_fixedRows : m_viewLockRow; }
    int viewLockCol() const { return m_viewLockCol < 0 ? m_fixedCols : m_viewLockCol; }
    void setViewLock(int row, int col) { m_viewLockRow = row; m_viewLockCol = col; }

    std::vector<GridPicture>& pictures() { return m_pictures; }
    const std::vector<GridPicture>& pictures() const { return m_pictures; }
    std::vector<GridShape>& shapes() { return m_shapes; }
    const std::vector<GridShape>& shapes() const { return m_shapes; }

    // Rows and columns ----------------------------------------------------------
    // Rows past the last one that holds anything are not stored: a sheet of a million empty
    // rows costs nothing until its rows are used. row() gives such a row as an empty one.
    const GridRow& row(int r) const { return size_t(r) < m_rows.size() ? m_rows[size_t(r)] : emptyRow(); }
    GridRow& mutableRow(int r)
    {
        if (size_t(r) >= m_rows.size())
            storeRowsUpTo(r);
        return m_rows[size_t(r)];
    }
    // Rows from this one on are empty and not stored.
    int storedRowCount() const { return int(m_rows.size()); }
    // Columns are stored the same way: past the last one changed they are plain columns of
    // the default width they were added with.
    const GridColumn& column(int c) const { return size_t(c) < m_cols.size() ? m_cols[size_t(c)] : m_blankColumn; }
    GridColumn& mutableColumn(int c)
    {
        if (size_t(c) >= m_cols.size())
            storeColsUpTo(c);
        return m_cols[size_t(c)];
    }
    int storedColCount() const { return int(m_cols.size()); }

    int colWidth(int c) const { return column(c).width; }
    void setColWidth(int c, int width);
    bool colVisible(int c) const { return column(c).visible; }
    void setColVisible(int c, bool visible);
    HAlign colAlign(int c) const { return style(column(c).style).hAlign; }
    void setColAlign(int c, HAlign align);
    bool colWordWrap(int c) const { return style(column(c).style).options & coWrapText; }
    void setColWordWrap(int c, bool wrap);
    void setColStyle(int c, quint32 style);
    GridFont colFont(int c) const { return fontRef(column(c).font); }
    void setColFont(int c, const GridFont& f);
    CellType colCellType(int c) const { return column(c).cellType; }
    void setColCellType(int c, CellType type);

    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int h) { m_defaultRowHeight = h; }
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int w);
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
    // Replaces the grid's default style (index 0), which every cell without a style of its own shows.
    void setDefaultStyle(const GridStyle& s);
    const std::vector<GridFont>& fonts() const { return m_fonts; }
    quint32 addFont(const GridFont& f);    // finds or appends
    // A cell's or column's font reference (0 = the grid font) resolved, and the reverse.
    GridFont fontRef(quint16 ref) const;
    quint16 fontRefOf(const GridFont& f);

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
    // Clears the values of the cells outside the fixed rows and columns; styles stay. No events.
    void clearValues();
    // After a bulk load that wrote cells directly: every cache over the grid must rebuild.
    void markContentsReplaced();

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
    static const GridRow& emptyRow();
    void storeRowsUpTo(int r);
    void storeColsUpTo(int c);
    void forgetValueDetails(int col, int row);
    GridCell* touch(int col, int row);
    void recordCell(int col, int row);
    void notifyCell(int col, int row);
    void notifyLayout();

    std::vector<GridRow> m_rows;    // rows 0 .. size - 1; the rest up to m_rowCount are empty
    int m_rowCount = 0;
    std::vector<GridColumn> m_cols;  // columns 0 .. size - 1; the rest up to m_colCount are m_blankColumn
    int m_colCount = 0;
    GridColumn m_blankColumn;
    std::vector<GridStyle> m_styles;
    QHash<GridStyle, quint32> m_styleIndex;
    std::vector<GridFont> m_fonts;
    GridFont m_font;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultRowHeight = 19;
    int m_defaultColWidth = 73;
    bool m_autoRowHeight = true;
    int m_curCol = 1;
    int m_curRow = 1;
    QList<GridRange> m_selection;
    int m_updateDepth = 0;
    bool m_inValueChanged = false;
    bool m_layoutDirty = false;
    GridChangeRecorder* m_recorder = nullptr;
    QList<GridRange> m_merges;
    QString m_sheetNote;
    PrintSetup m_print;
    int m_viewLockRow = -1;
    int m_viewLockCol = -1;
    std::vector<GridPicture> m_pictures;
    std::vector<GridShape> m_shapes;
    std::vector<quint64> m_colRev;
    quint64 m_structRev = 0;
};

} // namespace grid
