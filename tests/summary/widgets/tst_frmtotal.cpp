/*
 * Exercises the steel summary window against a main window set up by MainWindowFixture. init()
 * copies the sample CSV into the per-test folder, opens it through the open-file command with a
 * queued file name and refreshes it, so every test starts from a computed sheet. open() triggers
 * the steel-total command and returns the window that TFrmTotal::instance() reports, once it is
 * exposed. cleanup() deletes any summary window still alive before the main window goes, so no
 * summary carries into the next test. The tests cover opening and reuse, locating sheet rows,
 * recomputing, exporting, the print header and working on after every sheet is closed.
 */
#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include "platform/XlsFile.h"
#include "platform/widgets/GridPreview.h"
#include "sheet/SheetLayout.h"
#include "summary/SteelSummary.h"
#include "summary/widgets/TFrmTotal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

using namespace steelsummary;

class TestFrmTotal : public QObject, public MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init();
    void cleanup();

    void opensOnceAndShowsDetail();
    void locate();
    void recomputeAfterEdit();
    void exportThroughTheDialog();
    void pageHeaderOnlyAfterPreview();
    void noSheetLeft();

private:
    TFrmTotal* open();
    void selectSumRow(TFrmTotal* w, int row);

    // The sheet opened by init(); noSheetLeft closes it, after which only the summary window is
    // used.
    TFrmChild* m_sheet = nullptr;
};

void TestFrmTotal::init()
{
    openMainWindow();
    // The sample take-off, computed: eight groups, 9281.798 Kg.
    const QString path = docPath(QStringLiteral("sample.csv"));
    // The target is inside the temporary folder that openMainWindow() makes anew for each test, so
    // the copy never meets an existing file and the test data itself is never edited.
    QVERIFY(QFile::copy(testsupport::testData(QStringLiteral("sample.csv")), path));
    // Message boxes and file dialogs are in test mode; the queued name is what the open command's
    // dialog returns.
    FileDialog::setNextFileName(path);
    cmd().openFile->trigger();
    QTRY_VERIFY(m_main->activeChild());
    m_sheet = m_main->activeChild();
    cmd().refresh->trigger();
    // Row 8 of the sheet weighs 831.6 once refresh has computed; recomputeAfterEdit starts from
    // this figure.
    QCOMPARE(m_sheet->EGrid().text(scTotalWeight, 8), QStringLiteral("831.6"));
}

void TestFrmTotal::cleanup()
{
    // Only one summary window exists at a time, so deleting it here keeps its state and edits out
    // of the next test.
    if (TFrmTotal* w = TFrmTotal::instance())
        delete w;
    closeMainWindow();
}

TFrmTotal* TestFrmTotal::open()
{
    // QTRY_VERIFY and QVERIFY end with a plain return on failure, which cannot compile in a
    // function returning a pointer; each lambda gives them a void function to return from.
    [&] { QTRY_VERIFY(cmd().steelTotal->isEnabled()); }();
    cmd().steelTotal->trigger();
    TFrmTotal* w = TFrmTotal::instance();
    // instance() can be null when the command made no window; callers such as
    // opensOnceAndShowsDetail check for that.
    if (w)
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
    return w;
}

void TestFrmTotal::selectSumRow(TFrmTotal* w, int row)
{
    // Making the smTypeSpec cell of a summary row current makes the window fill ReGrid with that
    // group's sheet rows, which the callers wait for with QTRY.
    w->sumView()->setCurrentIndex(w->sumView()->gridModel()->indexOfCell(smTypeSpec, row));
}

