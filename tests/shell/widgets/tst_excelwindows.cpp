#include "platform/ProgramFolder.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/SheetEditor.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"
#include "shell/widgets/TFrmDExcel.h"
#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A workbook of five rows and three columns whose cells name themselves ("B3").
QByteArray namedCellsWorkbook()
{
    grid::DataGrid g;
    testsupport::fillNamedCells(g, 3, 5);
    return xls::gridToXls(g, QStringLiteral("数据"));
}

QStringList column(const grid::DataGrid& g, int col)
{
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out.append(g.text(col, r));
    return out;
}

} // namespace

class TestExcelWindows : public QObject, private MainWindowFixture {
    Q_OBJECT

    QString m_book;  // three columns, five rows: "A1".."C5"

    // Opens the import dialog from the sheet's context menu command and runs `drive` inside it.
    bool withImportDialog(const std::function<void(TFrmDExcel*)>& drive)
    {
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* dlg = qobject_cast<TFrmDExcel*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ran = true;
            drive(dlg);
            // Whatever the case left open is closed, so the command returns.
            if (dlg->isVisible())
                dlg->reject();
        });
        cmd().importExcel->trigger();
        return ran;
    }

    // A sheet with three rows that show where the imported rows go.
    TFrmChild* sheetWithRows()
    {
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        if (!c)
            return nullptr;
        grid::DataGrid& g = c->EGrid();
        g.setText(scMemberName, 1, QStringLiteral("上"));
        g.setText(scMemberName, 2, QStringLiteral("中"));
        g.setText(scMemberName, 3, QStringLiteral("下"));
        c->history().clear();
        g.setCurrentCell(scMemberName, 1);
        return c;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        openMainWindow();
        m_book = docPath(QStringLiteral("book.xls"));
        QVERIFY(testsupport::writeFile(m_book, namedCellsWorkbook()));
    }
    void cleanup() { closeMainWindow(); }

    // The print copy through the command, in the format of the extension chosen.
    void exportCommand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "out.xls";
        QTest::newRow("bare name gets .xls") << "out";
        QTest::newRow("xlsx") << "out.xlsx";
        QTest::newRow("csv") << "out.csv";
    }
    void exportCommand()
    {
        QFETCH(QString, name);
        TFrmChild* c = newDocument(QStringLiteral("hall.VKD"));
        QVERIFY(c);
        QVERIFY(cmd().exportExcel->isEnabled());
        typeInto(c, scMemberName, 1, QStringLiteral("钢梁"));
        typeInto(c, scLengthFormula, 1, QStringLiteral("2*3"));
        FileDialog::setNextFileName(docPath(name));
        MessageBox::clearShownTexts();
        cmd().exportExcel->trigger();
        QCOMPARE(MessageBox::shownTexts(), QStringList());
        const QString written = name.contains(u'.') ? docPath(name) : docPath(name + QStringLiteral(".xls"));
        QVERIFY(QFile::exists(written));
        if (written.endsWith(QStringLiteral(".xls"))) {
            xls::Worksheet ws;
            QString error;
            QVERIFY2(xls::readWorksheet(written, 0, ws, error), qPrintable(error));
            QCOMPARE(ws.name, QStringLiteral("工程量明细表"));
            auto at = [&](int col, int row) {
                for (const xls::Cell& cell : ws.cells)
                    if (cell.col == col && cell.row == row)
                        return cell.text;
                return QString();
            };
            QCOMPARE(at(scMemberName, 0), c->EGrid().text(scMemberName, 0));
            QCOMPARE(at(scMemberName, 1), QStringLiteral("钢梁"));
            QCOMPARE(at(scLengthFormula, 1), QStringLiteral("2*3"));
            QCOMPARE(at(scQuantity, 1), QStringLiteral("6"));
        } else if (written.endsWith(QStringLiteral(".csv"))) {
            QVERIFY(testsupport::readFile(written).contains("钢梁"));
        }
    }

    void exportReportsFailures()
    {
        // Only member rows print, and there are none: the message and no file.
        restartWith("[System]\r\nPrintDeh=1\r\n");
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        typeInto(c, scMemberName, 1, QStringLiteral("钢梁"));
        MessageBox::clearShownTexts();
        FileDialog::setNextFileName(docPath(QStringLiteral("none.xls")));
        cmd().exportExcel->trigger();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, nothingToPrintMessage());
        QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Information);
        QVERIFY(!QFile::exists(docPath(QStringLiteral("none.xls"))));

        // A folder that is not there: the writer's reason, no file.
        MessageBox::clearShownTexts();
        typeInto(c, scPartNo, 1, QStringLiteral("*"));
        FileDialog::setNextFileName(docPath(QStringLiteral("gone/out.xls")));
        cmd().exportExcel->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(!QFile::exists(docPath(QStringLiteral("gone/out.xls"))));

        // Cancelling the save dialog does nothing.
        MessageBox::clearShownTexts();
        cmd().exportExcel->trigger();
        QCOMPARE(MessageBox::shownTexts(), QStringList());
    }

    // Mapping only 构件名称 to B and importing rows 2 to 4: three rows below the current row,
    // the rows that were below it further down, and one undo takes it all back.
    void importBelowCurrentRow()
    {
        TFrmChild* c = sheetWithRows();
        QVERIFY(c);
        const int rowsBefore = c->EGrid().rowCount();
        QVERIFY(cmd().importExcel->isEnabled());
        QVERIFY(cmd().gridPopup->actions().contains(cmd().importExcel));

        const bool ran = withImportDialog([&](TFrmDExcel* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("导入EXCEL"));
            auto* sheets = control<QComboBox>(dlg, "CBXSheet");
            QCOMPARE(sheets->count(), 10);
            QCOMPARE(sheets->itemText(9), QStringLiteral("Sheet10"));
            QCOMPARE(sheets->currentText(), QStringLiteral("Sheet1"));
            QVERIFY(!control<QProgressBar>(dlg, "ProgressBar")->isVisible());
            FileDialog::setNextFileName(m_book);
            control<QPushButton>(dlg, "BtnOpen")->click();
            QVERIFY(control<QLineEdit>(dlg, "TxtExcelFile")->text().endsWith(QStringLiteral("book.xls")));
            QCOMPARE(control<QSpinBox>(dlg, "SpinEndRow")->value(), 5);
            // Workbook cell B3 is preview cell (2, 3).
            QCOMPARE(dlg->ExcelGrid().text(2, 3), QStringLiteral("B3"));
            auto* map = control<QTableWidget>(dlg, "XGrid");
            QCOMPARE(map->item(1, 0)->text(), QStringLiteral("构件名称"));
            QCOMPARE(map->horizontalHeaderItem(1)->text(), QStringLiteral("列对应标题"));
            dlg->setMapping(1, QStringLiteral("B"));
            control<QSpinBox>(dlg, "SpinBeginRow")->setValue(2);
            control<QSpinBox>(dlg, "SpinEndRow")->setValue(4);
            control<QPushButton>(dlg, "BtnExcel")->click();
            QVERIFY(!dlg->isVisible());
        });
        QVERIFY(ran);
        const grid::DataGrid& g = c->EGrid();
        QCOMPARE(g.rowCount(), rowsBefore + 3);
        QCOMPARE(column(g, scMemberName).mid(0, 6),
                 (QStringList{"上", "B2", "B3", "B4", "中", "下"}));
        for (int r = 2; r <= 4; ++r)
            for (int col : kExcelImportColumns)
                if (col != scMemberName)
                    QVERIFY2(g.text(col, r).isEmpty(), qPrintable(QString::number(col)));
        // The rows and their recalculation are one step.
        c->editor().undo();
        QCOMPARE(g.rowCount(), rowsBefore);
        QCOMPARE(column(g, scMemberName).mid(0, 3), (QStringList{"上", "中", "下"}));
        QVERIFY(!c->history().canUndo());
    }

    // An end row past the worksheet is cut to its last row; a begin row after the end imports nothing.
    void importRowRange_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("imported");
        QTest::newRow("end cut") << 4 << 9000 << QStringList{"C4", "C5"};
        QTest::newRow("begin after end") << 4 << 3 << QStringList{};
    }
    void importRowRange()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(QStringList, imported);
        TFrmChild* c = sheetWithRows();
        QVERIFY(c);
        const int rowsBefore = c->EGrid().rowCount();
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            QVERIFY(dlg->openFile(m_book));
            dlg->setMapping(10, QStringLiteral("C"));   // 备注
            control<QSpinBox>(dlg, "SpinBeginRow")->setValue(begin);
            control<QSpinBox>(dlg, "SpinEndRow")->setValue(end);
            control<QPushButton>(dlg, "BtnExcel")->click();
            QVERIFY(!dlg->isVisible());
        }));
        QCOMPARE(c->EGrid().rowCount(), rowsBefore + imported.size());
        QCOMPARE(column(c->EGrid(), scRemark).mid(1, imported.size()), imported);
    }

    // Typing into the letter column takes letters only (upper case); a choice of the list too.
    void mappingKeyFilter()
    {
        QVERIFY(sheetWithRows());
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            auto* map = control<QTableWidget>(dlg, "XGrid");
            map->setFocus();
            map->setCurrentCell(4, 1);
            // A key on the cell opens its editor with that key.
            QTest::keyClick(map, Qt::Key_E);
            auto* box = map->findChild<QComboBox*>(QStringLiteral("XGridEditor"));
            QVERIFY(box);
            QCOMPARE(box->lineEdit()->text(), QStringLiteral("E"));
            box->lineEdit()->clear();
            QTest::keyClicks(box->lineEdit(), QStringLiteral("1-d ?"));
            QCOMPARE(box->lineEdit()->text(), QStringLiteral("D"));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QTRY_COMPARE(map->item(4, 1)->text(), QStringLiteral("D"));
            // Enter ended the edit, not the dialog.
            QVERIFY(dlg->isVisible());
            QCOMPARE(dlg->mapping()[4], QStringLiteral("D"));
            QCOMPARE(dlg->mapping()[0], QString());
        }));
    }

    // A click on the highlighted letter cell and a letter typed at once: the letter is the
    // mapping, and its column goes in.
    void mappingLetterTypedAfterClick()
    {
        TFrmChild* c = sheetWithRows();
        QVERIFY(c);
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            QVERIFY(dlg->openFile(m_book));
            QApplication::setActiveWindow(dlg);
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            auto* map = control<QTableWidget>(dlg, "XGrid");
            map->setFocus();
            map->setCurrentCell(1, 1);   // 构件名称
            QVERIFY(map->item(1, 1)->isSelected());
            QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, map->visualItemRect(map->item(1, 1)).center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(dlg->mapping()[1], QStringLiteral("B"));
            control<QSpinBox>(dlg, "SpinBeginRow")->setValue(2);
            control<QSpinBox>(dlg, "SpinEndRow")->setValue(2);
            control<QPushButton>(dlg, "BtnExcel")->click();
            QVERIFY(!dlg->isVisible());
        }));
        QCOMPARE(c->EGrid().text(scMemberName, 2), QStringLiteral("B2"));
    }

    void noMappingKeepsDialogOpen()
    {
        TFrmChild* c = sheetWithRows();
        QVERIFY(c);
        const int rowsBefore = c->EGrid().rowCount();
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            QVERIFY(dlg->openFile(m_book));
            dlg->setMapping(2, QStringLiteral("  "));
            MessageBox::clearShownTexts();
            control<QPushButton>(dlg, "BtnExcel")->click();
            QVERIFY(dlg->isVisible());
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().text, noMappingMessage());
            QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示"));
            QCOMPARE(MessageBox::shown().first().icon, QMessageBox::Information);
        }));
        QCOMPARE(c->EGrid().rowCount(), rowsBefore);
        QVERIFY(!c->history().canUndo());
    }

    // Files the reader refuses: the message in the dialog, the dialog open, the preview and the sheet as they were.
    void badWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sheet");
        const QByteArray good = namedCellsWorkbook();
        QTest::newRow("not a workbook") << QByteArray("A;B;C\r\n1;2;3\r\n") << 0;
        QTest::newRow("truncated") << good.left(good.size() / 2) << 0;
        QByteArray encrypted = good;
        // FILEPASS in place of CODEPAGE: an encrypted workbook.
        const qsizetype at = encrypted.indexOf(QByteArray("\x42\x00\x02\x00\xB0\x04", 6));
        QVERIFY(at > 0);
        encrypted[at] = '\x2F';
        QTest::newRow("encrypted") << encrypted << 0;
        QTest::newRow("worksheet beyond the workbook") << good << 3;
    }
    void badWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sheet);
        TFrmChild* c = sheetWithRows();
        QVERIFY(c);
        const QString bad = docPath(QStringLiteral("bad.xls"));
        QVERIFY(testsupport::writeFile(bad, bytes));
        const int rowsBefore = c->EGrid().rowCount();
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            auto* sheets = control<QComboBox>(dlg, "CBXSheet");
            QVERIFY(dlg->openFile(m_book));
            MessageBox::clearShownTexts();
            if (sheet > 0) {
                // Another worksheet of the open workbook: refused, the list names the one shown.
                sheets->setCurrentIndex(sheet);
                QCOMPARE(sheets->currentIndex(), 0);
            } else {
                FileDialog::setNextFileName(bad);
                control<QPushButton>(dlg, "BtnOpen")->click();
                QVERIFY(control<QLineEdit>(dlg, "TxtExcelFile")->text().endsWith(QStringLiteral("book.xls")));
            }
            QCOMPARE(MessageBox::shownTexts().size(), 1);
            QVERIFY(!MessageBox::shownTexts().first().isEmpty());
            QVERIFY(dlg->isVisible());
            QCOMPARE(dlg->ExcelGrid().text(1, 1), QStringLiteral("A1"));
        }));
        QCOMPARE(c->EGrid().rowCount(), rowsBefore);
        QVERIFY(!c->history().canUndo());
    }

    // A worksheet the workbook lacks: the list names the one in the preview again before the
    // message is up, not only once it is answered.
    void worksheetBoxNamesThePreview()
    {
        QVERIFY(sheetWithRows());
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            QVERIFY(dlg->openFile(m_book));
            auto* sheets = control<QComboBox>(dlg, "CBXSheet");
            int shownDuringMessage = -1;
            bool messageSeen = false;
            MessageBox::setTestMode(false);
            QTimer::singleShot(0, this, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                messageSeen = true;
                shownDuringMessage = sheets->currentIndex();
                box->close();
            });
            sheets->setCurrentIndex(3);
            MessageBox::setTestMode(true);
            QVERIFY(messageSeen);
            QCOMPARE(shownDuringMessage, 0);
            QCOMPARE(sheets->currentIndex(), 0);
            QCOMPARE(dlg->ExcelGrid().text(1, 1), QStringLiteral("A1"));
        }));
    }

    // Choosing a worksheet before any file is open only chooses it.
    void worksheetChosenBeforeOpening()
    {
        QVERIFY(sheetWithRows());
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            MessageBox::clearShownTexts();
            control<QComboBox>(dlg, "CBXSheet")->setCurrentIndex(2);
            QCOMPARE(MessageBox::shownTexts(), QStringList());
            QCOMPARE(control<QComboBox>(dlg, "CBXSheet")->currentIndex(), 2);
        }));
    }
};

QTEST_MAIN(TestExcelWindows)
#include "tst_excelwindows.moc"
