#pragma once

#include "platform/widgets/GridPainter.h"

#include <QDialog>
#include <QFlags>
#include <QHash>
#include <QScrollArea>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QStatusBar;

// Shows one page of a grid report at a time on a grey desk: the whole page fitted to the
// panel, or a zoom of the real size with scroll bars; optionally the margin lines.
class GridPreviewPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit GridPreviewPanel(QWidget* parent = nullptr);

    // The report shown; not owned, must be built. Null shows nothing.
    void setReport(const gridprint::GridReport* report);
    const gridprint::GridReport* report() const { return m_report; }
    // After the report was built again: keeps the page when it still exists.
    void reportChanged();

    int pageCount() const;
    int currentPage() const { return m_page; }   // from 1; 0 without pages
    void setCurrentPage(int page);

    // Per cent of the real size; 0 fits the whole page into the panel.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    bool showMargins() const { return m_margins; }
    void setShowMargins(bool on);
    // Room between the page and the panel's top and bottom edges, pixels.
    void setVerticalMargin(int pixels);

    // The page's place in the page widget (for tests and the margin lines).
    QRectF pageRect() const;

Q_SIGNALS:
    void pageChanged(int page, int pages);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Canvas;
    void relayout();
    void paintCanvas(QPainter& p);

    Canvas* m_canvas;
    const gridprint::GridReport* m_report = nullptr;
    int m_page = 0;
    int m_zoom = 0;
    bool m_margins = false;
    int m_vmargin = 20;
};

// Prints pages `from` to `to` (from 1; 0 for the last) of a built report on `printer`. False with
// the reason in `error` when the printer refuses or fails; the job is ended (or aborted) in
// every case.
bool printReport(const gridprint::GridReport& report, QPrinter& printer, QString& error, int from = 1, int to = 0);
// Whether the system has a printer to print on; when not, `message` names the PDF export instead.
bool havePrinter(QString* message = nullptr);

// A preview window over a report: a bar of buttons chosen by the caller, the panel, a status
// line. The buttons act on the panel; print, page setup and PDF export call hooks, or built-in
// actions when no hook is set.
class GridPreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum Button {
        PageNumber = 0x1,     // a spin box: go to a page
        PreviousPage = 0x2,
        NextPage = 0x4,
        Zoom = 0x8,
        Margins = 0x10,
        Print = 0x20,
        PrintZoom = 0x40,     // a spin box: the report's zoom, per cent
        PageSetup = 0x80,
        ExportPdf = 0x100,
        Close = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    GridPreviewWindow(gridprint::GridReport& report, Buttons buttons, QWidget* parent = nullptr);

    GridPreviewPanel* panel() const { return m_panel; }
    gridprint::GridReport& report() { return m_report; }
    QPushButton* button(Button b) const;   // null for the spin boxes and buttons not chosen
    QSpinBox* pageNumberBox() const { return m_pageBox; }
    QSpinBox* printZoomBox() const { return m_zoomBox; }
    QStatusBar* statusBar() const { return m_status; }
    QString statusText() const;

    // "%1" the page, "%2" the page count.
    void setStatusFormat(const QString& format);
    // The zoom the Zoom button sets, per cent.
    void setZoomStep(int percent) { m_zoomStep = percent; }
    // Default name and title for the PDF export.
    void setDocumentName(const QString& name) { m_documentName = name; }
    // Page setup: the hook changes the report's settings; the window rebuilds afterwards.
    void setPageSetupHook(std::function<bool(QWidget* parent)> hook) { m_pageSetup = std::move(hook); }

    // The report was changed from outside: build it again and show it.
    void rebuild();

    // The buttons' actions, also for tests.
    void nextPage();
    void previousPage();
    void zoom();
    void toggleMargins();
    void print();
    void pageSetup();
    void exportPdf();

private:
    void updateState();

    gridprint::GridReport& m_report;
    GridPreviewPanel* m_panel;
    QHBoxLayout* m_bar;
    QHash<int, QPushButton*> m_buttons;
    QSpinBox* m_pageBox = nullptr;
    QSpinBox* m_zoomBox = nullptr;
    QStatusBar* m_status;
    QLabel* m_statusLabel;
    QString m_statusFormat = QStringLiteral("第%1页 共%2页");
    int m_zoomStep = 75;
    QString m_documentName;
    std::function<bool(QWidget*)> m_pageSetup;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GridPreviewWindow::Buttons)