void TestFrmTotal::opensOnceAndShowsDetail()
{
    TFrmTotal* w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("钢材汇总表"));
    // Kept above the main window, as the other tool windows are: a dialog of it to the window manager.
    QCOMPARE(w->windowType(), Qt::Dialog);
    QVERIFY(w->windowHandle());
    QCOMPARE(w->windowHandle()->transientParent(), m_main->windowHandle());
    QCOMPARE(w->size(), QSize(676, 737));
    QCOMPARE(w->toolBar()->actions().size(), 8);  // six buttons (材料采购清单 too), two separators
    QCOMPARE(w->recomputeAction()->toolTip(), QStringLiteral("重新汇总"));
    grid::DataGrid& sum = w->SumGrid();
    // Row 0, the eight groups in rows 1 to 8 and the total in row 9 make ten.
    QCOMPARE(sum.rowCount(), 10);
    QCOMPARE(sum.text(smTypeSpec, 1), QStringLiteral("H型钢HW300×300×10×15"));
    QCOMPARE(sum.text(smWeight, 9), QStringLiteral("9281.798"));
    // View columns are one less than grid column numbers, hence each - 1.
    QVERIFY(w->sumView()->isColumnHidden(smType - 1) && w->sumView()->isColumnHidden(smSpec - 1));
    QCOMPARE(w->sumView()->columnWidth(smTypeSpec - 1), 200);
    QCOMPARE(w->detailView()->columnWidth(7 - 1), 180);
    QVERIFY(w->detailView()->isColumnHidden(10 - 1));

    // The first group's rows, with the sheet row numbers in the row header.
    QCOMPARE(w->ReGrid().rowCount(), 2);
    // Column 0 of the detail grid holds the sheet row number, the same text the vertical header
    // shows.
    QCOMPARE(w->ReGrid().text(0, 1), QStringLiteral("8"));
    QCOMPARE(w->detailView()->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("8"));
    QCOMPARE(w->ReGrid().text(scMemberName, 1), QStringLiteral("柱身"));

    selectSumRow(w, 4);  // 钢板-20 Q235B: 柱脚底板 and 柱顶端板
    // Two sheet rows plus row 0, hence 3.
    QTRY_COMPARE(w->ReGrid().rowCount(), 3);
    QCOMPARE(w->ReGrid().text(0, 1), QStringLiteral("9"));
    QCOMPARE(w->ReGrid().text(0, 2), QStringLiteral("10"));
    selectSumRow(w, 9);  // the total
    // The total row belongs to no group, so only row 0 remains.
    QTRY_COMPARE(w->ReGrid().rowCount(), 1);

    // A second open only brings the window back: an edit of a figure is still there.
    sum.setText(smLength, 1, QStringLiteral("手改"));
    // Minimised first, so the second open must restore it, not just find it.
    w->showMinimized();
    // The same pointer back, with the hand edit still in SumGrid, shows the window was reused and
    // not rebuilt.
    QCOMPARE(open(), w);
    QTRY_VERIFY(!w->isMinimized());
    QCOMPARE(sum.text(smLength, 1), QStringLiteral("手改"));
    // Closing destroys it; the next open computes anew.
    w->close();
    QTRY_VERIFY(!TFrmTotal::instance());
    w = open();
    // The computed length is back in place of the hand edit, so the new window computed from the
    // sheet again.
    QCOMPARE(w->SumGrid().text(smLength, 1), QStringLiteral("35.2"));
}

void TestFrmTotal::locate()
{
    TFrmTotal* w = open();
    selectSumRow(w, 4);
    QTRY_COMPARE(w->ReGrid().rowCount(), 3);
    GridView* v = w->detailView();
    const QModelIndex second = v->gridModel()->indexOfCell(scMemberName, 2);
    // One click makes the cell current; the double click after it must jump to the sheet and not
    // open the cell editor, as isEditing checks below.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(second).center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(second).center());
    // Detail row 2 is the second listed sheet row, 10, so the sheet moves there, on the scPartNo
    // column.
    QTRY_COMPARE(m_sheet->EGrid().currentRow(), 10);
    QCOMPARE(m_sheet->EGrid().currentCol(), int(scPartNo));
    QCOMPARE(m_sheet->view()->currentIndex(), m_sheet->model()->indexOfCell(scPartNo, 10));
    QVERIFY(!v->isEditing());
    QCOMPARE(w->ReGrid().text(scMemberName, 2), QStringLiteral("柱顶端板"));

    // A row number the sheet no longer has moves nothing.
    m_sheet->EGrid().setCurrentCell(1, 1);
    // Column 0 of a detail row is the sheet row number that locating reads; 9999 lies past the
    // sheet's rows.
    w->ReGrid().setText(0, 2, QStringLiteral("9999"));
    // Called directly, without the mouse; the sheet's current row must stay 1.
    w->ReGridDblClick(2);
    QCOMPARE(m_sheet->EGrid().currentRow(), 1);
}

void TestFrmTotal::recomputeAfterEdit()
{
    TFrmTotal* w = open();
    QCOMPARE(w->SumGrid().text(smWeight, 1), QStringLiteral("3326.4"));   // 831.6 × 4 members
    // Two columns instead of one: the sheet computes, the summary waits for 重新汇总.
    typeInto(m_sheet, scCountFormula, 8, QStringLiteral("2"));
    QTRY_COMPARE(m_sheet->EGrid().text(scTotalWeight, 8), QStringLiteral("1663.2"));
    QCOMPARE(w->SumGrid().text(smWeight, 1), QStringLiteral("3326.4"));
    w->recomputeAction()->trigger();
    // 3326.4 doubled; the total grows by the same 3326.4, from 9281.798 to 12608.198.
    QCOMPARE(w->SumGrid().text(smWeight, 1), QStringLiteral("6652.8"));
    QCOMPARE(w->SumGrid().text(smWeight, 9), QStringLiteral("12608.198"));
    // The detail grid is rebuilt from the sheet too, so row 1 shows the new count.
    QCOMPARE(w->ReGrid().text(scCountFormula, 1), QStringLiteral("2"));
}

