#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/AppOptions.h"
#include "shell/DocumentIO.h"
#include "shell/FileAssociation.h"
#include "shell/widgets/MainCommands.h"
#include "shell/widgets/MainStatusBar.h"
#include "shell/widgets/TFrmMain.h"
#include "shell/widgets/ToolBarCustomise.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFrmMain> m_main;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    QString docPath(const QString& name) const { return m_dir->filePath(name); }
    MainCommands& cmd() { return m_main->commands(); }

    TFrmChild* newDocument(const QString& name)
    {
        FileDialog::setNextFileName(docPath(name));
        cmd().newFile->trigger();
        TFrmChild* c = m_main->activeChild();
        if (c)
            m_tester = std::make_unique<QAbstractItemModelTester>(c->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        return c;
    }

    // Types into a cell the way a user does: open the editor, put the text, press Enter.
    void typeInto(TFrmChild* c, int col, int row, const QString& text)
    {
        GridView* v = c->view();
        v->setCurrentIndex(c->model()->indexOfCell(col, row));
        v->edit(v->currentIndex());
        QLineEdit* e = v->cellEditor();
        QVERIFY(e);
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_VERIFY(!v->isEditing());
    }

    // A fresh main window that reads the given Config.ini at creation.
    void restartWith(const QByteArray& configIni)
    {
        m_tester.reset();
        m_main.reset();
        QFile ini(programFile(QStringLiteral("Config.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(configIni);
        ini.close();
        m_main = std::make_unique<TFrmMain>();
        m_main->resize(1400, 900);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    QPoint cellCentre(TFrmChild* c, int col, int row)
    {
        return c->view()->visualRect(c->model()->indexOfCell(col, row)).center();
    }

    static QStringList backupsOf(const QString& stem)
    {
        return QDir(programFile(QStringLiteral("备份工程"))).entryList({stem + QStringLiteral("*.VKD")});
    }

    void closeAllAnswering(QMessageBox::StandardButton answer)
    {
        for (TFrmChild* c : m_main->sheetWindows()) {
            MessageBox::setNextAnswer(answer);
            c->parentWidget()->close();
        }
        QTRY_VERIFY(m_main->sheetWindows().isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QFile::remove(programFile(QStringLiteral("Info.SYS")));
        QFile::remove(programFile(QStringLiteral("Config.ini")));
        MessageBox::clearShownTexts();
        MessageBox::clearAnswers();
        m_main = std::make_unique<TFrmMain>();
        m_main->resize(1400, 900);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void cleanup()
    {
        AppOptions.SaveTime = 0;
        AppOptions.SaveHint = false;
        AppOptions.CreateBak = false;
        m_tester.reset();
        if (m_main) {
            m_main.reset();
        }
    }

    void startupState()
    {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Varnek钢结构算量软件V2.35"));
        QStringList menus;
        for (QAction* a : m_main->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"文件(&F)", "编辑(&E)", "工具(&T)", "数据(&O)", "窗口(&W)", "帮助(&H)"}));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪..."));
        QVERIFY(!m_main->statusPanels()->panelText(2).isEmpty());
        // No sheet: the document group is off, files can still be made and opened.
        QVERIFY(!cmd().saveFile->isEnabled());
        QVERIFY(!cmd().refresh->isEnabled());
        QVERIFY(!cmd().memberDirectory->isEnabled());
        QVERIFY(cmd().newFile->isEnabled());
        QVERIFY(cmd().openFile->isEnabled());
        QCOMPARE(cmd().refresh->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(cmd().addRow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));

        QVERIFY(newDocument(QStringLiteral("a.VKD")));
        QTRY_VERIFY(cmd().saveFile->isEnabled());
        QVERIFY(cmd().refresh->isEnabled());
        QVERIFY(cmd().memberDirectory->isEnabled());
        // Windows of later work stay off even with a sheet open.
        QVERIFY(!cmd().steelTotal->isEnabled());
        QVERIFY(!cmd().print->isEnabled());
        QVERIFY(!cmd().options->isEnabled());
        QVERIFY(!cmd().importExcel->isEnabled());

        closeAllAnswering(QMessageBox::No);
        QTRY_VERIFY(!cmd().saveFile->isEnabled());
    }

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
        QVERIFY(c->model()->indexOfCell(scLengthFormula, 1).flags() & Qt::ItemIsEditable);
        QVERIFY(!c->catalogueOpen());
        QCOMPARE(c->GridPrint().colWordWrap(scLengthFormula), true);
    }

    void typeRecalculateSaveReopen()
    {
        TFrmChild* c = newDocument(QStringLiteral("work.VKD"));
        QVERIFY(c);
        typeInto(c, scUnitWeight, 1, QStringLiteral("7.85"));
        typeInto(c, scLengthFormula, 1, QStringLiteral("3*2.5"));
        QCOMPARE(c->EGrid().text(scQuantity, 1), QStringLiteral("7.5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("58.875"));
        QCOMPARE(c->model()->data(c->model()->indexOfCell(scTotalWeight, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 255, 0));
        typeInto(c, scPartNo, 3, QStringLiteral("*"));
        QCOMPARE(c->EGrid().text(scType, 3), QStringLiteral("【构件】"));
        QCOMPARE(c->model()->data(c->model()->indexOfCell(scRemark, 3), Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 255, 0));

        QTest::keyClick(c->view(), Qt::Key_F9);
        QCOMPARE(c->EGrid().text(scCountValue, 1), QStringLiteral("1"));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪"));
        QVERIFY(!m_main->statusPanels()->progressBar()->isVisible() || m_main->statusPanels()->sweeping());

        if (!docio::documentFormatAvailable())
            QSKIP("document format not in this build");
        QTest::keyClick(c->view(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(docPath("work.VKD")));
        closeAllAnswering(QMessageBox::No);

        FileDialog::setNextFileName(docPath("work.VKD"));
        cmd().openFile->trigger();
        TFrmChild* again = m_main->activeChild();
        QVERIFY(again);
        QCOMPARE(again->EGrid().text(scLengthFormula, 1), QStringLiteral("3*2.5"));
        QCOMPARE(again->EGrid().text(scTotalWeight, 1), QStringLiteral("58.875"));
        QCOMPARE(again->EGrid().colCount(), 21);
        QVERIFY(again->view()->isColumnHidden(scID - 1));

        // Already open: the window comes forward with the message, no second window.
        FileDialog::setNextFileName(docPath("work.VKD"));
        cmd().openFile->trigger();
        QCOMPARE(m_main->sheetWindows().size(), 1);
        QVERIFY(MessageBox::shownTexts().contains(QStringLiteral("此文件当前已打开,已为你激活此文件的窗口")));
    }

    void undoIsOneStepPerUserAction()
    {
        TFrmChild* c = newDocument(QStringLiteral("undo.VKD"));
        QVERIFY(c);
        typeInto(c, scUnitWeight, 1, QStringLiteral("2"));
        typeInto(c, scLengthFormula, 1, QStringLiteral("5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("10"));
        cmd().undo->trigger();
        // The formula and everything it computed go back together.
        QCOMPARE(c->EGrid().text(scLengthFormula, 1), QString());
        QCOMPARE(c->EGrid().text(scQuantity, 1), QString());
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("0"));  // as the unit weight alone left it
        QCOMPARE(c->EGrid().text(scUnitWeight, 1), QStringLiteral("2"));
        cmd().redo->trigger();
        QCOMPARE(c->EGrid().text(scQuantity, 1), QStringLiteral("5"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 1), QStringLiteral("10"));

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
        v->selectionModel()->select(QItemSelection(c->model()->indexOfCell(scMemberName, 1), c->model()->indexOfCell(scPartNo, 1)),
                                    QItemSelectionModel::ClearAndSelect);
        cmd().copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("梁\t1\r\n"));
        v->setCurrentIndex(c->model()->indexOfCell(scMemberName, 4));
        cmd().paste->trigger();
        QCOMPARE(g.text(scMemberName, 4), QStringLiteral("梁"));
        QCOMPARE(g.text(scPartNo, 4), QStringLiteral("1"));

        // Text from a spreadsheet: formulas pasted are computed.
        QGuiApplication::clipboard()->setText(QStringLiteral("2*3\t\r\n"));
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 6));
        cmd().paste->trigger();
        QCOMPARE(g.text(scQuantity, 6), QStringLiteral("6"));

        // F5 in an open editor puts the pair at the caret; the clipboard is left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("用户的剪贴板"));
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
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 9));
        QTest::keyClick(v, Qt::Key_F6);
        QCOMPARE(g.text(scLengthFormula, 9), QStringLiteral("(3+4)"));
        QTRY_VERIFY(v->isEditing());
        QTest::keyClick(v->cellEditor(), Qt::Key_Escape);
        QTRY_VERIFY(!v->isEditing());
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
        cmd().deleteRow->trigger();
        QCOMPARE(g.rowCount(), 54);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        cmd().deleteRow->trigger();
        QCOMPARE(g.rowCount(), 51);
        QCOMPARE(g.text(scRemark, 2), QStringLiteral("2"));

        cmd().addRow->trigger();
        QCOMPARE(g.rowCount(), 52);

        // Clearing length formulas also clears what they computed.
        typeInto(c, scUnitWeight, 5, QStringLiteral("1"));
        typeInto(c, scLengthFormula, 5, QStringLiteral("2"));
        typeInto(c, scLengthFormula, 6, QStringLiteral("3"));
        QCOMPARE(g.text(scQuantity, 6), QStringLiteral("3"));
        v->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 5));
        v->selectionModel()->select(QItemSelection(c->model()->indexOfCell(scLengthFormula, 5), c->model()->indexOfCell(scLengthFormula, 6)),
                                    QItemSelectionModel::ClearAndSelect);
        cmd().clear->trigger();
        for (int r : {5, 6}) {
            QCOMPARE(g.text(scLengthFormula, r), QString());
            QCOMPARE(g.text(scQuantity, r), QString());
            QCOMPARE(g.text(scTotalWeight, r), QString());
        }
    }

    void findAndMemberDirectory()
    {
        TFrmChild* c = newDocument(QStringLiteral("find.VKD"));
        QVERIFY(c);
        typeInto(c, scMemberName, 3, QStringLiteral("钢梁"));
        typeInto(c, scPartNo, 3, QStringLiteral("*"));
        typeInto(c, scMemberName, 7, QStringLiteral("钢柱"));
        typeInto(c, scPartNo, 7, QStringLiteral("**"));
        c->view()->setCurrentIndex(c->model()->indexOfCell(1, 1));
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(c->EGrid().currentRow(), 3);
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(c->EGrid().currentRow(), 7);
        MessageBox::clearShownTexts();
        m_main->FindInSheet(QStringLiteral("钢"));
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("查找完毕!")});

        cmd().memberDirectory->showPopup();
        QCOMPARE(cmd().memberDirectory->count(), 2);
        cmd().memberDirectory->hidePopup();
        c->view()->setCurrentIndex(c->model()->indexOfCell(1, 1));
        cmd().memberDirectory->activated(1);
        QCOMPARE(c->EGrid().currentRow(), 7);
        QCOMPARE(c->EGrid().currentCol(), int(scMemberName));
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:7  列:2"));
    }

    void failedSaveIsReported()
    {
        TFrmChild* c = newDocument(QStringLiteral("nofolder/x.VKD"));
        QVERIFY(c);
        typeInto(c, scRemark, 1, QStringLiteral("数据"));
        QCOMPARE(m_main->sheetWindows().size(), 1);
        MessageBox::clearShownTexts();
        cmd().saveFile->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("保存文件失败")));
        QCOMPARE(m_main->sheetWindows().size(), 1);
        // Closing with Yes and a failing save keeps the window.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        c->parentWidget()->close();
        QCOMPARE(m_main->sheetWindows().size(), 1);
    }

    void damagedDocumentIsNotSilentlyOverwritten()
    {
        if (!docio::documentFormatAvailable())
            QSKIP("document format not in this build");
        TFrmChild* c = newDocument(QStringLiteral("dmg.VKD"));
        QVERIFY(c);
        typeInto(c, scRemark, 1, QStringLiteral("原件"));
        cmd().saveFile->trigger();
        closeAllAnswering(QMessageBox::No);
        QFile f(docPath("dmg.VKD"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const QByteArray original = bytes.left(bytes.size() - 7);
        f.resize(0);
        f.write(original);   // cut short: the reader reports damage
        f.close();

        MessageBox::clearShownTexts();
        FileDialog::setNextFileName(docPath("dmg.VKD"));
        cmd().openFile->trigger();
        TFrmChild* d = m_main->activeChild();
        QVERIFY(d);
        if (!d->loadDamaged())
            QSKIP("the reader read the shortened file without complaint");
        MessageBox::setNextAnswer(QMessageBox::No);
        cmd().saveFile->trigger();
        QFile same(docPath("dmg.VKD"));
        QVERIFY(same.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), original);
        same.close();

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

    void shutdownQuestions()
    {
        // No sheet: the exit question; No keeps the program and still writes Info.SYS.
        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!m_main->close());
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("你真的要退出\"Varnek钢结构算量软件\"吗？")});
        QVERIFY(QFile::exists(programFile(QStringLiteral("Info.SYS"))));

        TFrmChild* a = newDocument(QStringLiteral("one.VKD"));
        TFrmChild* b = newDocument(QStringLiteral("two.VKD"));
        QVERIFY(a && b);
        // Cancel on the first document stops everything.
        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        QVERIFY(!m_main->close());
        QCOMPARE(m_main->sheetWindows().size(), 2);
        // Each document is asked, then no exit question.
        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::No);
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(m_main->close());
        QCOMPARE(MessageBox::shownTexts().size(), 2);
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("Varnek钢结构算量文件：\n\n") + docPath("one.VKD")));
        QFile info(programFile(QStringLiteral("Info.SYS")));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QCOMPARE(info.readAll(), textcodec::toGbk(docPath("two.VKD") + "\r\n" + docPath("one.VKD") + "\r\n"));
        m_main.reset();
    }

    void recentAndOpenWindowLists()
    {
        MessageBox::clearShownTexts();
        m_main->openRecentFile(docPath("missing.VKD"));
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList{QStringLiteral("文件：\n\r") + docPath("missing.VKD") + QStringLiteral("\n\r文件不存在,请重新检查后再试？")});
        newDocument(QStringLiteral("w1.VKD"));
        newDocument(QStringLiteral("w2.VKD"));
        QCOMPARE(m_main->recentFiles().openFiles(), QStringList({docPath("w1.VKD"), docPath("w2.VKD")}));
        m_main->activateOpenFile(docPath("w1.VKD"));
        QCOMPARE(m_main->activeChild()->path(), docPath("w1.VKD"));
        MessageBox::setNextAnswer(QMessageBox::No);
        m_main->activeChild()->parentWidget()->close();
        QTRY_COMPARE(m_main->recentFiles().openFiles(), QStringList{docPath("w2.VKD")});
    }

    void fileAssociationWritten()
    {
        const QString home = fileassoc::dataHome();
        QVERIFY(home.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QCOMPARE(fileassoc::currentExec(home), fileassoc::wantedExec(QCoreApplication::applicationFilePath()));
        QVERIFY(QFile::exists(fileassoc::mimeFilePath(home)));
    }

    void autoSave_data()
    {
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
        if (!docio::documentFormatAvailable())
            QSKIP("document format not in this build");
        restartWith(ini);
        TFrmChild* c = newDocument(name);
        QVERIFY(c);
        const int interval = AppOptions.SaveTime * 60000;
        QVERIFY(interval > 0);
        QCOMPARE(c->autoSaveInterval(), interval);
        typeInto(c, scRemark, 1, QStringLiteral("自动"));

        // The interval is the one the window started with.
        AppOptions.SaveTime = 30;
        MessageBox::clearShownTexts();
        if (answer)
            MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        c->TimerAutoSaveTimer();
        QCOMPARE(QFile::exists(docPath(name)), saved);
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
            grid::DataGrid back;
            QString error;
            QVERIFY(docio::loadDocument(back, docPath(name), &error) != docio::LoadStatus::Failed);
            QCOMPARE(back.text(scRemark, 1), QStringLiteral("自动"));
        }
        closeAllAnswering(QMessageBox::No);
    }

    void noAutoSaveWithoutInterval()
    {
        TFrmChild* c = newDocument(QStringLiteral("manual.VKD"));
        QVERIFY(c);
        QCOMPARE(c->autoSaveInterval(), 0);
    }

    void formatBarFollowsCurrentCell()
    {
        TFrmChild* c = newDocument(QStringLiteral("fmt.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        GridView* v = c->view();
        typeInto(c, scRemark, 1, QStringLiteral("甲"));
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 1));

        // Toolbar to cell.
        cmd().bold->trigger();
        cmd().underline->trigger();
        QCOMPARE(g.cellFont(scRemark, 1).styleBits & (grid::fsBold | grid::fsItalic | grid::fsUnderline),
                 grid::fsBold | grid::fsUnderline);
        cmd().alignRight->trigger();
        QCOMPARE(g.style(g.cellStyle(scRemark, 1)).hAlign, grid::HAlign::Right);
        QVERIFY(!cmd().alignLeft->isChecked() && !cmd().alignCenter->isChecked() && cmd().alignRight->isChecked());
        QLineEdit* size = cmd().fontSize->lineEdit();
        size->setText(QStringLiteral("14"));
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(SheetEditor::fontPoints(g.cellFont(scRemark, 1)), 14);
        const int hei = cmd().fontName->findText(QStringLiteral("WenQuanYi Micro Hei"));
        if (hei >= 0) {
            cmd().fontName->setCurrentIndex(hei);
            Q_EMIT cmd().fontName->activated(hei);
            QCOMPARE(g.cellFont(scRemark, 1).name, QStringLiteral("WenQuanYi Micro Hei"));
        }
        // Only this cell changed.
        QCOMPARE(g.cellFont(scRemark, 2).styleBits & grid::fsBold, 0);

        // Cell to toolbar, both ways round.
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 2));
        QVERIFY(!cmd().bold->isChecked());
        QVERIFY(!cmd().underline->isChecked());
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("9"));
        v->setCurrentIndex(c->model()->indexOfCell(scQuotaNo, 2));   // centred column
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 1));
        QVERIFY(cmd().bold->isChecked());
        QVERIFY(!cmd().italic->isChecked());
        QVERIFY(cmd().underline->isChecked());
        QVERIFY(cmd().alignRight->isChecked());
        QVERIFY(!cmd().alignCenter->isChecked());
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("14"));
        if (hei >= 0)
            QCOMPARE(cmd().fontName->currentText(), QStringLiteral("WenQuanYi Micro Hei"));

        // Showing the format is no change of the cell: nothing to undo comes of it.
        cmd().undo->trigger();
        if (hei >= 0)
            QCOMPARE(g.cellFont(scRemark, 1).name, QStringLiteral("宋体"));
        QCOMPARE(SheetEditor::fontPoints(g.cellFont(scRemark, 1)), 14);
    }

    void selectionStatistics_data()
    {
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
        for (int i = 0; i < cells.size(); ++i)
            if (!cells[i].isEmpty())
                typeInto(c, scRemark, i + 1, cells[i]);
        GridView* v = c->view();
        QWidget* vp = v->viewport();
        const int last = int(cells.size());
        QTest::mouseClick(vp, Qt::LeftButton, {}, cellCentre(c, scRemark, 1));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(c, scRemark, last));
        QCOMPARE(c->EGrid().selection().size(), 1);
        QCOMPARE(m_main->statusPanels()->panelText(3), expected);

        // A selection made with the keys leaves the panel as the cell change left it: empty.
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(c->EGrid().selection().first().bottom, last + 1);
        QCOMPARE(m_main->statusPanels()->panelText(3), QString());
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:%1  列:%2").arg(last + 1).arg(int(scRemark)));
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪"));
    }

    void windowArrangements()
    {
        QVERIFY(!cmd().tileHorizontal->isEnabled());
        TFrmChild* a = newDocument(QStringLiteral("win1.VKD"));
        TFrmChild* b = newDocument(QStringLiteral("win2.VKD"));
        QVERIFY(a && b);
        QVERIFY(cmd().tileHorizontal->isEnabled());
        auto* sa = qobject_cast<QMdiSubWindow*>(a->parentWidget());
        auto* sb = qobject_cast<QMdiSubWindow*>(b->parentWidget());
        const QSize area = m_main->mdiArea()->viewport()->size();

        // Horizontal: one above the other, each as wide as the area.
        cmd().tileHorizontal->trigger();
        QVERIFY(!sa->isMaximized() && !sb->isMaximized());
        QCOMPARE(sa->width(), area.width());
        QCOMPARE(sb->width(), area.width());
        QVERIFY(sa->geometry().bottom() < sb->geometry().top() || sb->geometry().bottom() < sa->geometry().top());
        QVERIFY(sa->height() + sb->height() <= area.height());

        // Vertical: side by side, each as high as the area.
        cmd().tileVertical->trigger();
        QCOMPARE(sa->height(), area.height());
        QCOMPARE(sb->height(), area.height());
        QVERIFY(sa->geometry().right() < sb->geometry().left() || sb->geometry().right() < sa->geometry().left());

        cmd().cascade->trigger();
        QVERIFY(sa->pos() != sb->pos());
        QVERIFY(sa->geometry().intersects(sb->geometry()));

        // Arranging lines the minimised windows up along the bottom without overlap.
        sa->showMinimized();
        sb->showMinimized();
        sa->move(40, 40);
        sb->move(40, 40);
        cmd().arrangeIcons->trigger();
        QVERIFY(!sa->geometry().intersects(sb->geometry()));
        QCOMPARE(sa->geometry().bottom(), area.height() - 1);
        QCOMPARE(sb->geometry().bottom(), area.height() - 1);
    }

    void toolBarsFitTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("formatOnOwnRow");
        QTest::newRow("1024") << 1024 << true;
        QTest::newRow("1400") << 1400 << true;
        QTest::newRow("2200") << 2200 << false;
    }

    void toolBarsFitTheScreen()
    {
        QFETCH(int, width);
        QFETCH(bool, formatOnOwnRow);
        newDocument(QStringLiteral("bars.VKD"));
        m_main->resize(width, 768);
        QTRY_COMPARE(m_main->width(), width);
        QTRY_COMPARE(m_main->toolBarBreak(cmd().formatBar), formatOnOwnRow);
        // Every button and box of the standard and format bars is on the bar, none in the overflow.
        for (QToolBar* bar : {cmd().standardBar, cmd().formatBar}) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                QWidget* w = bar->widgetForAction(a);
                QVERIFY2(w, qPrintable(a->text()));
                QTRY_VERIFY2(w->isVisible() && w->parentWidget() == bar, qPrintable(bar->windowTitle() + a->iconText()));
                QVERIFY2(bar->rect().contains(w->geometry()), qPrintable(a->iconText()));
            }
        }
        QVERIFY(cmd().memberDirectory->isVisible());
        QCOMPARE(m_main->toolBarArea(cmd().symbolBar), Qt::BottomToolBarArea);
    }

    void toolBarQuickCustomise()
    {
        QToolBar* bar = cmd().standardBar;
        const QList<QAction*> original = bar->actions();
        std::unique_ptr<QMenu> menu(m_main->toolBarCustomise().createMenu(bar, m_main.get()));
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a->text();
        QCOMPARE(entries, QStringList({"添加或删除按钮(&A)", "重新设置工具栏(&R)"}));
        QMenu* buttons = menu->actions().first()->menu();
        QVERIFY(buttons);
        QStringList captions;
        for (QAction* a : buttons->actions())
            captions << a->text();
        QCOMPARE(captions.first(), QStringLiteral("新建"));
        QVERIFY(captions.contains(QStringLiteral("构件目录")));
        QCOMPARE(captions.last(), QStringLiteral("退出"));

        // Taking a button and the box off the bar leaves the menus alone.
        buttons->actions().at(captions.indexOf(QStringLiteral("打开")))->setChecked(false);
        buttons->actions().at(captions.indexOf(QStringLiteral("构件目录")))->setChecked(false);
        QVERIFY(!bar->actions().contains(cmd().openFile));
        QVERIFY(cmd().fileMenu->actions().contains(cmd().openFile));
        QVERIFY(!cmd().memberDirectory->isVisible());

        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(!m_main->toolBarCustomise().resetBar(bar, m_main.get()));
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("你确认要重新设置\"常用\"工具栏吗?")});
        QVERIFY(!bar->actions().contains(cmd().openFile));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(m_main->toolBarCustomise().resetBar(bar, m_main.get()));
        QCOMPARE(bar->actions(), original);
        QTRY_VERIFY(cmd().memberDirectory->isVisible());
        QCOMPARE(cmd().memberDirectory->parentWidget(), bar);
    }

    void messagesCaptionsAndIcons()
    {
        using S = MessageBox::Shown;
        auto last = [] { return MessageBox::shown().isEmpty() ? S{} : MessageBox::shown().last(); };
        // No sheet: the exit question.
        MessageBox::setNextAnswer(QMessageBox::No);
        m_main->close();
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Information);
        QCOMPARE(last().buttons, QMessageBox::Yes | QMessageBox::No);

        m_main->openRecentFile(docPath("gone.VKD"));
        QCOMPARE(last().caption, QStringLiteral("询问"));
        QCOMPARE(last().icon, QMessageBox::Critical);

        TFrmChild* c = newDocument(QStringLiteral("msg.VKD"));
        QVERIFY(c);
        MessageBox::setNextAnswer(QMessageBox::No);
        cmd().deleteRow->trigger();
        QCOMPARE(last().text, QStringLiteral("你真的要删除当前选择的所有行吗?"));
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Information);
        QCOMPARE(last().buttons, QMessageBox::Yes | QMessageBox::No);

        m_main->FindInSheet(QStringLiteral("没有的"));
        QCOMPARE(last().text, QStringLiteral("查找完毕!"));
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Information);

        MessageBox::setNextAnswer(QMessageBox::Cancel);
        cmd().closeFile->trigger();
        QCOMPARE(last().text, QStringLiteral("Varnek钢结构算量文件：\n\n") + docPath("msg.VKD")
                                  + QStringLiteral("\n\n内容已被更改,在关闭前保存此文件吗?"));
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Warning);
        QCOMPARE(last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the window and its entry in the window list.
        QCOMPARE(m_main->sheetWindows().size(), 1);
        QCOMPARE(m_main->recentFiles().openFiles(), QStringList{docPath("msg.VKD")});
    }

    // What a user does first: a formula typed with full-width brackets through the input
    // method, F9, undo, save, and the document reopened.
    void userSession()
    {
        if (!docio::documentFormatAvailable())
            QSKIP("document format not in this build");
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
        QCOMPARE(g.text(scCountValue, 1), QString());
        QCOMPARE(g.text(scQuantity, 1), QStringLiteral("10"));
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(g.text(scLengthFormula, 1), QString());
        QCOMPARE(g.text(scQuantity, 1), QString());
        QTest::keyClick(v, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(g.text(scQuantity, 1), QStringLiteral("10"));

        const QString formula = g.text(scLengthFormula, 1);
        QVERIFY(!formula.isEmpty());
        QTest::keyClick(v, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(MessageBox::shownTexts().isEmpty());
        closeAllAnswering(QMessageBox::No);
        FileDialog::setNextFileName(docPath("用户.VKD"));
        QTest::keyClick(m_main.get(), Qt::Key_O, Qt::ControlModifier);
        TFrmChild* again = m_main->activeChild();
        QVERIFY(again);
        QCOMPARE(again->EGrid().text(scLengthFormula, 1), formula);
        QCOMPARE(again->EGrid().text(scQuantity, 1), QStringLiteral("10"));
        QCOMPARE(again->EGrid().text(scTotalWeight, 1), QStringLiteral("20"));
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Varnek钢结构算量软件V2.35 - [") + docPath("用户.VKD") + u']');
    }

    void screenshot()
    {
        TFrmChild* c = newDocument(QStringLiteral("样例.VKD"));
        QVERIFY(c);
        QString error;
        if (docio::loadDocument(c->EGrid(), QStringLiteral(VARNEK_SOURCE_DATA "/sample.csv"), &error) == docio::LoadStatus::Failed)
            QFAIL(qPrintable(error));
        c->RefreshAll();
        c->view()->setCurrentIndex(c->model()->indexOfCell(scLengthFormula, 3));
        m_main->showMaximized();
        QCoreApplication::processEvents();
        const QString out = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mainwindow.png"));
        QVERIFY(m_main->grab().save(out));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
