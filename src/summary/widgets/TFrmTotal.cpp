/*
 * Shows the steel summary of the active sheet as a single tool window: Recompute aggregates the
 * sheet into m_sum, a change of the summary's current row refills m_detail with that group's sheet
 * rows, and a double-click on a detail row moves the sheet's current cell to that row. Preview,
 * print and export all work on m_sum as last computed. The two grids are members read through
 * NumberedModel and GridView. m_computing keeps the rebuild from refilling the detail halfway.
 * m_projectName and m_headerSet, set by a preview, also shape every later Print.
 */
#include "summary/widgets/TFrmTotal.h"

#include "platform/AppSettings.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridPainter.h"
#include "platform/widgets/GridPreview.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/TFrmChild.h"
#include "summary/SteelSummary.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace steelsummary;

namespace {

// A QPointer turns null once the window is destroyed, so instance() then gives null and the next
// showInstance builds a new window.
QPointer<QWidget> g_instance;

// Column 0 of both grids holds a number of its own (the group's, the sheet row's): the row
// header shows it instead of the view's count, and nothing for the total row.
class NumberedModel : public GridTableModel {
public:
    using GridTableModel::GridTableModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // View row `section` is grid row section + 1, because grid row 0 is the heading row. For
        // example, view row 0 shows column 0 of grid row 1: "1" in the summary, or a sheet row
        // number such as "57" in the detail. The total row has no text in column 0, so its header
        // is blank.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return grid().text(0, section + 1);
        return GridTableModel::headerData(section, orientation, role);
    }
};

GridView* makeView(GridTableModel* model, QWidget* parent)
{
    auto* v = new GridView(model, parent);
    v->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    // Context menus are off on the cells and on both headers.
    v->setContextMenuPolicy(Qt::NoContextMenu);
    v->horizontalHeader()->setContextMenuPolicy(Qt::NoContextMenu);
    v->verticalHeader()->setContextMenuPolicy(Qt::NoContextMenu);
    return v;
}

// A button with the image of the main window's command of that name, when it has one, and
// the summary's own hint.
QAction* button(QToolBar* bar, const CommandContext& c, const char* mainId, const QString& text, const QString& hint)
{
    // If several main-window actions share the name, the last one with an icon sets the image;
    // with no match the button shows text only.
    QAction* a = bar->addAction(text);
    a->setToolTip(hint);
    if (c.window)
        for (QAction* m : c.window->actions())
            if (m->objectName() == QLatin1String(mainId) && !m->icon().isNull())
                a->setIcon(m->icon());
    return a;
}

} // namespace

TFrmTotal* TFrmTotal::showInstance(const CommandContext& context)
{
    // The lambda captures the context by value, so it can still build the window after the
    // caller's context has gone.
    commands::showSingleInstance(g_instance, [context] { return new TFrmTotal(context, context.window); });
    return instance();
}

TFrmTotal* TFrmTotal::instance()
{
    return qobject_cast<TFrmTotal*>(g_instance.data());
}

