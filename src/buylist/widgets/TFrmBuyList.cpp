/*
 * A single window computes the buy list of the active sheet. It shows the list in a grid above a
 * scrolling cutting-plan view, with the totals underneath. Recompute reloads the stock settings
 * file, computes with the user's area allowances, refills the grid while m_computing is set, and
 * shows the plan of the current row. Moving the current row calls ShowPlan. Editing an area line's
 * allowance stores it under the group's key and recomputes. Preview, print and the PDF button all
 * build one report from the grid plus PlanPages for the cutting plans.
 */
#include "buylist/widgets/TFrmBuyList.h"

#include "buylist/paint/CuttingPlanPaint.h"
#include "buylist/widgets/CuttingPlanView.h"
#include "buylist/widgets/StockSettingsDialog.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridPainter.h"
#include "platform/widgets/GridPreview.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/widgets/TFrmChild.h"
#include "summary/SteelSummary.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace buylist;

namespace {

// The QPointer turns null once the window is deleted on close, so the next showInstance can create
// a fresh window.
QPointer<QWidget> g_instance;

QString shown(double v, QStringView picture = numtext::kWeight)
{
    QString out;
    // The result is an empty string when the value cannot be formatted with the picture.
    return numtext::formatFloat(picture, v, out) ? out : QString();
}

QString stockFile()
{
    return programFile(QString::fromUtf16(StockSettings::kFileName));
}

} // namespace

TFrmBuyList* TFrmBuyList::showInstance(const CommandContext& context)
{
    commands::showSingleInstance(g_instance, [context] { return new TFrmBuyList(context, context.window); });
    return instance();
}

TFrmBuyList* TFrmBuyList::instance()
{
    return qobject_cast<TFrmBuyList*>(g_instance.data());
}

