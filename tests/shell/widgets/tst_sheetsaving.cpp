/*
 * Drives the main window offscreen through the MainWindowFixture helpers to check how a sheet
 * window computes, saves and reopens its document. Each slot gets a fresh main window from init
 * and loses it in cleanup, so no test sees another's windows. File names and message box answers
 * are steered through the FileDialog and MessageBox seams, and the next name or answer must be set
 * before the command that asks. The tests cover typed formulas and F9, the save and open commands,
 * a save into a missing folder, a shortened file with its backup copy, and the timed save under
 * several settings texts.
 */
#include "support/widgets/MainWindowFixture.h"

#include "platform/ProgramFolder.h"
#include "sheet/SheetLayout.h"
#include "platform/AppSettings.h"
#include "shell/DocumentIO.h"
#include "shell/widgets/MainStatusBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

// Saving and reopening a sheet window: the save commands, damaged files and the timed save.
class TestSheetSaving : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void typeRecalculateSaveReopen()
    {
        TFrmChild* c = newDocument(QStringLiteral("work.VKD"));
        QVERIFY(c);
        // The unit weight is typed before the formula: 3*2.5 gives quantity 7.5, and total weight
        // 7.85 × 7.5 = 58.875, so the formula's recalculation reads the unit weight already in the
        // row.
        typeInto(c, scUnitWeight, 1, QStringLiteral("7.85"));
        typeInto(c, scLengthFormula, 1, QStringLiteral("3*2.5"));
        QCOMPARE(c->EGrid().text(scQuantity, 1), QStringLiteral("7.5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("58.875"));
        QCOMPARE(c->model()->data(c->model()->indexOfCell(scTotalWeight, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 255, 0));
        // A "*" in the part number turns row 3 into a member row: its type cell reads 【构件】 and its
        // remark cell turns green, unlike the yellow total weight of the part above.
        typeInto(c, scPartNo, 3, QStringLiteral("*"));
        QCOMPARE(c->EGrid().text(scType, 3), QStringLiteral("【构件】"));
        QCOMPARE(c->model()->data(c->model()->indexOfCell(scRemark, 3), Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 255, 0));

        // F9 fills the hidden count value of the part and sets the first status panel back to 就绪;
        // the progress bar may still be on screen only while it is sweeping.
        QTest::keyClick(c->view(), Qt::Key_F9);
        QCOMPARE(c->EGrid().text(scCountValue, 1), QStringLiteral("1"));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪"));
        QVERIFY(!m_main->statusPanels()->progressBar()->isVisible() || m_main->statusPanels()->sweeping());

        // Ctrl+S writes to the name the window was made with; closing with No afterwards lets the
        // open command below find no window already holding the file.
        QTest::keyClick(c->view(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(docPath("work.VKD")));
        closeAllAnswering(QMessageBox::No);

        // The file dialog seam hands this path to the open command instead of asking.
        FileDialog::setNextFileName(docPath("work.VKD"));
        cmd().openFile->trigger();
        TFrmChild* again = m_main->activeChild();
        QVERIFY(again);
        QCOMPARE(again->EGrid().text(scLengthFormula, 1), QStringLiteral("3*2.5"));
        QCOMPARE(again->EGrid().text(scTotalWeight, 1), QStringLiteral("58.875"));
        // The reopened sheet keeps the formula text as typed and its computed weight, has all 21
        // columns and hides the ID column, whose view column is one less than its grid column.
        QCOMPARE(again->EGrid().colCount(), 21);
        QVERIFY(again->view()->isColumnHidden(scID - 1));

        // Already open: the window comes forward with the message, no second window.
        FileDialog::setNextFileName(docPath("work.VKD"));
        cmd().openFile->trigger();
        QCOMPARE(m_main->sheetWindows().size(), 1);
        QVERIFY(MessageBox::shownTexts().contains(QStringLiteral("此文件当前已打开,已为你激活此文件的窗口")));
    }

    void failedSaveIsReported()
    {
        // The folder in this name does not exist, so the save command cannot write: it must report
        // once and leave the window open.
        TFrmChild* c = newDocument(QStringLiteral("nofolder/x.VKD"));
        QVERIFY(c);
        typeInto(c, scRemark, 1, QStringLiteral("数据"));
        QCOMPARE(m_main->sheetWindows().size(), 1);
        // Clearing first makes the count below hold only the save's own messages.
        MessageBox::clearShownTexts();
        cmd().saveFile->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("无法保存文件“")));
        QCOMPARE(m_main->sheetWindows().size(), 1);
        // Closing with Yes and a failing save keeps the window.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Answering Yes makes closing try the save; because that save fails the window must stay.
        c->parentWidget()->close();
        QCOMPARE(m_main->sheetWindows().size(), 1);
    }

    void damagedDocumentIsNotSilentlyOverwritten()
    {
        TFrmChild* c = newDocument(QStringLiteral("dmg.VKD"));
        QVERIFY(c);
        typeInto(c, scRemark, 1, QStringLiteral("原件"));
        cmd().saveFile->trigger();
        closeAllAnswering(QMessageBox::No);
        QFile f(docPath("dmg.VKD"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Seven bytes are cut from the end of a saved file; the shortened bytes are kept to
        // compare with the disk after each later answer.
        const QByteArray original = bytes.left(bytes.size() - 7);
        f.resize(0);
        f.write(original);   // cut short: the reader reports damage
        f.close();

        MessageBox::clearShownTexts();
        FileDialog::setNextFileName(docPath("dmg.VKD"));
        cmd().openFile->trigger();
        TFrmChild* d = m_main->activeChild();
        QVERIFY(d);
        // A reader that takes the shortened file as whole would let the save below replace
        // the original without a word.
        QVERIFY(d->loadDamaged());
        // Answering No to the save question must leave the shortened file byte for byte as it was.
        MessageBox::setNextAnswer(QMessageBox::No);
        cmd().saveFile->trigger();
        // The question says where the original goes before it is overwritten.
        QVERIFY2(MessageBox::shownTexts().last().contains(QStringLiteral("原文件会先复制到文件夹“%1”中")
                                                              .arg(QDir::toNativeSeparators(programFile(QStringLiteral("备份工程"))))),
                 qPrintable(MessageBox::shownTexts().last()));
        QFile same(docPath("dmg.VKD"));
        QVERIFY(same.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), original);
        same.close();

        // With Yes the save goes ahead, and a copy holding the shortened bytes must turn up among
        // the dmg*.VKD files in the backup folder; the copy's name is not checked, so every match
        // is read until one equals the original.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        cmd().saveFile->trigger();
        const QStringList backups = QDir(programFile(QStringLiteral("备份工程"))).entryList({QStringLiteral("dmg*.VKD")});
        QVERIFY(!backups.isEmpty());
        bool kept = false;
        for (const QString& b : backups) {
            QFile bf(programFile(QStringLiteral("备份工程/") + b));
            kept = kept || (bf.open(QIODevice::ReadOnly) && bf.readAll() == original);
        }
        QVERIFY(kept);
    }

    void autoSave_data()
    {
        // Each row gives a settings text, the document name, the answer to the reminder, whether
        // the file ends up on disk and whether the window still has a timer after one tick; the
        // second row spells section and keys in other case and must still yield an interval.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");      // to the reminder; 0 = no reminder expected
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("timerAfter");
        QTest::newRow("no reminder") << QByteArray("[system]\r\nSaveTime=2\r\nCreateBak=1\r\n") << "auto1.VKD" << 0 << true << true;
        QTest::newRow("reminder yes") << QByteArray("[SYSTEM]\r\nsavetime=3\r\nSaveHint=1\r\nCreateBak=1\r\n") << "auto2.VKD"
                                      << int(QMessageBox::Yes) << true << true;
        QTest::newRow("reminder no") << QByteArray("[system]\r\nSaveTime=3\r\nSaveHint=1\r\n") << "auto3.VKD"
                                     << int(QMessageBox::No) << false << true;
        // A window whose file cannot be written says so once and stops saving on its own.
        QTest::newRow("write fails") << QByteArray("[system]\r\nSaveTime=1\r\n") << "nofolder/auto4.VKD" << 0 << false << false;
    }

    void autoSave()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(bool, timerAfter);
        // The settings text is applied before the document is made, because the window keeps the
        // interval it was created with.
        restartWith(ini);
        TFrmChild* c = newDocument(name);
        QVERIFY(c);
        // SaveTime counts minutes: SaveTime=2 should give the window a 2 × 60000 = 120000 ms
        // interval.
        const int interval = m_main->settings().options().SaveTime * 60000;
        QVERIFY(interval > 0);
        QCOMPARE(c->autoSaveInterval(), interval);
        typeInto(c, scRemark, 1, QStringLiteral("自动"));

        // The interval is the one the window started with.
        TAppOptions later = m_main->settings().options();
        // SaveTime is raised to 30 after the window exists; the check after the tick still expects
        // the interval read before.
        later.SaveTime = 30;
        m_main->settings().setOptions(later);
        MessageBox::clearShownTexts();
        if (answer)
            MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        // The timer slot is called directly instead of waiting minutes for a real tick.
        c->TimerAutoSaveTimer();
        QCOMPARE(QFile::exists(docPath(name)), saved);
        // When the write fails the interval drops to 0, so the failure is reported once and not on
        // every tick.
        QCOMPARE(c->autoSaveInterval(), timerAfter ? interval : 0);
        const QList<MessageBox::Shown> shown = MessageBox::shown();
        if (answer) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, QStringLiteral("提醒：现在需要立即保存您的工作成果吗？"));
            QCOMPARE(shown.first().caption, QStringLiteral("提示"));
            QCOMPARE(shown.first().icon, QMessageBox::Information);
            QCOMPARE(shown.first().buttons, QMessageBox::Yes | QMessageBox::No);
        } else if (!saved) {
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown.first().icon == QMessageBox::Critical);
            // Stopped: the next tick would not come, and no second report.
            QCOMPARE(c->autoSaveInterval(), 0);
        } else {
            QVERIFY(shown.isEmpty());
        }
        if (saved) {
            // The automatic save makes no backup copy, whatever CreateBak says.
            QVERIFY(backupsOf(QFileInfo(name).completeBaseName()).isEmpty());
            // The saved file is read into a separate grid; any status but Failed passes, so a load
            // reporting damage would still pass here.
            grid::DataGrid back;
            QString error;
            QVERIFY(docio::loadDocument(back, docPath(name), &error) != docio::LoadStatus::Failed);
            QCOMPARE(back.text(scRemark, 1), QStringLiteral("自动"));
        }
        // Closing with No keeps anything unsaved from being written on the way out.
        closeAllAnswering(QMessageBox::No);
    }

    void noAutoSaveWithoutInterval()
    {
        // Under the settings the main window starts with, a new window gets no timed save.
        TFrmChild* c = newDocument(QStringLiteral("manual.VKD"));
        QVERIFY(c);
        QCOMPARE(c->autoSaveInterval(), 0);
    }

    // What a user does first: a formula typed with full-width brackets through the input
    // method, F9, undo, save, and the document reopened.
    void userSession()
    {
        // A Chinese file name checks that the name survives saving, reopening and the window
        // title.
        TFrmChild* c = newDocument(QStringLiteral("用户.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        GridView* v = c->view();
        typeInto(c, scUnitWeight, 1, QStringLiteral("2"));
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 1));
        v->setFocus();
        QTest::keyClick(v, Qt::Key_F2);
        QLineEdit* e = v->cellEditor();
        QVERIFY(e);
        // The formula arrives as an input method commit with full-width brackets; quantity (3+2)*2
        // = 10 shows they are read as ordinary brackets, and unit weight 2 gives total weight 20.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("（3+2）*2"));
        QCoreApplication::sendEvent(e, &typed);
        QCOMPARE(e->text(), QStringLiteral("（3+2）*2"));
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(g.text(scQuantity, 1), QStringLiteral("10"));
        QCOMPARE(g.text(scTotalWeight, 1), QStringLiteral("20"));

        QTest::keyClick(v, Qt::Key_F9);
        QCOMPARE(g.text(scCountValue, 1), QStringLiteral("1"));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪"));
        // Undo takes back the refresh first, then the formula with what it computed.
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
        // The first undo takes back only the count value F9 filled; the quantity stays 10.
        QCOMPARE(g.text(scCountValue, 1), QString());
        QCOMPARE(g.text(scQuantity, 1), QStringLiteral("10"));
        // The second undo removes the formula and its quantity together, and redo brings both
        // back.
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.text(scLengthFormula, 1), QString());
        QCOMPARE(g.text(scQuantity, 1), QString());
        QTest::keyClick(v, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(g.text(scQuantity, 1), QStringLiteral("10"));

        // The formula is read back as the grid stores it, so the reopened sheet is compared with
        // that and not with the typed text.
        const QString formula = g.text(scLengthFormula, 1);
        QVERIFY(!formula.isEmpty());
        QTest::keyClick(v, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(MessageBox::shownTexts().isEmpty());
        closeAllAnswering(QMessageBox::No);
        FileDialog::setNextFileName(docPath("用户.VKD"));
        // Ctrl+O on the main window reaches the open command through its shortcut; the seam
        // supplies the name.
        QTest::keyClick(m_main.get(), Qt::Key_O, Qt::ControlModifier);
        TFrmChild* again = m_main->activeChild();
        QVERIFY(again);
        QCOMPARE(again->EGrid().text(scLengthFormula, 1), formula);
        QCOMPARE(again->EGrid().text(scQuantity, 1), QStringLiteral("10"));
        QCOMPARE(again->EGrid().text(scTotalWeight, 1), QStringLiteral("20"));
        // The main title shows the program name and the full path of the active document in
        // brackets.
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Varnek钢结构算量软件V2.35 - [") + docPath("用户.VKD") + u']');
    }
};

QTEST_MAIN(TestSheetSaving)
#include "tst_sheetsaving.moc"
