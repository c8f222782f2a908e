// The import dialog with an .xlsx workbook: opened through its open button, shown in the
// preview, imported by the mapping; a cut archive refused with the reader's message.

#include "platform/XlsFile.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/SheetLayout.h"
#include "shell/widgets/TFrmDExcel.h"
#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the Excel import dialog from inside its modal loop against workbooks written at run time.
class TestXlsxDialog : public QObject, private MainWindowFixture {
    Q_OBJECT

    bool withImportDialog(const std::function<void(TFrmDExcel*)>& drive)
    {
        // trigger() below blocks while the modal dialog runs, so the zero-delay timer queued first
        // fires inside the dialog's own event loop, finds it as the active modal widget and drives
        // it; ran reports whether that happened.
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] {
            auto* dlg = qobject_cast<TFrmDExcel*>(QApplication::activeModalWidget());
            // When no TFrmDExcel is the active modal widget, ran stays false and the caller's
            // QVERIFY fails.
            if (!dlg)
                return;
            ran = true;
            drive(dlg);
            // Whatever drive leaves open is rejected, so trigger() returns and the test cannot
            // hang on the dialog.
            if (dlg->isVisible())
                dlg->reject();
        });
        cmd().importExcel->trigger();
        return ran;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void importsXlsx()
    {
        grid::DataGrid g;
        // The 3 by 4 block is named by position, as the checks show: (1,1) holds "A1" and (3,4)
        // holds "C4".
        testsupport::fillNamedCells(g, 3, 4);
        const QString book = docPath(QStringLiteral("book.xlsx"));
        QString error;
        QVERIFY2(xls::writeXlsx(g, QStringLiteral("数据"), book, error), qPrintable(error));
        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        c->EGrid().setCurrentCell(scMemberName, 0);
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            FileDialog::setNextFileName(book);
            control<QPushButton>(dlg, "BtnOpen")->click();
            QCOMPARE(control<QLineEdit>(dlg, "TxtExcelFile")->text(), book);
            QCOMPARE(dlg->ExcelGrid().text(1, 1), QStringLiteral("A1"));
            QCOMPARE(dlg->ExcelGrid().text(3, 4), QStringLiteral("C4"));
            // The end row follows the opened workbook, here its last row, 4.
            QCOMPARE(control<QSpinBox>(dlg, "SpinEndRow")->value(), 4);
            dlg->setMapping(1, QStringLiteral("B"));  // 构件名称
            // Mapping column B from row 2 onward puts B2 in grid row 1 and B4 in grid row 3, as
            // the checks after the import show.
            control<QSpinBox>(dlg, "SpinBeginRow")->setValue(2);
            control<QPushButton>(dlg, "BtnExcel")->click();
            QVERIFY(!dlg->isVisible());
        }));
        QCOMPARE(c->EGrid().text(scMemberName, 1), QStringLiteral("B2"));
        QCOMPARE(c->EGrid().text(scMemberName, 3), QStringLiteral("B4"));
    }

    // A cut archive: the reader's message, the dialog stays open.
    void refusesTruncated()
    {
        const QString whole = docPath(QStringLiteral("whole.xlsx"));
        {
            grid::DataGrid g;
            testsupport::fillNamedCells(g, 1, 1);
            QString error;
            QVERIFY(xls::writeXlsx(g, QStringLiteral("a"), whole, error));
        }
        QVERIFY(newDocument(QStringLiteral("a.VKD")));
        const QString truncated = docPath(QStringLiteral("cut.xlsx"));
        // An .xlsx file is a zip archive whose central directory sits at its end, so keeping only
        // the first 200 bytes removes that directory.
        QVERIFY(testsupport::writeFile(truncated, testsupport::readFile(whole).left(200)));
        QVERIFY(withImportDialog([&](TFrmDExcel* dlg) {
            // Clearing first means the single message counted below comes from this open alone.
            MessageBox::clearShownTexts();
            FileDialog::setNextFileName(truncated);
            control<QPushButton>(dlg, "BtnOpen")->click();
            QCOMPARE(MessageBox::shownTexts().size(), 1);
            QCOMPARE(MessageBox::shownTexts().first(),
                     QStringLiteral("工作簿“%1”已损坏或不完整，无法读取（找不到压缩包的目录，文件可能被截断）").arg(truncated));
            QVERIFY(dlg->isVisible());
        }));
    }
};

QTEST_MAIN(TestXlsxDialog)
#include "tst_xlsxdialog.moc"