TFrmTotal::TFrmTotal(const CommandContext& context, QWidget* parent)
    // A dialog of the main window to the window manager, so it stays above it like the other
    // tool windows; a plain window went behind the main window at its first click.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
    , m_sumModel(new NumberedModel(m_sum, this))
    , m_detailModel(new NumberedModel(m_detail, this))
{
    setWindowTitle(kWindowCaption.toString());
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    // A fixed 676 by 737 window; the splitter sizes below are reckoned from this height.
    setFixedSize(676, 737);

    setupSumGrid(m_sum);
    setupReGrid(m_detail);
    // Only the heading row until Recompute finds a sheet.
    m_sum.setRowCount(1);
    m_detail.setRowCount(1);
    // The detail is for reading and locating only.
    m_detailModel->setEditableHook([](int, int) { return false; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_preview = button(m_bar, context, "printPreview", QStringLiteral("打印预览"), QStringLiteral("打印预览"));
    m_print = button(m_bar, context, "print", QStringLiteral("打印"), QStringLiteral("打印"));
    m_export = button(m_bar, context, "exportExcel", QStringLiteral("导出EXCEL"), QStringLiteral("导出EXCEL"));
    m_bar->addSeparator();
    m_recompute = button(m_bar, context, "refresh", QStringLiteral("重新汇总"), QStringLiteral("重新汇总"));
    // The buy list is the main window's command; the button runs it.
    if (QAction* buy = context.window ? context.window->findChild<QAction*>(QStringLiteral("buyList")) : nullptr)
        m_bar->addAction(buy);
    m_bar->addSeparator();
    m_close = button(m_bar, context, "exit", QStringLiteral("退出"), QStringLiteral("退出"));
    layout->addWidget(m_bar);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_sumView = makeView(m_sumModel, m_splitter);
    auto* lower = new QWidget(m_splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    m_caption = new QLabel(QStringLiteral("   钢材汇总明细 (双击可以定位)        "), lower);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Raised);
    m_caption->setMinimumHeight(22);
    m_caption->setAutoFillBackground(true);
    lowerLayout->addWidget(m_caption);
    m_detailView = makeView(m_detailModel, lower);
    lowerLayout->addWidget(m_detailView);
    m_splitter->addWidget(m_sumView);
    m_splitter->addWidget(lower);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    layout->addWidget(m_splitter, 1);
    // With the fixed height of 737 and the caption's 22, the lower pane asks for 273 + 22 = 295
    // and the summary pane for 442.
    m_splitter->setSizes({height() - 273 - m_caption->minimumHeight(), 273 + m_caption->minimumHeight()});

    connect(m_preview, &QAction::triggered, this, &TFrmTotal::PrintPreview);
    connect(m_print, &QAction::triggered, this, &TFrmTotal::Print);
    connect(m_export, &QAction::triggered, this, &TFrmTotal::ExportExcel);
    connect(m_recompute, &QAction::triggered, this, &TFrmTotal::Recompute);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    // aggregate moves the summary's current cell while it rebuilds. Any change it signals then is
    // ignored, and Recompute fills the detail once the rebuild is done.
    connect(&m_sum, &grid::DataGrid::currentCellChanged, this, [this](int, int row) {
        if (!m_computing)
            SumGridCurrentChanged(row);
    });
    connect(m_detailView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { ReGridDblClick(GridTableModel::gridRow(i)); });

    // Centred on the main window's screen, or on the primary screen when there is no parent.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The window opens already filled; without an active sheet both grids stay empty.
    Recompute();
}

TFrmTotal::~TFrmTotal()
{
    // The views and models read the two grids, which are members and go first otherwise.
    delete m_splitter;
    delete m_sumModel;
    delete m_detailModel;
}

TFrmChild* TFrmTotal::activeSheet() const
{
    // An empty activeDocument hook, no document, or a document that is not a TFrmChild all give
    // null, and every action that needs the sheet then does nothing.
    return qobject_cast<TFrmChild*>(m_context.activeDocument ? m_context.activeDocument() : nullptr);
}

void TFrmTotal::Recompute()
{
    TFrmChild* sheet = activeSheet();
    if (!sheet)
        return;
    m_computing = true;
    // Progress goes to the main window only if it implements IRefreshReporter; otherwise aggregate
    // gets null and shows none.
    aggregate(sheet->EGrid(), m_sum, dynamic_cast<IRefreshReporter*>(m_context.window));
    m_computing = false;
    // aggregate reapplies the layout to the grid, so the view has to take the widths again.
    m_sumView->applyColumnLayout();
    // After aggregate the current row is 1: the first group, or the total row when no row
    // qualified, which leaves the detail empty.
    SumGridCurrentChanged(m_sum.currentRow());
}

void TFrmTotal::SumGridCurrentChanged(int row)
{
    TFrmChild* sheet = activeSheet();
    if (!sheet)
        return;
    // A total row or an out-of-range row gives an empty detail with only its heading.
    fillDetail(sheet->EGrid(), m_sum, row, m_detail);
    m_detailView->applyColumnLayout();
}

void TFrmTotal::ReGridDblClick(int row)
{
    TFrmChild* sheet = activeSheet();
    if (!sheet)
        return;
    const int r = detailSheetRow(m_detail, row, sheet->EGrid());
    // detailSheetRow gives -1 for a stale or non-numeric row number, so only a real data row moves
    // the sheet's cursor.
    if (r > 0)
        sheet->EGrid().setCurrentCell(scPartNo, r);
}

gridprint::PrintSettings TFrmTotal::printSettings() const
{
    // The page header appears only after a preview has set m_headerSet, so a Print after a preview
    // carries the project name too.
    return steelsummary::printSettings(m_sum, m_projectName, m_headerSet);
}

void TFrmTotal::PrintPreview()
{
    // Without an active sheet the name from the previous preview is kept.
    if (TFrmChild* sheet = activeSheet())
        m_projectName = projectName(sheet->path());
    m_headerSet = true;
    gridprint::GridReport report(m_sum, printSettings(), printColor);
    report.build();
    GridPreviewWindow preview(report,
                              GridPreviewWindow::PageNumber | GridPreviewWindow::PreviousPage | GridPreviewWindow::NextPage
                                  | GridPreviewWindow::Zoom | GridPreviewWindow::Margins | GridPreviewWindow::Print
                                  | GridPreviewWindow::PrintZoom | GridPreviewWindow::Close,
                              this);
    preview.setWindowTitle(QStringLiteral("Varnek钢结构算量-打印预览"));
    preview.setStatusFormat(QStringLiteral("打印预览： 第%1页 共%2页"));
    preview.setDocumentName(kPrintTitle.toString());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The report is laid out again before the first page is shown; exec keeps the preview modal.
    preview.rebuild();
    preview.panel()->setCurrentPage(1);
    preview.exec();
}

void TFrmTotal::Print()
{
    QString message;
    // havePrinter fills `message` with the text to show when no printer is available.
    if (!havePrinter(&message)) {
        MessageBox::info(this, message);
        return;
    }
    gridprint::GridReport report(m_sum, printSettings(), printColor);
    report.build();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kPrintTitle.toString());
    printer.setFromTo(1, report.pageCount());
    QPrintDialog dialog(&printer, this);
    // The dialog only offers pages 1 to the report's page count.
    dialog.setMinMax(1, report.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    QString error;
    // Unless the user chose a page range, 1 and 0 are passed instead of the dialog's from and to
    // pages.
    if (!printReport(report, printer, error, range ? printer.fromPage() : 1, range ? printer.toPage() : 0))
        MessageBox::error(this, error);
}

void TFrmTotal::ExportExcel()
{
    // With no settings the dialog opens without a start directory.
    const QString dir = m_context.settings ? m_context.settings->options().FilePath : QString();
    const QString path =
        FileDialog::getSaveFileName(this, QStringLiteral("导出EXCEL"), dir, exportFilter(), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    QString error;
    // exportSummary chooses the format from the extension the user typed. Any other extension, or
    // a failed write, ends here as a Chinese message.
    if (!exportSummary(m_sum, path, error))
        MessageBox::error(this, error);
}
