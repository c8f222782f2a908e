#pragma once

#include "platform/GridPrinter.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <functional>
#include <memory>

class QCoreApplication;
class QPainter;

// Draws the pages of a grid report with QPainter, so that the printer, the preview and PDF
// files show the same pages. Qt Gui only: the command-line tool paints with it too.
namespace gridprint {

// The background a cell prints with, asked for every cell drawn; the cell's own when unset.
using CellColorHook = std::function<grid::Color(int col, int row)>;

// The Windows faces documents and Report.ini name (宋体, 黑体 …) mapped to faces this system
// has. Safe to call again; the painter calls it before it measures.
void installChineseFontSubstitutions();
// For a process without a window: a QGuiApplication on the offscreen platform unless one is
// chosen (QT_QPA_PLATFORM), so fonts and painting work without a display.
std::unique_ptr<QCoreApplication> createPaintingApplication(int& argc, char** argv);

QFont toQFont(const grid::GridFont& font);
// Colours as paper shows them: the window colour white, the text colour black.
QColor toPrintColor(grid::Color color);

// Measures with the fonts the painter draws with.
class FontMeasurer : public TextMeasurer {
public:
    FontMeasurer();
    ~FontMeasurer() override;
    int textHeight(const QString& text, const grid::GridFont& font, int width, bool wrap) const override;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// Pages a report prints after its table: drawings rather than cells. They get the report's
// title, header and footer (page numbers counted on from the table's) and fill its body.
class ReportPages {
public:
    virtual ~ReportPages() = default;
    // How many pages the drawing takes in a body of `body` (content units).
    virtual int pageCount(const QSizeF& body) const = 0;
    // Draws page `index` (from 0) into `body`.
    virtual void paintPage(QPainter& painter, int index, const QRectF& body) const = 0;
};

// One report of a grid: the grid, its settings and the colour hook, cut into pages by build().
// The grid must outlive the report and stay unchanged between build() and painting.
class GridReport {
public:
    explicit GridReport(const grid::DataGrid& grid, const PrintSettings& settings = {}, CellColorHook color = {});

    const grid::DataGrid& grid() const { return m_grid; }
    const PrintSettings& settings() const { return m_settings; }
    // Takes effect at the next build().
    void setSettings(const PrintSettings& settings) { m_settings = settings; }
    void setColorHook(CellColorHook color) { m_color = std::move(color); }
    // Pages after the table's; takes effect at the next build().
    void setExtraPages(std::shared_ptr<const ReportPages> pages) { m_extra = std::move(pages); }

    // Paginates; runs the column fitting and the row heights afresh.
    void build();
    const Layout& layout() const { return m_layout; }
    int pageCount() const { return m_layout.pageCount() + m_extraCount; }

    // Paints page `index` (from 0) with the paper filling `paper` (painter units).
    void paintPage(QPainter& painter, int index, const QRectF& paper) const;

private:
    const grid::DataGrid& m_grid;
    PrintSettings m_settings;
    CellColorHook m_color;
    std::shared_ptr<const ReportPages> m_extra;
    Layout m_layout;
    int m_extraCount = 0;
};

// Pages `from` to `to` (from 1; 0 for the last) of a built report into a PDF file: the paper
// size of the settings, fonts embedded. Written through a temporary file; on failure `error`
// says why and an old file at `path` stays as it was.
bool writePdf(const GridReport& report, const QString& path, QString& error, const QString& title = {},
              int from = 1, int to = 0);

} // namespace gridprint
