/*
 * Holds the fixed description of the 21 take-off columns, applies it to a grid, and classifies
 * each row by the marker texts in its quota-number and part-number cells. applySheetLayout writes
 * the titles into row 0 and sets one fixed row and one fixed column. setupNewSheet loads the
 * template, sizes the grid and then calls applySheetLayout, so the layout overrides what the
 * template set for those columns. The row tests also decide the row colours in sheetCellColor.
 */
#include "sheet/SheetLayout.h"

#include "docfile/GridStream.h"
#include "platform/AppOptions.h"

using grid::HAlign;

namespace {

// One entry per TSheetCol value, in enum order, so a column index is also the array index. The
// three bookkeeping columns have width 0 and are hidden.
const TSheetColumnInfo kColumns[kSheetColCount] = {
    {u"序号", 35, HAlign::General, true, false},
    {u"定额编号", 55, HAlign::Center, true, false},
    {u"构件名称", 120, HAlign::Left, true, true},
    {u"零件编号", 55, HAlign::Center, true, false},
    {u"类型", 70, HAlign::Center, true, false},
    {u"规格", 70, HAlign::Center, true, false},
    {u"牌号", 50, HAlign::Center, true, false},
    {u"长度m(面积m2)计算公式", 180, HAlign::Left, true, true},
    {u"数量", 65, HAlign::Right, true, false},
    {u"个数计算式", 80, HAlign::Center, true, true},
    {u"个数值", 60, HAlign::Right, false, false},
    {u"单重", 65, HAlign::Right, true, false},
    {u"单重(单位)", 70, HAlign::Center, true, false},
    {u"总重量(Kg)", 80, HAlign::Right, true, false},
    {u"表面积(m2)", 70, HAlign::Right, true, false},
    {u"总面积(m2)", 80, HAlign::Right, true, false},
    {u"变量", 50, HAlign::Center, true, false},
    {u"备注", 80, HAlign::Left, true, false},
    {u"ID", 0, HAlign::General, false, false},
    {u"SID", 0, HAlign::General, false, false},
    {u"构件数", 0, HAlign::General, false, false},
};

} // namespace

const TSheetColumnInfo& sheetColumn(int col)
{
    // The index is not checked, so callers keep col within 0..20.
    return kColumns[col];
}

bool isChapter(const grid::DataGrid& g, int row)
{
    return g.text(scQuotaNo, row) == kChapterMarker;
}

bool isMember(const grid::DataGrid& g, int row)
{
    return g.text(scPartNo, row) == kMemberMarker;
}

bool isSummary(const grid::DataGrid& g, int row)
{
    return g.text(scPartNo, row) == kSummaryMarker;
}

// For example, a row with "#" in the quota number and "**" in the part number is a summary, not a
// chapter.
TRowKind rowKind(const grid::DataGrid& g, int row)
{
    if (isMember(g, row))
        return rkMember;
    if (isSummary(g, row))
        return rkSummary;
    if (isChapter(g, row))
        return rkChapter;
    return rkItem;
}

void applySheetLayout(grid::DataGrid& g)
{
    g.beginUpdate();
    if (g.colCount() < kSheetColCount)
        g.setColCount(kSheetColCount);
    if (g.rowCount() < 1)
        g.setRowCount(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c = 0; c < kSheetColCount; ++c) {
        const TSheetColumnInfo& info = kColumns[c];
        g.setText(c, 0, QString::fromUtf16(info.title));
        // A width of 0 falls back to the grid's default width.
        g.setColWidth(c, info.width > 0 ? info.width : g.defaultColWidth());
        g.setColAlign(c, info.align);
        g.setColVisible(c, info.visible);
        g.setColWordWrap(c, info.wrap);
    }
    g.endUpdate();
}

void setupNewSheet(grid::DataGrid& g)
{
    g.beginUpdate();
    docfile::loadSheetTemplate(g);
    g.setColCount(kSheetColCount);
    g.setRowCount(kNewSheetRows);
    applySheetLayout(g);
    g.endUpdate();
}

// Each later test overwrites the earlier one. A chapter marker on a member or summary row
// therefore loses to the member or summary colour. Row 0 and column 0 always fall through to the
// cell's own colour.
grid::Color sheetCellColor(const grid::DataGrid& g, int col, int row, const TAppOptions& options)
{
    if (col >= 1 && row >= 1) {
        grid::Color color = 0;
        bool rowColored = false;
        if (isChapter(g, row)) {
            color = kChapterColor;
            rowColored = true;
        }
        if (isMember(g, row)) {
            color = options.Variable;
            rowColored = true;
        }
        if (isSummary(g, row)) {
            color = options.Sum;
            rowColored = true;
        }
        if (rowColored)
            return color;
    }
    return g.cellColor(col, row);
}

bool sheetCellEditable(int col, int /*row*/)
{
    return col != scQuantity;
}
