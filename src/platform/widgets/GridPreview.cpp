/*
 * Implements the preview panel, the preview window and printing for grid reports. GridPreviewPanel
 * scales the report's paper to the panel and paints one page of it on a child canvas.
 * GridPreviewWindow owns a panel and keeps its buttons, spin boxes and status line in step through
 * the panel's pageChanged signal. printReport and the PDF export both page through
 * GridReport::paintPage, so the printer, the preview and PDF files get the same drawing. Before
 * any page is shown or printed, the report must have been built.
 */
#include "platform/widgets/GridPreview.h"

#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MessageBox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The scrolled widget; its only job is to hand its painter to the panel, which knows the page
// geometry.
class GridPreviewPanel::Canvas : public QWidget {
public:
    explicit Canvas(GridPreviewPanel* panel)
        : QWidget(panel)
        , m_panel(panel)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_panel->paintCanvas(p);
    }

private:
    GridPreviewPanel* m_panel;
};

GridPreviewPanel::GridPreviewPanel(QWidget* parent)
    : QScrollArea(parent)
    , m_canvas(new Canvas(this))
{
    // Not resizable: relayout() sizes the canvas itself, growing it past the viewport when zoomed
    // so that scroll bars appear.
    setWidget(m_canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Button);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setBackgroundRole(QPalette::Button);
}

void GridPreviewPanel::setReport(const gridprint::GridReport* report)
{
    m_report = report;
    // Pages count from 1; 0 means there is nothing to show.
    m_page = pageCount() > 0 ? 1 : 0;
    relayout();
    Q_EMIT pageChanged(m_page, pageCount());
}

void GridPreviewPanel::reportChanged()
{
    // Keeps the current page if it still exists after a rebuild, otherwise moves it to the last
    // page; with no pages, the lower and upper bounds are both 0.
    m_page = std::clamp(m_page, pageCount() > 0 ? 1 : 0, pageCount());
    relayout();
    Q_EMIT pageChanged(m_page, pageCount());
}

int GridPreviewPanel::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void GridPreviewPanel::setCurrentPage(int page)
{
    // Out-of-range requests clamp, so next on the last page changes nothing and emits no signal.
    page = std::clamp(page, pageCount() > 0 ? 1 : 0, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    m_canvas->update();
    Q_EMIT pageChanged(m_page, pageCount());
}

void GridPreviewPanel::setZoom(int percent)
{
    m_zoom = std::max(0, percent);
    relayout();
}

void GridPreviewPanel::setShowMargins(bool on)
{
    m_margins = on;
    m_canvas->update();
}

void GridPreviewPanel::setVerticalMargin(int pixels)
{
    m_vmargin = std::max(0, pixels);
    relayout();
}

// The scale is either the zoom applied to the real size or the largest that fits; e.g. A4 at
// 794x1123 in a 600x800 viewport with a 20 px margin gives min(560/794, 760/1123) = 0.677.
QRectF GridPreviewPanel::pageRect() const
{
    if (!m_report || pageCount() == 0)
        return {};
    const QSizeF paper = m_report->layout().paper;   // 96 per inch
    double scale;
    if (m_zoom > 0) {
        // Paper is in 96-per-inch units, so multiplying by logicalDpiX/96 makes 100% the real size
        // on this screen.
        scale = m_zoom / 100.0 * logicalDpiX() / 96.0;
    } else {
        const QSize room = viewport()->size();
        scale = std::min((room.width() - 2.0 * m_vmargin) / paper.width(), (room.height() - 2.0 * m_vmargin) / paper.height());
        // Keeps a tiny or collapsed viewport from giving a zero or negative page size.
        scale = std::max(scale, 0.05);
    }
    const QSizeF size = paper * scale;
    // Centred horizontally, but never closer than the margin to the left edge when the page is
    // wider than the canvas.
    const double x = std::max<double>(m_vmargin, (m_canvas->width() - size.width()) / 2);
    return QRectF(QPointF(std::round(x), m_vmargin), size);
}

void GridPreviewPanel::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    relayout();
}

void GridPreviewPanel::relayout()
{
    // Fit mode keeps the canvas at the viewport's size; zoom mode enlarges it to the scaled page
    // plus the margins on both sides.
    QSize size = viewport()->size();
    if (m_report && pageCount() > 0 && m_zoom > 0) {
        const QSizeF paper = m_report->layout().paper * (m_zoom / 100.0 * logicalDpiX() / 96.0);
        size = size.expandedTo(QSize(int(paper.width()) + 2 * m_vmargin, int(paper.height()) + 2 * m_vmargin));
    }
    m_canvas->resize(size);
    m_canvas->update();
}

