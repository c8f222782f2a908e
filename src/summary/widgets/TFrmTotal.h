#pragma once

#include "platform/GridPrinter.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/CommandRegistry.h"

#include <QWidget>

class GridTableModel;
class GridView;
class QAction;
class QLabel;
class QSplitter;
class QToolBar;
class TFrmChild;

// 钢材汇总表: the steel summary of the active sheet, the sheet rows behind each figure, and its
// printout and export. One at a time; it keeps no link to a sheet and reads whichever sheet
// window is active when a button is pressed.
class TFrmTotal : public QWidget {
    Q_OBJECT
public:
    // Opens the window, computing the summary of the active sheet, or brings back the open
    // one as it is.
    static TFrmTotal* showInstance(const CommandContext& context);
    static TFrmTotal* instance();

    explicit TFrmTotal(const CommandContext& context, QWidget* parent = nullptr);
    ~TFrmTotal() override;

    grid::DataGrid& SumGrid() { return m_sum; }
    grid::DataGrid& ReGrid() { return m_detail; }
    GridView* sumView() const { return m_sumView; }
    GridView* detailView() const { return m_detailView; }
    QToolBar* toolBar() const { return m_bar; }
    QAction* previewAction() const { return m_preview; }
    QAction* printAction() const { return m_print; }
    QAction* exportAction() const { return m_export; }
    QAction* recomputeAction() const { return m_recompute; }
    QAction* closeAction() const { return m_close; }

    // 重新汇总: the summary of the sheet active now.
    void Recompute();
    // The detail of summary row `row`.
    void SumGridCurrentChanged(int row);
    // Double-click on detail row `row`: the sheet's current cell goes to that row's part number.
    void ReGridDblClick(int row);
    void PrintPreview();
    void Print();
    void ExportExcel();

    // The settings the next printout uses: the page header only after a preview.
    gridprint::PrintSettings printSettings() const;

private:
    TFrmChild* activeSheet() const;

    CommandContext m_context;
    grid::DataGrid m_sum;
    grid::DataGrid m_detail;
    GridTableModel* m_sumModel;
    GridTableModel* m_detailModel;
    GridView* m_sumView;
    GridView* m_detailView;
    QToolBar* m_bar;
    QSplitter* m_splitter;
    QLabel* m_caption;
    QAction* m_preview;
    QAction* m_print;
    QAction* m_export;
    QAction* m_recompute;
    QAction* m_close;
    bool m_computing = false;
    // Set by the first preview and kept for later printouts.
    bool m_headerSet = false;
    QString m_projectName;
};
