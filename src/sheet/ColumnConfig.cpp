#include "sheet/ColumnConfig.h"

#include "platform/grid/GridHistory.h"
#include "sheet/SheetLayout.h"

namespace columnconfig {

QList<OfferedColumn> offeredColumns(const grid::DataGrid& g)
{
    QList<OfferedColumn> out;
    for (int c = 1; c <= g.colCount() - 4; ++c)
        out.append({c, g.text(c, 0), g.colVisible(c) && g.colWidth(c) > 0});
    return out;
}

void setColumnsShown(grid::DataGrid& g, grid::GridHistory& history, const QList<bool>& shown)
{
    history.beginAction();
    g.beginUpdate();
    for (int i = 0; i < shown.size() && i + 1 <= g.colCount() - 4; ++i) {
        const int c = i + 1;
        // A column of no width would stay out of sight however it is ticked: it gets the
        // width the sheet gives it.
        if (shown[i] && g.colWidth(c) <= 0) {
            const int width = c < kSheetColCount ? sheetColumn(c).width : 0;
            g.setColWidth(c, width > 0 ? width : g.defaultColWidth());
        }
        g.setColVisible(c, shown[i]);
    }
    g.endUpdate();
    history.endAction();
}

QString enteredTitle(const QString& dialogText)
{
    QString t = dialogText;
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    else if (t.endsWith(u'\n'))
        t.chop(1);
    // A heading of several lines keeps its breaks, as plain line feeds.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

bool setColumnTitle(grid::DataGrid& g, grid::GridHistory& history, int col, const QString& title)
{
    if (title.trimmed().isEmpty() || col < 0 || col >= g.colCount() || g.text(col, 0) == title)
        return false;
    history.beginAction();
    g.setText(col, 0, title);
    history.endAction();
    return true;
}

} // namespace columnconfig
