/*
 * Exercises the page setup dialog, TFrmPageSet, against a Report.ini in a fresh temporary
 * directory for each test. The tests cover the defaults shown without a file, how each key is read
 * into the controls and written back on OK, Cancel writing nothing, a failed write keeping the
 * dialog open, the input filter of the size boxes, the font buttons, and the main window command.
 * Each test builds its own dialog on a file path, and LoadReportSettings reads the file back to
 * check what OK wrote. Only the last two tests open the main window.
 */
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "shell/PrintCopy.h"
#include "shell/widgets/TFrmPageSet.h"
#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The dialog takes the path of its file at construction, so each test points it at iniPath()
// inside the directory init made and never sees another test's file.
class TestFrmPageSet : public QObject, private MainWindowFixture {
    Q_OBJECT

    QString iniPath() const { return m_dir->filePath(QStringLiteral("Report.ini")); }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    // A new temporary directory per test means Report.ini is absent until a test writes it.
    // Clearing the recorded message texts lets each test count its messages from zero.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); MessageBox::clearShownTexts(); }
    void cleanup() { closeMainWindow(); }

    void pagesAndDefaults()
    {
        // No file exists yet at this path, so every control holds its built-in value.
        TFrmPageSet dlg(iniPath());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("页面设置"));
        auto* pages = control<QTabWidget>(&dlg, "PageControl");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral(" 页面 "));
        QCOMPARE(pages->tabText(1), QStringLiteral(" 综合 "));
        // Without the file: the built-in values, which are the defaults.
        QVERIFY(control<QRadioButton>(&dlg, "RBtnLandscape")->isChecked());
        QVERIFY(control<QCheckBox>(&dlg, "ChkBordersLine")->isChecked());
        QVERIFY(control<QCheckBox>(&dlg, "ChkExtendPrint")->isChecked());
        QVERIFY(!control<QCheckBox>(&dlg, "ChkCenterHorz")->isChecked());
        QCOMPARE(control<QDoubleSpinBox>(&dlg, "SpinLeft")->value(), 13.0);
        QCOMPARE(control<QSpinBox>(&dlg, "SpinLineTwips")->value(), 4);
        QCOMPARE(control<QLineEdit>(&dlg, "TxtCaptionFont")->text(), QStringLiteral("黑体"));
        QCOMPARE(control<QLineEdit>(&dlg, "TxtHeadRowHeight")->text(), QStringLiteral("21"));
        // OK on a missing file writes one that reads back as the defaults.
        control<QPushButton>(&dlg, "BtnOK")->click();
        // The result is Accepted only when the write succeeded, so this also shows OK created the
        // missing file.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const TReportSettings back = LoadReportSettings(iniPath());
        const TReportSettings defaults;
        QCOMPARE(back.Up, defaults.Up);
        QCOMPARE(back.Footer, defaults.Footer);
        QCOMPARE(back.BordersLine, true);
        QCOMPARE(back.ContentFont, defaults.ContentFont);
        QCOMPARE(back.ContentHeight, defaults.ContentHeight);
        // The spin box value 4 is written as plain integer text, with CRLF line ends.
        QVERIFY(testsupport::readFile(iniPath()).contains("LineTwips=4\r\n"));
    }

    // What the dialog shows of a file, and what OK makes of it: every key written by the
    // integer rules, everything else in the file kept as it was.
    void loadAndWriteRoundTrip()
    {
        // The input mixes the cases the reader must survive: a comment line, an unparsable value
        // (Down=x), a centre flag of 2, a key the dialog does not know with blanks and a trailing
        // comment, a hash comment, a fractional size and a whole unknown section.
        const QByteArray before = textcodec::toGbk(QStringLiteral(
            "; 打印格式，由页面设置维护\r\n"
            "[PageInfo]\r\n"
            "Up=5\r\n"
            "Down=x\r\n"
            "CenterHorzAlign=1\r\n"
            "CenterVertAlign=2\r\n"
            "Orientation=1\r\n"
            "BordersLine=0\r\n"
            "Paper = A3 ; 我们不认识的键\r\n"
            "\r\n"
            "[ReportFormat]\r\n"
            "# 标题用楷体\r\n"
            "CaptionFont=楷体\r\n"
            "HeadSize=10.5\r\n"
            "[Other]\r\n"
            "Key=值\r\n"));
        QVERIFY(testsupport::writeFile(iniPath(), before));

        TFrmPageSet dlg(iniPath());
        QCOMPARE(control<QDoubleSpinBox>(&dlg, "SpinUp")->value(), 5.0);
        QCOMPARE(control<QDoubleSpinBox>(&dlg, "SpinDown")->value(), 6.0);  // not a number: the default
        QVERIFY(control<QCheckBox>(&dlg, "ChkCenterHorz")->isChecked());
        QVERIFY(!control<QCheckBox>(&dlg, "ChkCenterVert")->isChecked());  // only 1 checks it
        QVERIFY(control<QRadioButton>(&dlg, "RBtnPortrait")->isChecked());
        QVERIFY(!control<QCheckBox>(&dlg, "ChkBordersLine")->isChecked());
        QVERIFY(control<QCheckBox>(&dlg, "ChkExtendPrint")->isChecked());  // missing: checked
        QCOMPARE(control<QLineEdit>(&dlg, "TxtCaptionFont")->text(), QStringLiteral("楷体"));
        QCOMPARE(control<QLineEdit>(&dlg, "TxtHeadSize")->text(), QStringLiteral("10"));  // as it prints

        // 7.9 is expected back as Left=7 and 0.4 as Right=0, so margins are cut to whole numbers,
        // not rounded.
        control<QDoubleSpinBox>(&dlg, "SpinLeft")->setValue(7.9);
        control<QDoubleSpinBox>(&dlg, "SpinRight")->setValue(0.4);
        control<QCheckBox>(&dlg, "ChkCenterHorz")->setChecked(false);
        control<QRadioButton>(&dlg, "RBtnLandscape")->setChecked(true);
        // A line width of 0 is expected in the file as LineTwips=1.
        control<QSpinBox>(&dlg, "SpinLineTwips")->setValue(0);
        // The text 10.5 is written as typed, but LoadReportSettings later reads it as 10.
        control<QLineEdit>(&dlg, "TxtContentSize")->setText(QStringLiteral("10.5"));
        control<QPushButton>(&dlg, "BtnOK")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        const QByteArray afterBytes = testsupport::readFile(iniPath());
        // Byte for byte in GBK: the comment at the top and the section we do not know.
        QVERIFY(afterBytes.startsWith(before.left(before.indexOf("\r\n") + 2)));
        QVERIFY(afterBytes.endsWith(textcodec::toGbk(QStringLiteral("[Other]\r\nKey=值\r\n"))));
        const QString after = textcodec::fromGbk(afterBytes);
        // Splitting on CRLF makes each check match a whole line, so "Up=5" cannot match inside
        // another key.
        const QStringList lines = after.split(QStringLiteral("\r\n"));
        for (const char* kept : {"; 打印格式，由页面设置维护", "Paper = A3 ; 我们不认识的键", "# 标题用楷体", "[Other]", "Key=值"})
            QVERIFY2(lines.contains(QString::fromUtf8(kept)), kept);
        // Header=13 and Footer=6 were never in the file, so they come from the defaults.
        // CenterVertAlign=0 follows from the 2 that left the box unchecked.
        for (const char* written : {"Up=5", "Down=6", "Left=7", "Right=0", "Header=13", "Footer=6", "CenterHorzAlign=0",
                                    "CenterVertAlign=0", "Orientation=0", "BordersLine=0", "ExtendPrint=1", "LineTwips=1",
                                    "CaptionFont=楷体", "CaptionSize=14", "HeadSize=10", "ContentSize=10.5",
                                    "HeadRowHeight=21", "ContentHeight=20"})
            QVERIFY2(lines.contains(QString::fromUtf8(written)), written);
        // The keys stay in their sections: nothing of ours went into [Other].
        QVERIFY(after.indexOf(QStringLiteral("ContentHeight=")) < after.indexOf(QStringLiteral("[Other]")));
        // Reading back through the loader checks the written values, not only their text.
        const TReportSettings back = LoadReportSettings(iniPath());
        QCOMPARE(back.Left, 7);
        QCOMPARE(back.ContentSize, 10);  // 10.5 prints with the default
        QVERIFY(!back.Portrait);
    }

    void cancelWritesNothing()
    {
        // Written bytes are compared exactly after Cancel, so any rewrite, even an identical one
        // in content, would show.
        QVERIFY(testsupport::writeFile(iniPath(), "[PageInfo]\r\nUp=5\r\n"));
        TFrmPageSet dlg(iniPath());
        control<QDoubleSpinBox>(&dlg, "SpinUp")->setValue(20);
        control<QPushButton>(&dlg, "BtnCancel")->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(testsupport::readFile(iniPath()), QByteArray("[PageInfo]\r\nUp=5\r\n"));
    }

    void writeFailureKeepsDialogOpen()
    {
        // The folder "gone" is never created, so writing the file fails.
        const QString path = m_dir->filePath(QStringLiteral("gone/Report.ini"));
        TFrmPageSet dlg(path);
        // Shown first, so isVisible after OK tells whether the dialog closed itself.
        dlg.show();
        control<QPushButton>(&dlg, "BtnOK")->click();
        QVERIFY(dlg.isVisible());
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("无法保存文件")));
        QVERIFY(!QFile::exists(path));
    }

    void sizeBoxesTakeDigitsAndPoint_data()
    {
        QTest::addColumn<QString>("box");
        // One data row per size box, named after the box's object name.
        for (const char* box : {"TxtCaptionSize", "TxtHeadSize", "TxtContentSize", "TxtHeadRowHeight", "TxtContentHeight"})
            QTest::newRow(box) << QString::fromLatin1(box);
    }
    void sizeBoxesTakeDigitsAndPoint()
    {
        QFETCH(QString, box);
        TFrmPageSet dlg(iniPath());
        dlg.show();
        auto* e = dlg.findChild<QLineEdit*>(box);
        QVERIFY(e);
        e->clear();
        // Of "1a -2,.5+e" only the digits and the single point survive, giving "12.5".
        QTest::keyClicks(e, QStringLiteral("1a -2,.5+e"));
        QCOMPARE(e->text(), QStringLiteral("12.5"));
        // Removing the 5 leaves "12.", so a trailing point is allowed while typing.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("12."));
        // Pasting is held to the same rule.
        e->clear();
        // A paste holding any refused character is dropped whole, not filtered down to "2".
        e->insert(QStringLiteral("2x"));
        QCOMPARE(e->text(), QString());
    }

    void fontButton()
    {
        // Test mode records the font the dialog is preset with and returns the font queued by
        // setNextFont.
        FileDialog::setTestMode(true);
        TFrmPageSet dlg(iniPath());
        dlg.show();
        auto* size = control<QLineEdit>(&dlg, "TxtHeadSize");
        auto* name = control<QLineEdit>(&dlg, "TxtHeadFont");

        // A size that is not whole: a message, no font dialog, the dialog stays.
        size->setText(QStringLiteral("10.5"));
        // Taken before the click, so an unchanged value afterwards shows no font dialog was asked
        // for.
        const QFont asked = FileDialog::lastInitialFont();
        control<QPushButton>(&dlg, "BtnHeadFont")->click();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("10.5")));
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("整数")));
        QVERIFY(dlg.isVisible());
        QCOMPARE(FileDialog::lastInitialFont(), asked);
        QCOMPARE(name->text(), QStringLiteral("宋体"));

        // A whole size: preset with the boxes, the chosen font written back as name and whole size.
        size->setText(QStringLiteral("12"));
        // 15.6 points comes back as size 16, so the chosen font's size is rounded to a whole
        // number.
        QFont chosen(QStringLiteral("WenQuanYi Micro Hei"));
        chosen.setPointSizeF(15.6);
        FileDialog::setNextFont(chosen);
        control<QPushButton>(&dlg, "BtnHeadFont")->click();
        QCOMPARE(FileDialog::lastInitialFont().family(), QStringLiteral("宋体"));
        // The font dialog is preset with the name box and the whole size typed in the size box.
        QCOMPARE(FileDialog::lastInitialFont().pointSize(), 12);
        QCOMPARE(name->text(), QStringLiteral("WenQuanYi Micro Hei"));
        QCOMPARE(size->text(), QStringLiteral("16"));

        // Cancelling the font dialog changes nothing.
        control<QPushButton>(&dlg, "BtnCaptionFont")->click();
        // No font was queued for this click, so the font dialog counts as cancelled and both boxes
        // keep their defaults.
        QCOMPARE(control<QLineEdit>(&dlg, "TxtCaptionFont")->text(), QStringLiteral("黑体"));
        QCOMPARE(control<QLineEdit>(&dlg, "TxtCaptionSize")->text(), QStringLiteral("14"));
    }

    // The command works without a sheet and writes Report.ini of the program folder.
    void commandOfTheMainWindow()
    {
        // The command belongs to the main window, so this test opens it itself.
        openMainWindow();
        // The program folder may not exist yet on a fresh build.
        QVERIFY(QDir().mkpath(programFolder()));
        // Removed first, so the check below sees only what this OK wrote.
        QFile::remove(programFile(QStringLiteral("Report.ini")));
        QVERIFY(cmd().pageSetup->isEnabled());
        bool shown = false;
        // The timer fires inside the modal loop the command starts, where the active modal widget
        // is the dialog.
        QTimer::singleShot(0, qApp, [&shown] {
            auto* dlg = qobject_cast<TFrmPageSet*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            shown = true;
            control<QCheckBox>(dlg, "ChkCenterVert")->setChecked(true);
            control<QPushButton>(dlg, "BtnOK")->click();
            // Still visible after OK means the write failed. Rejecting lets trigger() return
            // before the test fails with the messages shown.
            if (dlg->isVisible()) {
                dlg->reject();
                QFAIL(qPrintable(MessageBox::shownTexts().join(u'\n')));
            }
        });
        cmd().pageSetup->trigger();
        QVERIFY(shown);
        QVERIFY(LoadReportSettings(programFile(QStringLiteral("Report.ini"))).CenterVertAlign);
        // Removed again so later tests find no file left by this one.
        QFile::remove(programFile(QStringLiteral("Report.ini")));
    }

    // From a modal window (the print preview) the dialog opens over that window.
    void overTheModalWindow()
    {
        openMainWindow();
        // A modal dialog on the main window plays the part of the print preview.
        QDialog preview(m_main.get());
        QWidget* parentOfDialog = nullptr;
        // The outer timer runs inside preview.exec(). It triggers the command, whose own modal
        // loop runs the inner timer, which records the dialog's parent and rejects it.
        // preview.reject() then ends the outer loop.
        QTimer::singleShot(0, qApp, [&] {
            QTimer::singleShot(0, qApp, [&] {
                if (auto* dlg = qobject_cast<TFrmPageSet*>(QApplication::activeModalWidget())) {
                    parentOfDialog = dlg->parentWidget();
                    dlg->reject();
                }
            });
            cmd().pageSetup->trigger();
            preview.reject();
        });
        preview.exec();
        // The parent must be the modal window the command came from, not the main window.
        QCOMPARE(parentOfDialog, &preview);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test.
QTEST_MAIN(TestFrmPageSet)
#include "tst_frmpageset.moc"
