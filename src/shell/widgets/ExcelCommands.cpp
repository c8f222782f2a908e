// 导出EXCEL: the print copy of the active sheet written as a workbook.

#include "platform/ProgramFolder.h"
#include "platform/AppSettings.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/PrintCopy.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>

namespace {

void exportActiveSheet(const CommandContext& c)
{
    auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
    if (!sheet)
        return;
    // The filter chosen decides the extension a bare name gets; .xls comes first.
    const QString path = FileDialog::getSaveFileName(
        c.window, QStringLiteral("导出EXCEL"), programFolder(),
        QStringLiteral("Excel文件(*.xls);;Excel 2007文件(*.xlsx);;CSV文件(*.csv)"), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    // What the user is still typing belongs to the sheet that is exported.
    sheet->view()->closeEditor(true);
    QString error;
    bool ok;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = ExportSheet(sheet->EGrid(), c.settings->options(), sheet->path(),
                         programFile(QStringLiteral("Report.ini")), path, error);
        QApplication::restoreOverrideCursor();
    }
    if (ok)
        return;
    if (error == nothingToPrintMessage())
        MessageBox::info(c.window, error);
    else
        MessageBox::error(c.window, error);
}

VARNEK_COMMAND("exportExcel", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { exportActiveSheet(c); });
});

} // namespace
