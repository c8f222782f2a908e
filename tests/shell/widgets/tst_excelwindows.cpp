#include "platform/ProgramFolder.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"
#include "shell/PrintCopy.h"
#include "support/widgets/MainWindowFixture.h"

#include <QFile>
#include <QTest>

class TestExcelWindows : public QObject, private MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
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
            QFile f(written);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().size() > 0);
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

};

QTEST_MAIN(TestExcelWindows)
#include "tst_excelwindows.moc"
