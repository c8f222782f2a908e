#include "shell/widgets/TFrmPreview.h"

#include "shell/SheetPrint.h"

#include <QAction>
#include <QPushButton>

TFrmPreview::TFrmPreview(gridprint::GridReport& report, grid::DataGrid& printGrid, const TPrintJob& job,
                         const QString& reportIniPath, QAction* pageSetup, QWidget* parent)
    : GridPreviewWindow(report,
                        Print | PreviousPage | NextPage | Zoom | Margins | PageSetup | ExportPdf | Close, parent)
    , m_print(printGrid)
    , m_job(job)
    , m_reportIni(reportIniPath)
    , m_pageSetup(pageSetup)
{
    setWindowTitle(QStringLiteral("Varnek钢结构算量-打印预览"));
    setWindowState(windowState() | Qt::WindowMaximized);
    setStatusFormat(QStringLiteral("打印预览： 第%1页 共%2页"));
    setDocumentName(job.documentName.isEmpty() ? job.title : job.documentName);
    panel()->setVerticalMargin(20);
    button(PageSetup)->setEnabled(m_pageSetup && m_pageSetup->isEnabled());
    setPageSetupHook([this](QWidget*) { return pageSetupDone(); });
    // Showing the window builds the report: the columns are fitted and the pages cut.
    rebuild();
    panel()->setCurrentPage(1);
}

void TFrmPreview::setUpReport(gridprint::GridReport& report, const grid::DataGrid& printGrid, const TPrintJob& job,
                              const TAppOptions& options)
{
    report.setSettings(SheetPrintSettings(printGrid, job));
    report.setColorHook([&printGrid, options](int col, int row) { return GridPrintCellGetColor(printGrid, col, row, options); });
}

bool TFrmPreview::pageSetupDone()
{
    if (!m_pageSetup)
        return false;
    // The page setup dialog is modal: trigger() returns once it is closed.
    m_pageSetup->trigger();
    // Report.ini as it is now applies to the copy and the page layout as for a new printout.
    m_job.report = LoadReportSettings(m_reportIni);
    ApplyReportSettings(m_print, m_job.report);
    gridprint::PrintSettings s = SheetPrintSettings(m_print, m_job);
    s.zoom = report().settings().zoom;
    report().setSettings(s);
    return true;
}