TFrmBuyList::TFrmBuyList(const CommandContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_context(context)
    , m_model(new GridTableModel(m_table, this))
{
    // Deleting the window on close is what clears g_instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle.toString());
    resize(1100, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_preview = m_bar->addAction(QStringLiteral("打印预览"));
    m_print = m_bar->addAction(QStringLiteral("打印"));
    m_export = m_bar->addAction(QStringLiteral("导出EXCEL"));
    m_bar->addSeparator();
    m_settingsAction = m_bar->addAction(QStringLiteral("定尺设置"));
    m_recompute = m_bar->addAction(QStringLiteral("重新计算"));
    m_bar->addSeparator();
    m_close = m_bar->addAction(QStringLiteral("退出"));
    layout->addWidget(m_bar);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_view = new GridView(m_model, splitter);
    m_view->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    // Only the allowance of an area line is the user's to change.
    m_model->setEditableHook([this](int col, int row) {
        // Grid row 0 is the header, so row r stands for group r - 1. Only the bars column of an
        // area group can be edited.
        return col == bcBars && row >= 1 && row <= int(m_list.groups.size()) && m_list.groups[size_t(row - 1)].kind == Kind::Area;
    });
    auto* scroll = new QScrollArea(splitter);
    m_plan = new CuttingPlanView(scroll);
    scroll->setWidget(m_plan);
    scroll->setWidgetResizable(true);
    splitter->addWidget(m_view);
    splitter->addWidget(scroll);
    splitter->setSizes({400, 280});
    layout->addWidget(splitter, 1);
    m_totals = new QLabel(this);
    m_totals->setMargin(4);
    layout->addWidget(m_totals);

    connect(m_preview, &QAction::triggered, this, &TFrmBuyList::PrintPreview);
    connect(m_print, &QAction::triggered, this, &TFrmBuyList::Print);
    connect(m_export, &QAction::triggered, this, &TFrmBuyList::ExportExcel);
    connect(m_settingsAction, &QAction::triggered, this, &TFrmBuyList::EditSettings);
    connect(m_recompute, &QAction::triggered, this, &TFrmBuyList::Recompute);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    connect(&m_table, &grid::DataGrid::currentCellChanged, this, [this](int, int row) {
        // fillTable moves the current cell while it writes. The guard ensures that only
        // Recompute's own final ShowPlan call picks the plan.
        if (!m_computing)
            ShowPlan(row);
    });
    connect(&m_table, &grid::DataGrid::cellValueChanged, this, [this](int col, int row) {
        // Writes made by fillTable raise this signal too, so they are ignored. Only user edits of
        // the bars column count.
        if (m_computing || col != bcBars)
            return;
        long double v = 0;
        QString t = m_table.text(col, row);
        // The word 加放 and both ASCII and full-width percent signs are removed first, so the shown
        // text "加放5%" reads back as 5.
        t.remove(QStringLiteral("加放")).remove(u'%').remove(u'％');
        if (numtext::parseNumber(t.trimmed(), v) && v >= 0)
            setAllowance(row, double(v));
        else
            Recompute();   // back to what it was
    });
    // The window is centred on the parent's screen, or on the primary screen when there is no
    // parent.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Recompute();
}

TFrmBuyList::~TFrmBuyList()
{
    // The model refers to m_table, and child widgets would only be deleted after the members are
    // gone. Deleting the view and then the model here ensures both go while m_table still exists.
    delete m_view;
    delete m_model;
}

TFrmChild* TFrmBuyList::activeSheet() const
{
    return qobject_cast<TFrmChild*>(m_context.activeDocument ? m_context.activeDocument() : nullptr);
}

QString TFrmBuyList::projectName() const
{
    TFrmChild* sheet = activeSheet();
    return sheet ? steelsummary::projectName(sheet->path()) : QString();
}

void TFrmBuyList::Recompute()
{
    TFrmChild* sheet = activeSheet();
    // With no active sheet, the current list, grid and plan stay as they were.
    if (!sheet)
        return;
    StockSettings settings;
    // The file is reloaded on every computation, so settings saved by EditSettings take effect at
    // once.
    settings.load(stockFile());
    Overrides over;
    over.allowances = m_allowances;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_list = compute(sheet->EGrid(), settings, over);
    QGuiApplication::restoreOverrideCursor();
    m_computing = true;
    fillTable(m_list, m_table);
    m_computing = false;
    m_view->applyColumnLayout();
    QString totals = QStringLiteral("采购重量 %1 Kg，净重 %2 Kg，利用率 %3%")
                         .arg(shown(m_list.boughtWeight), shown(m_list.netWeight), shown(m_list.utilisation() * 100, u"0.#"));
    // The cost is optional. When it has no value, the amount is left out of the totals line.
    if (m_list.cost)
        totals += QStringLiteral("，金额 %1 元").arg(shown(*m_list.cost, u"0.##"));
    m_totals->setText(totals);
    // After the refill, the plan view follows whichever row is now current.
    ShowPlan(m_table.currentRow());
}

void TFrmBuyList::ShowPlan(int row)
{
    // The header row and rows past the groups clear the plan view.
    if (row >= 1 && row <= int(m_list.groups.size()))
        m_plan->setGroup(m_list.groups[size_t(row - 1)]);
    else
        m_plan->clear();
}

void TFrmBuyList::setAllowance(int row, double percent)
{
    if (row < 1 || row > int(m_list.groups.size()))
        return;
    // The allowance is keyed by group rather than by row, so it stays with its group when a
    // recompute moves the rows.
    m_allowances[groupKey(m_list.groups[size_t(row - 1)])] = percent;
    Recompute();
}

void TFrmBuyList::PrintPreview()
{
    gridprint::GridReport report(m_table, printSettings(m_table, projectName()), steelsummary::printColor);
    // PlanPages keeps its own copy of the nested groups and prints them after the table pages.
    report.setExtraPages(std::make_shared<planpaint::PlanPages>(m_list));
    report.build();
    GridPreviewWindow preview(report,
                              GridPreviewWindow::PageNumber | GridPreviewWindow::PreviousPage | GridPreviewWindow::NextPage
                                  | GridPreviewWindow::Zoom | GridPreviewWindow::Margins | GridPreviewWindow::Print
                                  | GridPreviewWindow::PrintZoom | GridPreviewWindow::ExportPdf | GridPreviewWindow::Close,
                              this);
    preview.setWindowTitle(QStringLiteral("Varnek钢结构算量-打印预览"));
    preview.setStatusFormat(QStringLiteral("打印预览： 第%1页 共%2页"));
    preview.setDocumentName(kTitle.toString());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.rebuild();
    preview.panel()->setCurrentPage(1);
    preview.exec();
}

void TFrmBuyList::Print()
{
    QString message;
    if (!havePrinter(&message)) {
        MessageBox::info(this, message);
        return;
    }
    gridprint::GridReport report(m_table, printSettings(m_table, projectName()), steelsummary::printColor);
    report.setExtraPages(std::make_shared<planpaint::PlanPages>(m_list));
    report.build();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kTitle.toString());
    QPrintDialog dialog(&printer, this);
    // The dialog's page range is limited to the report's page count, and printing to a file is
    // switched off.
    dialog.setMinMax(1, report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    QString error;
    // A page range set by the user is passed on; otherwise 1 and 0 are passed.
    if (!printReport(report, printer, error, range ? printer.fromPage() : 1, range ? printer.toPage() : 0))
        MessageBox::info(this, error);
}

void TFrmBuyList::ExportExcel()
{
    // The save dialog offers xls as the default suffix.
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("导出EXCEL"), QString(), exportFilter(), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportTable(m_table, path, error))
        MessageBox::info(this, error);
}

void TFrmBuyList::EditSettings()
{
    StockSettingsDialog dialog(stockFile(), this);
    // Recompute runs only on OK, which is when accept has saved the file that Recompute reloads.
    if (dialog.exec() == QDialog::Accepted)
        Recompute();
}
