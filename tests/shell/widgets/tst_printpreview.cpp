// The print preview and the print command of the main window, offscreen.
#include "platform/AppSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/GridPreview.h"
#include "sheet/SheetLayout.h"
#include "shell/widgets/TFrmPreview.h"
#include "support/widgets/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// A member row and `parts` part rows under it.
void fill(TFrmChild* c, int parts)
{
    grid::DataGrid& g = c->EGrid();
    g.beginUpdate();
    g.setRowCount(parts + 2);
    g.setText(scMemberName, 1, QStringLiteral("GJ-1 刚架梁"));
    g.setText(scPartNo, 1, QStringLiteral("*"));
    for (int r = 2; r < parts + 2; ++r) {
        g.setText(scMemberName, r, QStringLiteral("腹板%1").arg(r));
        g.setText(scPartNo, r, QString::number(r - 1));
        g.setText(scLengthFormula, r, QStringLiteral("12.5*(0.6-0.024)"));
    }
    g.endUpdate();
}

} // namespace

class TestPrintPreview : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // The print copy of `c` and a preview over it, as 打印预览 makes them.
    struct Preview {
        TPrintJob job;
        std::unique_ptr<gridprint::GridReport> report;
        std::unique_ptr<TFrmPreview> window;
    };
    bool openPreview(TFrmChild* c, Preview& p)
    {
        QString error;
        if (!BuildPrintGrid(c->EGrid(), c->GridPrint(), m_main->settings().options(), c->path(),
                            programFile(QStringLiteral("Report.ini")), p.job, error))
            return false;
        p.report = std::make_unique<gridprint::GridReport>(c->GridPrint());
        TFrmPreview::setUpReport(*p.report, c->GridPrint(), p.job, m_main->settings().options());
        p.window = std::make_unique<TFrmPreview>(*p.report, c->GridPrint(), p.job, programFile(QStringLiteral("Report.ini")),
                                                 m_main.get());
        return true;
    }
    static QString status(int page, int pages)
    {
        return QStringLiteral("打印预览： 第%1页 共%2页").arg(page).arg(pages);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup()
    {
        TFrmPreview::setPageSetupDialog({});
        closeMainWindow();
    }

    void buttonsAndStatus_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("onePage");
        QTest::newRow("one page") << 3 << true;
        QTest::newRow("many pages") << 120 << false;
    }

    // The page buttons follow the page: both off on a single page; on the first page only
    // 下一页, on the last only 上一页. The status names page and count.
    void buttonsAndStatus()
    {
        QFETCH(int, parts);
        QFETCH(bool, onePage);
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        QVERIFY(c);
        fill(c, parts);
        Preview p;
        QVERIFY(openPreview(c, p));
        TFrmPreview& w = *p.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnek钢结构算量-打印预览"));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QPushButton* prev = w.button(GridPreviewWindow::PreviousPage);
        QPushButton* next = w.button(GridPreviewWindow::NextPage);
        QCOMPARE(prev->text(), QStringLiteral("上一页(&P)"));
        QCOMPARE(next->text(), QStringLiteral("下一页(&N)"));
        for (auto [b, text] : {std::pair{GridPreviewWindow::Zoom, "缩放(&Z)"}, {GridPreviewWindow::Margins, "页边距(&M)"},
                               {GridPreviewWindow::PageSetup, "页面设置(&S)"}, {GridPreviewWindow::Close, "关闭(&C)"},
                               {GridPreviewWindow::ExportPdf, "导出PDF"}})
            QCOMPARE(w.button(b)->text(), QString::fromUtf8(text));
        const int pages = w.panel()->pageCount();
        QCOMPARE(pages == 1, onePage);
        QCOMPARE(w.statusText(), status(1, pages));
        QVERIFY(!prev->isEnabled());
        QCOMPARE(next->isEnabled(), !onePage);
        if (onePage)
            return;
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w.statusText(), status(2, pages));
        QVERIFY(prev->isEnabled());
        for (int i = 2; i < pages; ++i)
            QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w.statusText(), status(pages, pages));
        QVERIFY(!next->isEnabled());
        QVERIFY(prev->isEnabled());
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(w.statusText(), status(pages - 1, pages));
        QVERIFY(next->isEnabled());

        // Zoom shows the page at 75 % of its real size, the margin button toggles the lines.
        const double fitted = w.panel()->pageRect().width();
        QTest::mouseClick(w.button(GridPreviewWindow::Zoom), Qt::LeftButton);
        QCOMPARE(w.panel()->zoom(), 75);
        QVERIFY(w.panel()->pageRect().width() != fitted);
        QVERIFY(!w.panel()->showMargins());
        QTest::mouseClick(w.button(GridPreviewWindow::Margins), Qt::LeftButton);
        QVERIFY(w.panel()->showMargins());
        QTest::mouseClick(w.button(GridPreviewWindow::Close), Qt::LeftButton);
        QTRY_VERIFY(!w.isVisible());
    }

    // Page setup: without the dialog the button is off; with it, the new Report.ini applies
    // at once: the pages are cut again on portrait paper.
    void pageSetupRoundTrip()
    {
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        fill(c, 120);
        const QString ini = programFile(QStringLiteral("Report.ini"));
        QFile::remove(ini);
        {
            Preview p;
            QVERIFY(openPreview(c, p));
            QVERIFY(!p.window->button(GridPreviewWindow::PageSetup)->isEnabled());
        }
        int shown = 0;
        TFrmPreview::setPageSetupDialog([&](QWidget*) {
            ++shown;
            QFile f(ini);
            return f.open(QIODevice::WriteOnly) && f.write("[PageInfo]\r\nOrientation=1\r\n") > 0;
        });
        Preview p;
        QVERIFY(openPreview(c, p));
        QVERIFY(!p.report->settings().portrait);
        QTest::mouseClick(p.window->button(GridPreviewWindow::PageSetup), Qt::LeftButton);
        QCOMPARE(shown, 1);
        QVERIFY(p.report->settings().portrait);
        const QSizeF paper = p.report->layout().paper;
        QVERIFY(paper.height() > paper.width());
        QVERIFY(p.window->panel()->pageRect().height() > p.window->panel()->pageRect().width());
        QCOMPARE(p.window->statusText(), status(1, p.window->panel()->pageCount()));
        QFile::remove(ini);
    }

    // 导出PDF writes the pages shown, through the file dialog seam.
    void exportPdf()
    {
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        fill(c, 60);
        Preview p;
        QVERIFY(openPreview(c, p));
        const QString pdf = docPath(QStringLiteral("hall"));
        FileDialog::setNextFileName(pdf);
        QTest::mouseClick(p.window->button(GridPreviewWindow::ExportPdf), Qt::LeftButton);
        QFile f(pdf + QStringLiteral(".pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(MessageBox::shownTexts().isEmpty());
        // A folder that does not exist: the reason is shown, nothing is written.
        FileDialog::setNextFileName(docPath(QStringLiteral("no/such/folder/x.pdf")));
        QTest::mouseClick(p.window->button(GridPreviewWindow::ExportPdf), Qt::LeftButton);
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(!QFile::exists(docPath(QStringLiteral("no/such/folder/x.pdf"))));
    }

    // 打印预览 through the main window: the modal preview over the active sheet; with nothing
    // to print the message instead.
    void previewCommand()
    {
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        fill(c, 5);
        QString title, statusText;
        QTimer::singleShot(0, this, [&] {
            if (auto* w = qobject_cast<TFrmPreview*>(QApplication::activeModalWidget())) {
                title = w->windowTitle();
                statusText = w->statusText();
                w->close();
            }
        });
        QVERIFY(cmd().printPreview->isEnabled());
        cmd().printPreview->trigger();
        QCOMPARE(title, QStringLiteral("Varnek钢结构算量-打印预览"));
        QCOMPARE(statusText, status(1, 1));
        QVERIFY(MessageBox::shownTexts().isEmpty());
        // The copy stays after a preview, for the next printout of the window.
        QVERIFY(c->GridPrint().rowCount() > 1);

        restartWith(QByteArray("[system]\r\nPrintDeh=1\r\n"));
        c = newDocument(QStringLiteral("bare.VKD"));
        c->EGrid().setText(scMemberName, 1, QStringLiteral("no member row"));
        cmd().printPreview->trigger();
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("\"Varnek钢结构算量软件\"未发现可以打印的内容!")});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // 打印 on a machine without a printer says so and names the PDF export; the print copy
    // is emptied after the command either way.
    void printWithoutPrinter()
    {
        if (havePrinter())
            QSKIP("this machine has a printer; the command would print");
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        fill(c, 5);
        QVERIFY(cmd().print->isEnabled());
        cmd().print->trigger();
        const QList<MessageBox::Shown> shown = MessageBox::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QVERIFY2(shown[0].text.contains(QStringLiteral("导出PDF")), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains(QStringLiteral("打印机")));
        QCOMPARE(c->GridPrint().rowCount(), 0);
    }

    // A printer that cannot start the job (here: a PDF printer on a folder that does not
    // exist) is reported, not taken for a printout.
    void printerErrorIsReported()
    {
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        fill(c, 5);
        Preview p;
        QVERIFY(openPreview(c, p));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(docPath(QStringLiteral("no/such/folder/out.pdf")));
        QString error;
        QVERIFY(!printReport(*p.report, printer, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(printer.printerState() != QPrinter::Active);

        printer.setOutputFileName(docPath(QStringLiteral("out.pdf")));
        error.clear();
        QVERIFY2(printReport(*p.report, printer, error), qPrintable(error));
        QVERIFY(QFile::exists(docPath(QStringLiteral("out.pdf"))));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
