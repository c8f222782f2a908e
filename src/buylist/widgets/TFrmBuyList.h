#pragma once

#include "buylist/BuyList.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/CommandRegistry.h"

#include <QWidget>

class CuttingPlanView;
class GridTableModel;
class GridView;
class QAction;
class QLabel;
class QToolBar;
class TFrmChild;

// 材料采购清单: per section the stock bars to buy and their cutting plans, for the active
// sheet. One at a time; like the steel summary it reads whichever sheet is active when it
// computes.
class TFrmBuyList : public QWidget {
    Q_OBJECT
public:
    static TFrmBuyList* showInstance(const CommandContext& context);
    static TFrmBuyList* instance();

    explicit TFrmBuyList(const CommandContext& context, QWidget* parent = nullptr);
    ~TFrmBuyList() override;

    grid::DataGrid& BuyGrid() { return m_table; }
    const buylist::BuyList& list() const { return m_list; }
    GridView* view() const { return m_view; }
    CuttingPlanView* planView() const { return m_plan; }
    QLabel* totalsLabel() const { return m_totals; }
    QAction* previewAction() const { return m_preview; }
    QAction* printAction() const { return m_print; }
    QAction* exportAction() const { return m_export; }
    QAction* settingsAction() const { return m_settingsAction; }
    QAction* recomputeAction() const { return m_recompute; }

    void Recompute();
    void ShowPlan(int row);
    void PrintPreview();
    void Print();
    void ExportExcel();
    void EditSettings();
    // The allowance of an area line, in per cent; recomputes.
    void setAllowance(int row, double percent);

private:
    TFrmChild* activeSheet() const;
    QString projectName() const;

    CommandContext m_context;
    grid::DataGrid m_table;
    buylist::BuyList m_list;
    QMap<QString, double> m_allowances;
    GridTableModel* m_model;
    GridView* m_view;
    CuttingPlanView* m_plan;
    QLabel* m_totals;
    QToolBar* m_bar;
    QAction* m_preview;
    QAction* m_print;
    QAction* m_export;
    QAction* m_settingsAction;
    QAction* m_recompute;
    QAction* m_close;
    bool m_computing = false;
};
