/*
 * Drives single sheet windows of the main window offscreen: the new sheet's columns, undo
 * grouping, copy and paste, the editor keys, the row commands, how member rows are recalculated
 * after deletes and pastes, finding, the member directory, the selection figures in the status bar
 * and a screenshot. Each slot starts a new document through the fixture and the main window is
 * closed in cleanup. Grid columns and rows are addressed from 1 while view columns start at 0,
 * hence the "- 1" on every view column. The member tests compare the sheet before and after the
 * refresh command to show the live recalculation already left what F9 would.
 */
#include "support/widgets/MainWindowFixture.h"

#include "sheet/SheetLayout.h"
#include "shell/DocumentIO.h"
#include "shell/widgets/MainStatusBar.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>

// A sheet window: typing, undo, the clipboard, rows, finding and the status bar figures.
class TestSheetWindow : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    // A new sheet has 51 rows and 21 columns; the loop walks the 20 grid columns from 1, and 16 of
    // them are shown.
    void newSheetLayout()
    {
        TFrmChild* c = newDocument(QStringLiteral("layout.VKD"));
        QVERIFY(c);
        QCOMPARE(c->EGrid().rowCount(), 51);
        QCOMPARE(c->EGrid().colCount(), 21);
        GridView* v = c->view();
        int visible = 0;
        for (int col = 1; col < 21; ++col)
            visible += v->isColumnHidden(col - 1) ? 0 : 1;
        QCOMPARE(visible, 16);  // plus the number column: 17
        QVERIFY(v->isColumnHidden(scCountValue - 1));
        QCOMPARE(c->model()->headerData(scLengthFormula - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("长度m(面积m2)计算公式"));
        // The quantity column has no editor.
        QVERIFY(!(c->model()->indexOfCell(scQuantity, 1).flags() & Qt::ItemIsEditable));
        // The formula column can be edited in place; the catalogue starts closed and the print
        // copy wraps the formula column.
        QVERIFY(c->model()->indexOfCell(scLengthFormula, 1).flags() & Qt::ItemIsEditable);
        QVERIFY(!c->catalogueOpen());
        QCOMPARE(c->GridPrint().colWordWrap(scLengthFormula), true);
    }

    void undoIsOneStepPerUserAction()
    {
        TFrmChild* c = newDocument(QStringLiteral("undo.VKD"));
        QVERIFY(c);
        typeInto(c, scUnitWeight, 1, QStringLiteral("2"));
        typeInto(c, scLengthFormula, 1, QStringLiteral("5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("10"));
        // One undo after the formula reverts formula, quantity and total weight at once; the total
        // goes back to 0, the value left when only the unit weight had been typed.
        cmd().undo->trigger();
        // The formula and everything it computed go back together.
        QCOMPARE(c->EGrid().text(scLengthFormula, 1), QString());
        QCOMPARE(c->EGrid().text(scQuantity, 1), QString());
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("0"));  // as the unit weight alone left it
        QCOMPARE(c->EGrid().text(scUnitWeight, 1), QStringLiteral("2"));
        cmd().redo->trigger();
        QCOMPARE(c->EGrid().text(scQuantity, 1), QStringLiteral("5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("10"));

        // The 110 edits write 0 to 109 in one cell; 100 undos step back to the value of edit 9, so
        // each edit is one undo step and the history holds at least those 100.
        for (int i = 0; i < 110; ++i)
            typeInto(c, scRemark, 2, QString::number(i));
        for (int i = 0; i < 100; ++i)
            cmd().undo->trigger();
        QCOMPARE(c->EGrid().text(scRemark, 2), QStringLiteral("9"));
    }

    void clipboardAndEditorInsertion()
    {
        TFrmChild* c = newDocument(QStringLiteral("clip.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        typeInto(c, scMemberName, 1, QStringLiteral("梁"));
        typeInto(c, scPartNo, 1, QStringLiteral("1"));
        GridView* v = c->view();
        // Copying member name through part number of row 1 gives tab-separated cells with CRLF
        // ending each row, the form spreadsheets exchange.
        v->selectionModel()->select(QItemSelection(c->model()->indexOfCell(scMemberName, 1), c->model()->indexOfCell(scPartNo, 1)),
                                    QItemSelectionModel::ClearAndSelect);
        cmd().copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("梁\t1\r\n"));
        // Paste starts at the current cell, row 4 of the member name column.
        v->setCurrentIndex(c->model()->indexOfCell(scMemberName, 4));
        cmd().paste->trigger();
        QCOMPARE(g.text(scMemberName, 4), QStringLiteral("梁"));
        QCOMPARE(g.text(scPartNo, 4), QStringLiteral("1"));

        // Text from a spreadsheet: formulas pasted are computed.
        QGuiApplication::clipboard()->setText(QStringLiteral("2*3\t\r\n"));
        // Text pasted into the formula column is computed as if typed: quantity 2*3 = 6.
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 6));
        cmd().paste->trigger();
        QCOMPARE(g.text(scQuantity, 6), QStringLiteral("6"));

        // F5 in an open editor puts the pair at the caret; the clipboard is left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("用户的剪贴板"));
        // With the caret after "2", F5 inserts "()" and leaves the caret between them at 2; F6
        // then wraps the selection "+3" (start 3, length 2) in brackets. The user's clipboard text
        // must stay, so neither key goes through the clipboard.
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 8));
        v->edit(v->currentIndex());
        QLineEdit* e = v->cellEditor();
        QVERIFY(e);
        e->setText(QStringLiteral("2+3"));
        e->setCursorPosition(1);
        QTest::keyClick(e, Qt::Key_F5);
        QCOMPARE(e->text(), QStringLiteral("2()+3"));
        QCOMPARE(e->cursorPosition(), 2);
        e->setSelection(3, 2);
        QTest::keyClick(e, Qt::Key_F6);
        QCOMPARE(e->text(), QStringLiteral("2()(+3)"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("用户的剪贴板"));
        QTest::keyClick(e, Qt::Key_Escape);
        QTRY_VERIFY(!v->isEditing());

        // Without an editor: F6 wraps the cell text and opens the editor; × inserts an asterisk.
        typeInto(c, scLengthFormula, 9, QStringLiteral("3+4"));
        // Without an open editor F6 wraps the whole cell text, stores it in the grid and then
        // opens the editor.
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 9));
        QTest::keyClick(v, Qt::Key_F6);
        QCOMPARE(g.text(scLengthFormula, 9), QStringLiteral("(3+4)"));
        QTRY_VERIFY(v->isEditing());
        QTest::keyClick(v->cellEditor(), Qt::Key_Escape);
        QTRY_VERIFY(!v->isEditing());
        // The symbol actions write into the current cell; the one labelled × puts an asterisk into
        // the remark.
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 9));
        for (QAction* a : cmd().symbolActions)
            if (a->text() == QStringLiteral("×"))
                a->trigger();
        QCOMPARE(g.text(scRemark, 9), QStringLiteral("*"));
    }

    void rowsAndClear()
    {
        TFrmChild* c = newDocument(QStringLiteral("rows.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        GridView* v = c->view();
        for (int r = 1; r <= 4; ++r)
            typeInto(c, scRemark, r, QString::number(r));
        // Three rows selected: three rows go in, the marker into the current row only.
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 2));
        // The selection covers rows 2 to 4 while the current cell is in row 2: inserting adds
        // three rows (51 to 54), moves the old row 2 remark to row 5, and marks only the current
        // row; the loop shows a single "*" in the sheet.
        v->selectionModel()->select(QItemSelection(c->model()->indexOfCell(scQuotaNo, 2), c->model()->indexOfCell(scRemark, 4)),
                                    QItemSelectionModel::ClearAndSelect);
        cmd().insertMemberRow->trigger();
        QCOMPARE(g.rowCount(), 54);
        QCOMPARE(g.text(scRemark, 5), QStringLiteral("2"));
        QCOMPARE(g.text(scPartNo, g.currentRow()), QStringLiteral("*"));
        QCOMPARE(g.text(scType, g.currentRow()), QStringLiteral("【构件】"));
        int markers = 0;
        for (int r = 1; r < g.rowCount(); ++r)
            markers += g.text(scPartNo, r) == QStringLiteral("*");
        QCOMPARE(markers, 1);

        // Delete asks; No keeps the rows.
        MessageBox::setNextAnswer(QMessageBox::No);
        // Delete asks first: with No the sheet keeps 54 rows, with Yes the three inserted rows go,
        // leaving 51 and the remark "2" back in row 2.
        cmd().deleteRow->trigger();
        QCOMPARE(g.rowCount(), 54);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        cmd().deleteRow->trigger();
        QCOMPARE(g.rowCount(), 51);
        QCOMPARE(g.text(scRemark, 2), QStringLiteral("2"));

        // The add row command adds a single row: 51 becomes 52.
        cmd().addRow->trigger();
        QCOMPARE(g.rowCount(), 52);

        // Clearing length formulas also clears what they computed.
        typeInto(c, scUnitWeight, 5, QStringLiteral("1"));
        // Row 5 gets a unit weight so its total weight is set and must be cleared too.
        typeInto(c, scLengthFormula, 5, QStringLiteral("2"));
        typeInto(c, scLengthFormula, 6, QStringLiteral("3"));
        QCOMPARE(g.text(scQuantity, 6), QStringLiteral("3"));
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 5));
        v->selectionModel()->select(QItemSelection(c->model()->indexOfCell(scLengthFormula, 5), c->model()->indexOfCell(scLengthFormula, 6)),
                                    QItemSelectionModel::ClearAndSelect);
        // Clearing both selected formula cells must also empty quantity and total weight in rows 5
        // and 6.
        cmd().clear->trigger();
        for (int r : {5, 6}) {
            QCOMPARE(g.text(scLengthFormula, r), QString());
            QCOMPARE(g.text(scQuantity, r), QString());
            QCOMPARE(g.text(scTotalWeight, r), QString());
        }
    }

    // A member with two parts, typed as a user does: rows 1 to 3.
    void typeMember(TFrmChild* c)
    {
        // Row 1 becomes a member counted 2; rows 2 and 3 are parts with unit weight 10, surface
        // area 1.5 and lengths 2 and 3, so with no part counts the member's unit weight is 2×10 +
        // 3×10 = 50.
        typeInto(c, scPartNo, 1, QStringLiteral("*"));
        typeInto(c, scCountFormula, 1, QStringLiteral("2"));
        for (int row : {2, 3}) {
            typeInto(c, scUnitWeight, row, QStringLiteral("10"));
            typeInto(c, scSurfaceArea, row, QStringLiteral("1.5"));
            typeInto(c, scLengthFormula, row, QString::number(row));
        }
    }
    // The texts of rows 1 to `last`; with `figures`, those F9 may fill in without changing a
    // figure are left out (the hidden count value "1" of a part typed without a count).
    static QStringList rowTexts(const grid::DataGrid& g, int last, bool figures = false)
    {
        QStringList out;
        for (int r = 1; r <= last; ++r)
            for (int col = 1; col < g.colCount(); ++col)
                if (!figures || col != scCountValue || isMember(g, r))
                    out << QStringLiteral("%1,%2=%3").arg(col).arg(r).arg(g.text(col, r));
        return out;
    }

    // Delete on a part's formula cell leaves the rows that emptying the cell by hand leaves,
    // member included; 删除行 and 插入构件行 leave the member as its parts show, as F9 would.
    void clearAndRowCommandsKeepTheMember_data()
    {
        // Each row names the part cell that Delete empties on row 2.
        QTest::addColumn<int>("col");
        QTest::newRow("length formula") << int(scLengthFormula);
        QTest::newRow("count formula") << int(scCountFormula);
        QTest::newRow("unit weight") << int(scUnitWeight);
    }
    void clearAndRowCommandsKeepTheMember()
    {
        QFETCH(int, col);
        TFrmChild* c = newDocument(QStringLiteral("members.VKD"));
        QVERIFY(c);
        typeMember(c);
        // A count of 2 on part row 2 raises the member's unit weight to 70.
        typeInto(c, scCountFormula, 2, QStringLiteral("2"));
        grid::DataGrid& g = c->EGrid();
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("70"));   // 2*2*10 + 3*10
        QCOMPARE(g.text(scTotalWeight, 1), QStringLiteral("140"));

        // The click lands on the cell's centre in the viewport, so Delete acts on the cell a user
        // would pick.
        QTest::mouseClick(c->view()->viewport(), Qt::LeftButton, {}, cellCentre(c, col, 2));
        QTest::keyClick(c->view(), Qt::Key_Delete);
        QCOMPARE(g.text(col, 2), QString());
        const QStringList cleared = rowTexts(g, 4);
        // After Delete the member is recalculated: without the count, 2×10 + 3×10 = 50; without
        // length or unit weight only row 3 adds, 3×10 = 30. The areas fit 1.5 × length × part
        // count × member count 2: 9 from row 3 alone, 15 with row 2 uncounted, 21 with both rows
        // whole.
        QCOMPARE(g.text(scUnitWeight, 1), col == scCountFormula ? QStringLiteral("50") : QStringLiteral("30"));
        QCOMPARE(g.text(scTotalArea, 1), col == scCountFormula ? QStringLiteral("15") : col == scLengthFormula ? QStringLiteral("9") : QStringLiteral("21"));
        // Part row 3 keeps the count 2 of its member.
        QCOMPARE(g.text(scMemberCount, 3), QStringLiteral("2"));
        cmd().undo->trigger();
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("70"));
        // Emptying the cell by typing must leave the same four rows as Delete did, compared cell
        // by cell.
        typeInto(c, col, 2, QString());
        QCOMPARE(cleared, rowTexts(g, 4));
        cmd().undo->trigger();
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("70"));

        // A member row put in above row 3 takes it from the member above.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scRemark, 3));
        // The new member at row 3 takes part row 3 from the first member, which keeps only row 2:
        // 2×2×10 = 40, total 80 at count 2; the new member holds 3×10 = 30.
        cmd().insertMemberRow->trigger();
        QCOMPARE(g.text(scPartNo, 3), QStringLiteral("*"));
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("40"));
        QCOMPARE(g.text(scTotalWeight, 1), QStringLiteral("80"));
        QCOMPARE(g.text(scUnitWeight, 3), QStringLiteral("30"));
        // Deleting the part row under the first member empties it.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scRemark, 2));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // With part row 2 deleted, the new member moves up to row 2, right under row 1, which
        // drops to 0.
        cmd().deleteRow->trigger();
        QCOMPARE(g.text(scPartNo, 2), QStringLiteral("*"));
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("0"));
        QCOMPARE(g.text(scTotalWeight, 1), QStringLiteral("0"));
        // Nothing F9 would change.
        const QStringList before = rowTexts(g, 5, true);
        // Refresh must change nothing in rows 1 to 5 apart from the hidden counts rowTexts leaves
        // out.
        cmd().refresh->trigger();
        QCOMPARE(rowTexts(g, 5, true), before);
    }

    // Rows pasted over a member's parts, a member row among them: both members hold what
    // their parts show and the pasted part counts with its new member, as F9 leaves them.
    void pastedMemberRows()
    {
        TFrmChild* c = newDocument(QStringLiteral("paste.VKD"));
        QVERIFY(c);
        typeMember(c);
        grid::DataGrid& g = c->EGrid();
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("50"));
        // 零件编号 to 单重: a member counted 3, then a part of 2 m at 10 Kg/m.
        QGuiApplication::clipboard()->setText(QStringLiteral("*\t\t\t\t\t\t3\r\n5\t钢板\t-10\tQ235B\t2\t\t\t\t10\r\n"));
        // Pasting at part row 3 writes a member counted 3 there and a part of length 2 at 10 into
        // row 4; the first member keeps only row 2, 2×10 = 20, and the new member holds 20, total
        // 20×3 = 60.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scPartNo, 3));
        cmd().paste->trigger();
        QCOMPARE(g.text(scPartNo, 3), QStringLiteral("*"));
        QCOMPARE(g.text(scUnitWeight, 1), QStringLiteral("20"));
        QCOMPARE(g.text(scUnitWeight, 3), QStringLiteral("20"));
        QCOMPARE(g.text(scTotalWeight, 3), QStringLiteral("60"));
        // The pasted part takes the count 3 of its new member.
        QCOMPARE(g.text(scMemberCount, 4), QStringLiteral("3"));
        const QStringList before = rowTexts(g, 5, true);
        cmd().refresh->trigger();
        QCOMPARE(rowTexts(g, 5, true), before);
    }

    void findAndMemberDirectory()
    {
        TFrmChild* c = newDocument(QStringLiteral("find.VKD"));
        QVERIFY(c);
        // Both member names hold 钢; the "**" marker also makes row 7 a member row, as the
        // directory's two entries show.
        typeInto(c, scMemberName, 3, QStringLiteral("钢梁"));
        typeInto(c, scPartNo, 3, QStringLiteral("*"));
        typeInto(c, scMemberName, 7, QStringLiteral("钢柱"));
        typeInto(c, scPartNo, 7, QStringLiteral("**"));
        c->view()->setCurrentIndex(c->model()->indexOfCell(1, 1));
        // Each find searches after the current row: from row 1 it stops at 3, then 7, and the
        // third call finds nothing further and reports 查找完毕!.
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(c->EGrid().currentRow(), 3);
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(c->EGrid().currentRow(), 7);
        MessageBox::clearShownTexts();
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("查找完毕!")});

        // The directory's entries are counted while its popup is open: one per member row.
        cmd().memberDirectory->showPopup();
        QCOMPARE(cmd().memberDirectory->count(), 2);
        cmd().memberDirectory->hidePopup();
        c->view()->setCurrentIndex(c->model()->indexOfCell(1, 1));
        // Activating entry 1 goes to the second member, row 7, in the member name column, and the
        // position panel follows.
        cmd().memberDirectory->activated(1);
        QCOMPARE(c->EGrid().currentRow(), 7);
        QCOMPARE(c->EGrid().currentCol(), int(scMemberName));
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:7  列:2"));
    }

    void selectionStatistics_data()
    {
        // Remark texts go from row 1 down, "" leaving a cell empty. The count takes every selected
        // cell, empty and word included; sum and average take figures: 2+3 = 5 over two is 2.5. In
        // the last row -888 is left out and 4 + 0.0005 = 4.0005 shows as 4.001, averaged over two
        // as 2.
        QTest::addColumn<QStringList>("cells");   // rows 1.. of the remark column
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers, word, empty") << QStringList{"2", "3", "梁", ""}
                                              << QStringLiteral("求和: 5  平均值: 2.5  计数: 4");
        QTest::newRow("only negative") << QStringList{"-2", "-3"} << QStringLiteral("计数: 2");
        QTest::newRow("-888 is no number") << QStringList{"-888", "4", "0.0005"}
                                           << QStringLiteral("求和: 4.001  平均值: 2  计数: 3");
    }

    void selectionStatistics()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, expected);
        TFrmChild* c = newDocument(QStringLiteral("stat.VKD"));
        QVERIFY(c);
        // Empty texts are not typed, so those cells stay empty yet lie in the selection.
        for (int i = 0; i < cells.size(); ++i)
            if (!cells[i].isEmpty())
                typeInto(c, scRemark, i + 1, cells[i]);
        GridView* v = c->view();
        QWidget* vp = v->viewport();
        const int last = int(cells.size());
        // A click and a shift-click make one mouse selection from row 1 to the last row; its
        // figures go to the fourth status panel.
        QTest::mouseClick(vp, Qt::LeftButton, {}, cellCentre(c, scRemark, 1));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(c, scRemark, last));
        QCOMPARE(c->EGrid().selection().size(), 1);
        QCOMPARE(m_main->statusPanels()->panelText(3), expected);

        // A selection made with the keys leaves the panel as the cell change left it: empty.
        v->setFocus();
        // Shift+Down grows the selection to last+1 and the figures panel ends up empty; the
        // position panel shows the new current cell.
        QTest::keyClick(v, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(c->EGrid().selection().first().bottom, last + 1);
        QCOMPARE(m_main->statusPanels()->panelText(3), QString());
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:%1  列:%2").arg(last + 1).arg(int(scRemark)));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪"));
    }

    void screenshot()
    {
        TFrmChild* c = newDocument(QStringLiteral("样例.VKD"));
        QVERIFY(c);
        QString error;
        // The sample is loaded straight into the grid, so RefreshAll has to compute it before the
        // picture.
        if (docio::loadDocument(c->EGrid(), QStringLiteral(VARNEK_TEST_DATA "/sample.csv"), &error) == docio::LoadStatus::Failed)
            QFAIL(qPrintable(error));
        c->RefreshAll();
        c->view()->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 3));
        m_main->showMaximized();
        GridView* v = c->view();
        const QModelIndex weight = c->model()->indexOfCell(scTotalWeight, 4);
        // Maximising and the layout that follows take events; scroll once they are done.
        QTRY_VERIFY(m_main->isMaximized());
        // scrollTo runs inside the retry until the cell's rectangle lies fully in the viewport,
        // since the layout may still change after maximising.
        QTRY_VERIFY((v->scrollTo(weight), v->viewport()->rect().contains(v->visualRect(weight))));
        const QImage shot = m_main->grab().toImage();
        // The grab is in device pixels, so the positions and sizes below are scaled by the ratio.
        QCOMPARE(shot.size(), m_main->size() * m_main->devicePixelRatio());
        // The picture is saved beside the test program as mainwindow.png.
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mainwindow.png"));
        QVERIFY(shot.save(out));

        // The computed sheet is on the picture: a part's total weight cell in the amount
        // colour with its figure drawn over it.
        const QRect cell = v->visualRect(weight).adjusted(2, 2, -2, -2);
        // The cell is inset by 2 pixels a side to keep grid lines out of the count, and must still
        // have area.
        QVERIFY(!cell.isEmpty());
        // The inset rectangle is mapped from the viewport to the main window and scaled to the
        // image's pixels.
        const QPoint origin = v->viewport()->mapTo(m_main.get(), cell.topLeft()) * m_main->devicePixelRatio();
        const QRect onShot(origin, cell.size() * m_main->devicePixelRatio());
        const QColor amount = c->model()->data(weight, Qt::BackgroundRole).value<QColor>();
        QVERIFY(amount.isValid());
        // Pixels exactly in the cell's background colour count as filled, other dark ones
        // (lightness under 128) as ink; more than half filled and some ink show the cell was
        // painted with its figure on it.
        int filled = 0, ink = 0;
        for (int y = onShot.top(); y <= onShot.bottom(); ++y) {
            for (int x = onShot.left(); x <= onShot.right(); ++x) {
                const QColor p = shot.pixelColor(x, y);
                if (p == amount)
                    ++filled;
                else if (p.lightness() < 128)
                    ++ink;
            }
        }
        QVERIFY2(filled > onShot.width() * onShot.height() / 2, qPrintable(QString::number(filled)));
        QVERIFY(ink > 0);
        QVERIFY(!c->EGrid().text(scTotalWeight, 4).isEmpty());
    }
};

QTEST_MAIN(TestSheetWindow)
#include "tst_sheetwindow.moc"
