// 更改列标题 of the sheet's context menu: the heading of the current column.

#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/InputTextDialog.h"
#include "sheet/ColumnConfig.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QMainWindow>

namespace {

void dxBarSetColNameClick(TFrmChild* sheet, QWidget* parent)
{
    // Closing the editor first means the heading read below holds whatever is still being typed in
    // the grid.
    sheet->view()->closeEditor(true);
    grid::DataGrid& g = sheet->EGrid();
    const int col = g.currentCol();
    // Row 0 holds the column headings; the dialog starts from the current one, and a false return
    // leaves it unchanged.
    QString text = g.text(col, 0);
    if (!InputTextDialog(QStringLiteral("设置列标题"), QStringLiteral("请输入新的列标题:"), text, parent))
        return;
    columnconfig::setColumnTitle(g, sheet->history(), col, columnconfig::enteredTitle(text));
}

VARNEK_COMMAND("changeColumnTitle", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        // Does nothing when activeDocument is unset or when the active document is not a sheet.
        if (auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr))
            dxBarSetColNameClick(sheet, c.window);
    });
});

} // namespace
