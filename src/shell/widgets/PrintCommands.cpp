// 打印 and 打印预览 of the main window: the active sheet's print copy to the printer or into
// the preview.

#include "platform/AppSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/GridPreview.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/widgets/TFrmChild.h"
#include "shell/PrintCopy.h"
#include "shell/widgets/TFrmPreview.h"

#include <QAction>
#include <QMainWindow>
#include <QPrinter>

namespace {

TFrmChild* activeSheet(const CommandContext& c)
{
    return qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
}

// The print copy of the sheet; false after the message (nothing to print, or the copy failed).
bool prepare(const CommandContext& c, TFrmChild* sheet, TPrintJob& job)
{
    QString error;
    if (BuildPrintGrid(sheet->EGrid(), sheet->GridPrint(), c.settings->options(), sheet->path(),
                       programFile(QStringLiteral("Report.ini")), job, error))
        return true;
    MessageBox::info(c.window, error);
    return false;
}

void printSheet(const CommandContext& c)
{
    TFrmChild* sheet = activeSheet(c);
    if (!sheet)
        return;
    TPrintJob job;
    if (prepare(c, sheet, job)) {
        QString error;
        if (!havePrinter(&error)) {
            MessageBox::info(c.window, error);
        } else {
            gridprint::GridReport report(sheet->GridPrint());
            TFrmPreview::setUpReport(report, sheet->GridPrint(), job, c.settings->options());
            report.build();
            // All pages on the current printer, without a dialog.
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(job.title);
            if (!printReport(report, printer, error))
                MessageBox::error(c.window, error);
        }
    }
    // The copy lives only for this printout.
    sheet->GridPrint().reset(sheet->GridPrint().colCount(), 0);
}

void previewSheet(const CommandContext& c)
{
    TFrmChild* sheet = activeSheet(c);
    if (!sheet)
        return;
    TPrintJob job;
    if (!prepare(c, sheet, job))
        return;
    gridprint::GridReport report(sheet->GridPrint());
    TFrmPreview::setUpReport(report, sheet->GridPrint(), job, c.settings->options());
    TFrmPreview preview(report, sheet->GridPrint(), job, programFile(QStringLiteral("Report.ini")), c.window);
    preview.exec();
}

} // namespace

VARNEK_COMMAND("print", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { printSheet(c); });
});
VARNEK_COMMAND("printPreview", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { previewSheet(c); });
});
