/*
 * Shows a prepared print copy as pages and lets the user redo the page setup from the preview. One
 * page setup dialog, held in a function-local static, serves every preview; once it reports
 * success, pageSetupDone reloads Report.ini and re-lays out the report.
 */
#include "shell/widgets/TFrmPreview.h"

#include "shell/SheetPrint.h"

#include <QPushButton>

namespace {
// Built on first use; an empty std::function here means no dialog was installed.
TFrmPreview::PageSetupDialog& pageSetupDialog()
{
    static TFrmPreview::PageSetupDialog dialog;
    return dialog;
}
} // namespace

TFrmPreview::TFrmPreview(gridprint::GridReport& report, grid::DataGrid& printGrid, const TPrintJob& job,
                         const QString& reportIniPath, QWidget* parent)
    : GridPreviewWindow(report,
                        Print | PreviousPage | NextPage | Zoom | Margins | PageSetup | ExportPdf | Close, parent)
    , m_print(printGrid)
    , m_job(job)
    , m_reportIni(reportIniPath)
{
    setWindowTitle(QStringLiteral("Varnek钢结构算量-打印预览"));
    setWindowState(windowState() | Qt::WindowMaximized);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setStatusFormat(QStringLiteral("打印预览： 第%1页 共%2页"));
    setDocumentName(job.documentName.isEmpty() ? job.title : job.documentName);
    panel()->setVerticalMargin(20);
    // Checked once per window: a dialog installed after this preview is built leaves its button
    // disabled.
    const bool canSetUp = bool(pageSetupDialog());
    button(PageSetup)->setEnabled(canSetUp);
    if (canSetUp)
        setPageSetupHook([this](QWidget* parent) { return pageSetupDone(parent); });
    // Showing the window builds the report: the columns are fitted and the pages cut.
    rebuild();
    panel()->setCurrentPage(1);
}

void TFrmPreview::setPageSetupDialog(PageSetupDialog dialog)
{
    pageSetupDialog() = std::move(dialog);
}

void TFrmPreview::setUpReport(gridprint::GridReport& report, const grid::DataGrid& printGrid, const TPrintJob& job,
                              const TAppOptions& options)
{
    report.setSettings(SheetPrintSettings(printGrid, job));
    // options is copied into the hook but printGrid is captured by reference, so the grid must
    // outlive the report's use of the hook.
    report.setColorHook([&printGrid, options](int col, int row) { return GridPrintCellGetColor(printGrid, col, row, options); });
}

bool TFrmPreview::pageSetupDone(QWidget* parent)
{
    if (!pageSetupDialog()(parent))
        return false;
    // The new Report.ini applies to the copy and the page layout as for a new printout.
    m_job.report = LoadReportSettings(m_reportIni);
    ApplyReportSettings(m_print, m_job.report);
    gridprint::PrintSettings s = SheetPrintSettings(m_print, m_job);
    // The current zoom is carried over so the new layout keeps the user's zoom.
    s.zoom = report().settings().zoom;
    report().setSettings(s);
    return true;
}
