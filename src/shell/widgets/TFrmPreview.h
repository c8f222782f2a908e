#pragma once

#include "platform/AppOptions.h"
#include "platform/widgets/GridPreview.h"
#include "shell/PrintCopy.h"

#include <functional>

// The sheet's print preview: the pages of the print copy as the printer gets them, with
// paging, zoom, margin lines, page setup, printing and the export to PDF.
class TFrmPreview : public GridPreviewWindow {
    Q_OBJECT
public:
    // `printGrid` was prepared by BuildPrintGrid into `job`; `report` paints it. Report.ini at
    // `reportIniPath` is read again after the page setup.
    TFrmPreview(gridprint::GridReport& report, grid::DataGrid& printGrid, const TPrintJob& job,
                const QString& reportIniPath, QWidget* parent = nullptr);

    // The page setup dialog; true when it wrote Report.ini. Unset: the button is disabled.
    using PageSetupDialog = std::function<bool(QWidget* parent)>;
    static void setPageSetupDialog(PageSetupDialog dialog);

    // The report of a prepared print copy: the sheet's page layout and its print colours.
    static void setUpReport(gridprint::GridReport& report, const grid::DataGrid& printGrid, const TPrintJob& job,
                            const TAppOptions& options);

private:
    bool pageSetupDone(QWidget* parent);

    grid::DataGrid& m_print;
    TPrintJob m_job;
    QString m_reportIni;
};