void TestFrmTotal::exportThroughTheDialog()
{
    TFrmTotal* w = open();
    QTemporaryDir dir;
    // No extension typed: the workbook type the dialog defaults to.
    FileDialog::setNextFileName(dir.filePath(QStringLiteral("汇总")));
    w->exportAction()->trigger();
    xls::Worksheet ws;
    QString error;
    // Sheet 0 of the written workbook; the .xls name shows the extension the dialog added.
    QVERIFY2(xls::readWorksheet(dir.filePath(QStringLiteral("汇总.xls")), 0, ws, error), qPrintable(error));
    // The same ten rows as SumGrid.
    QCOMPARE(ws.rowCount, 10);

    FileDialog::setNextFileName(dir.filePath(QStringLiteral("s.csv")));
    w->exportAction()->trigger();
    QFile f(dir.filePath(QStringLiteral("s.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The CSV carries the total row with the 9281.798 weight also seen in SumGrid.
    QVERIFY(f.readAll().contains("合   计,,,9281.798,227.14"));

    FileDialog::setNextFileName(dir.filePath(QStringLiteral("s.txt")));
    MessageBox::clearShownTexts();
    w->exportAction()->trigger();
    // An unsupported extension gives one message and writes no file.
    QCOMPARE(MessageBox::shownTexts().size(), 1);
    QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("不支持的文件类型")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("s.txt"))));

    // Cancelled: nothing written, nothing said.
    MessageBox::clearShownTexts();
    w->exportAction()->trigger();
    QVERIFY(MessageBox::shownTexts().isEmpty());
}

void TestFrmTotal::pageHeaderOnlyAfterPreview()
{
    TFrmTotal* w = open();
    gridprint::PrintSettings s = w->printSettings();
    QVERIFY(s.headers.isEmpty());
    QCOMPARE(s.title, QStringLiteral("钢结构工程量汇总表"));
    QVERIFY(s.portrait);
    QCOMPARE(s.headerMM, 20.0);

    // The preview is modal: look at it, then close it.
    int pages = -1;
    // trigger() below does not return until the modal preview closes; a zero-delay timer runs
    // inside its event loop, reads the page count and rejects the preview so trigger() can return.
    QTimer::singleShot(0, this, [&] {
        auto* preview = qobject_cast<GridPreviewWindow*>(QApplication::activeModalWidget());
        // With no modal preview, pages stays -1 and the comparison below fails.
        if (!preview)
            return;
        pages = preview->report().pageCount();
        preview->reject();
    });
    w->previewAction()->trigger();
    QCOMPARE(pages, 1);
    // The page headers appear in the settings only once a preview has run.
    s = w->printSettings();
    QCOMPARE(s.headers.size(), 2);
    QCOMPARE(s.headers[0].caption, QStringLiteral("工程名称：sample"));
    QCOMPARE(s.headers[1].caption, QStringLiteral("第&[Page]页 共&[Pages]页"));
    QCOMPARE(s.headers[1].align, grid::HAlign::Right);
    // It stays for later printouts, also after a recompute.
    w->Recompute();
    QCOMPARE(w->printSettings().headers.size(), 2);
}

void TestFrmTotal::noSheetLeft()
{
    TFrmTotal* w = open();
    selectSumRow(w, 4);
    QTRY_COMPARE(w->ReGrid().rowCount(), 3);
    // Answering No to each prompt closes every sheet; the summary window stays open with what it
    // had.
    closeAllAnswering(QMessageBox::No);
    QVERIFY(w->isVisible());
    // With no sheet left, recompute keeps the ten rows it had.
    w->recomputeAction()->trigger();
    QCOMPARE(w->SumGrid().rowCount(), 10);
    // Selecting another row and double-clicking then leave the detail grid as it was for row 4.
    selectSumRow(w, 1);
    w->ReGridDblClick(1);
    QCOMPARE(w->ReGrid().text(0, 1), QStringLiteral("9"));  // the old detail, untouched
    MessageBox::clearShownTexts();
    // An empty queued name; the export then shows no message.
    FileDialog::setNextFileName(QString());
    w->exportAction()->trigger();
    QVERIFY(MessageBox::shownTexts().isEmpty());
}

QTEST_MAIN(TestFrmTotal)
#include "tst_frmtotal.moc"