void GridPreviewPanel::paintCanvas(QPainter& p)
{
    if (!m_report || m_page < 1)
        return;
    const QRectF page = pageRect();
    // The page is painted over its shadow, so only a 3-pixel band at the right and bottom stays
    // visible.
    p.fillRect(page.translated(3, 3), QColor(96, 96, 96));   // the page's shadow
    m_report->paintPage(p, m_page - 1, page);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the right and bottom border lines fall inside the page rectangle.
    p.drawRect(page.adjusted(0, 0, -1, -1));
    if (m_margins) {
        const gridprint::Layout& L = m_report->layout();
        // The report's content rectangle is in paper units; these factors map it onto the
        // on-screen page.
        const double sx = page.width() / L.paper.width();
        const double sy = page.height() / L.paper.height();
        QPen pen(QColor(0, 0, 255));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        const double left = page.left() + L.content.left() * sx;
        const double right = page.left() + L.content.right() * sx;
        const double top = page.top() + L.content.top() * sy;
        const double bottom = page.top() + L.content.bottom() * sy;
        p.drawLine(QPointF(left, page.top()), QPointF(left, page.bottom()));
        p.drawLine(QPointF(right, page.top()), QPointF(right, page.bottom()));
        p.drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
        p.drawLine(QPointF(page.left(), bottom), QPointF(page.right(), bottom));
    }
}

// Converts the 1-based, inclusive range to page indices from 0 and opens a new printer page
// between pages, never before the first.
bool printReport(const gridprint::GridReport& report, QPrinter& printer, QString& error, int from, int to)
{
    const int pages = report.pageCount();
    // A `to` of 0, or one past the end, means the last page; with zero pages, from > to and
    // nothing is printed.
    if (to <= 0 || to > pages)
        to = pages;
    from = std::max(from, 1);
    if (from > to) {
        error = QStringLiteral("没有可以打印的页。");
        return false;
    }
    const gridprint::PrintSettings& s = report.settings();
    // Width and height are ordered smaller-first, and the orientation comes from the settings, so
    // the page layout alone decides landscape.
    const QPageSize size(QSizeF(std::min(s.paperWidthMM, s.paperHeightMM), std::max(s.paperWidthMM, s.paperHeightMM)),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // With a full page and zero margins, the painter's origin is the paper's corner, and
    // printer.width()/height() cover the whole sheet that paintPage fills.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, s.portrait ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF()));
    if (printer.docName().isEmpty())
        printer.setDocName(s.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("打印机“%1”无法开始打印。").arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                                          : printer.printerName());
        return false;
    }
    bool ok = true;
    for (int i = from; i <= to && ok; ++i) {
        if (i > from && !printer.newPage()) {
            ok = false;
            break;
        }
        report.paintPage(painter, i - 1, QRectF(0, 0, printer.width(), printer.height()));
        // The state is checked after every page so that a failing job stops early instead of
        // sending the remaining pages.
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
            ok = false;
    }
    if (!ok) {
        // Ends the job at the printer too, so no half document stays queued.
        printer.abort();
        painter.end();
        error = QStringLiteral("打印出错，打印已中止。");
        return false;
    }
    // end() can still fail as it flushes the job, so success is only reported after it returns.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("打印出错，打印已中止。");
        return false;
    }
    return true;
}

bool havePrinter(QString* message)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return true;
    // The message is written only when a pointer was given; the return value alone answers the
    // question.
    if (message)
        *message = QStringLiteral("系统中没有可用的打印机，无法打印。\n"
                                  "可以在打印预览中用“导出PDF”把报表保存为 PDF 文件，再在有打印机的电脑上打印。");
    return false;
}

