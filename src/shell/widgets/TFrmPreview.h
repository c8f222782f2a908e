#pragma once

#include "platform/AppOptions.h"
#include "platform/widgets/GridPreview.h"
#include "shell/PrintCopy.h"

#include <QPointer>

class QAction;

// The sheet's print preview: the pages of the print copy as the printer gets them, with
// paging, zoom, margin lines, page setup, printing and the export to PDF.
class TFrmPreview : public GridPreviewWindow {
    Q_OBJECT
public:
    // `printGrid` was prepared by BuildPrintGrid into `job`; `report` paints it. `pageSetup` is
    // the main window's 页面设置 command: the button runs it and then applies Report.ini at
    // `reportIniPath` afresh. Without the command (or while it is disabled) the button is off.
    TFrmPreview(gridprint::GridReport& report, grid::DataGrid& printGrid, const TPrintJob& job,
                const QString& reportIniPath, QAction* pageSetup, QWidget* parent = nullptr);

    // The report of a prepared print copy: the sheet's page layout and its print colours.
    static void setUpReport(gridprint::GridReport& report, const grid::DataGrid& printGrid, const TPrintJob& job,
                            const TAppOptions& options);

private:
    bool pageSetupDone();

    grid::DataGrid& m_print;
    TPrintJob m_job;
    QString m_reportIni;
    QPointer<QAction> m_pageSetup;
};