GridPreviewWindow::GridPreviewWindow(gridprint::GridReport& report, Buttons buttons, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_panel(new GridPreviewPanel(this))
    , m_bar(new QHBoxLayout)
    , m_status(new QStatusBar(this))
    , m_statusLabel(new QLabel(this))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barWidget = new QWidget(this);
    barWidget->setLayout(m_bar);
    m_bar->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(barWidget);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_status);
    m_statusLabel->setMinimumWidth(400);
    m_status->addWidget(m_statusLabel);
    m_status->setSizeGripEnabled(false);

    // Creates a bar button only for flags the caller chose; the bar's order follows the order of
    // these calls, not the enum's.
    auto add = [&](Button b, const QString& text, const std::function<void()>& act) {
        if (!(buttons & b))
            return;
        auto* btn = new QPushButton(text, this);
        // Keeps a dialog button from becoming the default, so Enter in a spin box doesn't click
        // it.
        btn->setAutoDefault(false);
        m_buttons.insert(int(b), btn);
        m_bar->addWidget(btn);
        connect(btn, &QPushButton::clicked, this, [act] { act(); });
    };
    if (buttons & PageNumber) {
        m_pageBox = new QSpinBox(this);
        m_pageBox->setPrefix(QStringLiteral("第 "));
        m_pageBox->setSuffix(QStringLiteral(" 页"));
        m_bar->addWidget(m_pageBox);
        // The round trip goes setCurrentPage, then pageChanged, then updateState, and updateState
        // blocks this box's signals while it writes back.
        connect(m_pageBox, &QSpinBox::valueChanged, m_panel, &GridPreviewPanel::setCurrentPage);
    }
    add(Print, QStringLiteral("打印(&T)"), [this] { print(); });
    add(PreviousPage, QStringLiteral("上一页(&P)"), [this] { previousPage(); });
    add(NextPage, QStringLiteral("下一页(&N)"), [this] { nextPage(); });
    add(Zoom, QStringLiteral("缩放(&Z)"), [this] { zoom(); });
    add(Margins, QStringLiteral("页边距(&M)"), [this] { toggleMargins(); });
    if (buttons & PrintZoom) {
        m_zoomBox = new QSpinBox(this);
        m_zoomBox->setRange(10, 400);
        m_zoomBox->setSuffix(QStringLiteral("%"));
        m_zoomBox->setPrefix(QStringLiteral("打印缩放 "));
        m_zoomBox->setValue(report.settings().zoom);
        m_bar->addWidget(m_zoomBox);
        // Applied on editingFinished, not on every keystroke, and only when the value differs,
        // since each change paginates the whole report again.
        connect(m_zoomBox, &QSpinBox::editingFinished, this, [this] {
            gridprint::PrintSettings s = m_report.settings();
            if (s.zoom == m_zoomBox->value())
                return;
            s.zoom = m_zoomBox->value();
            m_report.setSettings(s);
            rebuild();
        });
    }
    add(PageSetup, QStringLiteral("页面设置(&S)"), [this] { pageSetup(); });
    add(ExportPdf, QStringLiteral("导出PDF"), [this] { exportPdf(); });
    add(Close, QStringLiteral("关闭(&C)"), [this] { close(); });
    m_bar->addStretch(1);

    // Connected before setReport so that the first pageChanged already reaches updateState.
    connect(m_panel, &GridPreviewPanel::pageChanged, this, &GridPreviewWindow::updateState);
    m_panel->setReport(&m_report);
    updateState();
}

QPushButton* GridPreviewWindow::button(Button b) const
{
    return m_buttons.value(int(b));
}

QString GridPreviewWindow::statusText() const
{
    return m_statusLabel->text();
}

void GridPreviewWindow::setStatusFormat(const QString& format)
{
    m_statusFormat = format;
    updateState();
}

// The order matters: the panel must clamp its page against the new page count before the window
// reads it.
void GridPreviewWindow::rebuild()
{
    m_report.build();
    m_panel->reportChanged();
    updateState();
}

void GridPreviewWindow::nextPage()
{
    m_panel->setCurrentPage(m_panel->currentPage() + 1);
}

void GridPreviewWindow::previousPage()
{
    m_panel->setCurrentPage(m_panel->currentPage() - 1);
}

void GridPreviewWindow::zoom()
{
    // Again: back to the whole page.
    m_panel->setZoom(m_panel->zoom() == m_zoomStep ? 0 : m_zoomStep);
}

void GridPreviewWindow::toggleMargins()
{
    m_panel->setShowMargins(!m_panel->showMargins());
}

void GridPreviewWindow::print()
{
    QString message;
    if (!havePrinter(&message)) {
        MessageBox::info(this, message);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentName.isEmpty() ? m_report.settings().title : m_documentName);
    // Preselects every page; printReport receives the range only when the user picks PageRange,
    // otherwise it receives 1 and 0 for all.
    printer.setFromTo(1, m_report.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_report.pageCount());
    // Printing to a file is turned off here; the PDF export covers that.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    QString error;
    if (!printReport(m_report, printer, error, range ? printer.fromPage() : 1, range ? printer.toPage() : 0))
        MessageBox::error(this, error);
}

void GridPreviewWindow::pageSetup()
{
    // Without a hook, nothing happens; a false return means nothing was changed and skips the
    // rebuild.
    if (m_pageSetup && m_pageSetup(this))
        rebuild();
}

void GridPreviewWindow::exportPdf()
{
    const QString name = m_documentName.isEmpty() ? m_report.settings().title : m_documentName;
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QDir::home().filePath(name + QStringLiteral(".pdf")),
                                                     QStringLiteral("PDF文件(*.pdf)"), QStringLiteral("pdf"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!gridprint::writePdf(m_report, path, error, name))
        MessageBox::error(this, error);
}

void GridPreviewWindow::updateState()
{
    const int page = m_panel->currentPage();
    const int pages = m_panel->pageCount();
    // With zero pages the current page is 0, so both buttons are disabled.
    if (QPushButton* prev = button(PreviousPage))
        prev->setEnabled(page > 1);
    if (QPushButton* next = button(NextPage))
        next->setEnabled(page < pages);
    if (m_pageBox) {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(pages > 0 ? 1 : 0, pages);
        m_pageBox->setValue(page);
    }
    // The first arg() fills %1 with the page, the second fills %2 with the count.
    m_statusLabel->setText(m_statusFormat.arg(page).arg(pages));
}
