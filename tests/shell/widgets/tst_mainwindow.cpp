/*
 * Drives the main window through MainWindowFixture: init opens a window before each test slot and
 * cleanup closes it afterwards. The slots check the startup frame, how the document commands
 * switch on and off as sheets open and close, the questions asked on exit and the Info.SYS list
 * written then, the recent and open file lists, the desktop file association, the MDI
 * arrangements, and the caption, icon and buttons of each message box. Answers are queued with
 * MessageBox::setNextAnswer before the call that asks, and the shown texts are read back
 * afterwards, so any step that raises a question needs its answer queued first.
 */
#include "support/widgets/MainWindowFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "shell/FileAssociation.h"
#include "shell/widgets/MainStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

// The main window itself: its frame, commands, messages and life from start to exit.
class TestMainWindow : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void startupState()
    {
        // The exact caption is pinned, so any change to the product name or version text fails
        // this check.
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Varnek钢结构算量软件V2.35"));
        QStringList menus;
        for (QAction* a : m_main->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"文件(&F)", "编辑(&E)", "工具(&T)", "数据(&O)", "窗口(&W)", "帮助(&H)"}));
        // Panel 0 holds the ready text at startup; panel 2 only has to be non-empty, so its
        // content is left open.
        QCOMPARE(m_main->statusPanels()->panelText(0), QStringLiteral("就绪..."));
        QVERIFY(!m_main->statusPanels()->panelText(2).isEmpty());
        // No sheet: the document group is off, files can still be made and opened.
        QVERIFY(!cmd().saveFile->isEnabled());
        QVERIFY(!cmd().refresh->isEnabled());
        QVERIFY(!cmd().memberDirectory->isEnabled());
        QVERIFY(cmd().newFile->isEnabled());
        QVERIFY(cmd().openFile->isEnabled());
        // Refresh must sit on F9 and adding a row on Ctrl+J.
        QCOMPARE(cmd().refresh->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(cmd().addRow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));

        // Enabling follows the new sheet through the event loop, which is why the first check
        // after opening retries with QTRY_VERIFY.
        QVERIFY(newDocument(QStringLiteral("a.VKD")));
        QTRY_VERIFY(cmd().saveFile->isEnabled());
        QVERIFY(cmd().refresh->isEnabled());
        QVERIFY(cmd().memberDirectory->isEnabled());
        QVERIFY(cmd().print->isEnabled());
        QVERIFY(cmd().printPreview->isEnabled());
        QVERIFY(cmd().steelTotal->isEnabled());
        QVERIFY(cmd().importExcel->isEnabled());

        // Answering No to each save question closes the sheets without saving, which must turn the
        // document group off again.
        closeAllAnswering(QMessageBox::No);
        QTRY_VERIFY(!cmd().saveFile->isEnabled());
    }

    void shutdownQuestions()
    {
        // No sheet: the exit question; No keeps the program and still writes Info.SYS.
        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::No);
        // With no sheet, close() returns false when the exit question is answered No, and Info.SYS
        // must exist even so.
        QVERIFY(!m_main->close());
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("你真的要退出\"Varnek钢结构算量软件\"吗？")});
        QVERIFY(QFile::exists(programFile(QStringLiteral("Info.SYS"))));

        TFrmChild* a = newDocument(QStringLiteral("one.VKD"));
        TFrmChild* b = newDocument(QStringLiteral("two.VKD"));
        QVERIFY(a && b);
        // Cancel on the first document stops everything.
        MessageBox::clearShownTexts();
        // Only one Cancel is queued although two sheets are open: Cancel on the first sheet's
        // question ends the whole close, so both windows stay.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        QVERIFY(!m_main->close());
        QCOMPARE(m_main->sheetWindows().size(), 2);
        // Each document is asked, then no exit question.
        MessageBox::clearShownTexts();
        // One No per open sheet; close() then succeeds, and exactly two texts means no exit
        // question follows the sheet questions.
        MessageBox::setNextAnswer(QMessageBox::No);
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(m_main->close());
        QCOMPARE(MessageBox::shownTexts().size(), 2);
        // The first question names one.VKD, so sheets are asked in the order they were opened.
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("Varnek钢结构算量文件：\n\n") + docPath("one.VKD")));
        QFile info(programFile(QStringLiteral("Info.SYS")));
        QVERIFY(info.open(QIODevice::ReadOnly));
        // Info.SYS is GBK text with each path followed by CRLF, listing two.VKD before one.VKD,
        // the reverse of the order they were opened.
        QCOMPARE(info.readAll(), textcodec::toGbk(docPath("two.VKD") + "\r\n" + docPath("one.VKD") + "\r\n"));
        m_main.reset();
    }

    void recentAndOpenWindowLists()
    {
        MessageBox::clearShownTexts();
        // A missing recent file shows one message with the path between "\n\r" pairs (newline
        // first), matched exactly.
        m_main->openRecentFile(docPath("missing.VKD"));
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList{QStringLiteral("文件：\n\r") + docPath("missing.VKD") + QStringLiteral("\n\r文件不存在,请重新检查后再试？")});
        newDocument(QStringLiteral("w1.VKD"));
        newDocument(QStringLiteral("w2.VKD"));
        // The open-file list follows the order the sheets were opened.
        QCOMPARE(m_main->recentFiles().openFiles(), QStringList({docPath("w1.VKD"), docPath("w2.VKD")}));
        m_main->activateOpenFile(docPath("w1.VKD"));
        QCOMPARE(m_main->activeChild()->path(), docPath("w1.VKD"));
        // The queued No answers the save question raised by closing the sub-window; the list drops
        // w1 only once the close has gone through, hence QTRY_COMPARE.
        MessageBox::setNextAnswer(QMessageBox::No);
        m_main->activeChild()->parentWidget()->close();
        QTRY_COMPARE(m_main->recentFiles().openFiles(), QStringList{docPath("w2.VKD")});
    }

    void fileAssociationWritten()
    {
        // The association must be written under XDG_DATA_HOME, its exec line must equal what
        // wantedExec derives from this test binary's path, and the mime file must exist.
        const QString home = fileassoc::dataHome();
        QVERIFY(home.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QCOMPARE(fileassoc::currentExec(home), fileassoc::wantedExec(QCoreApplication::applicationFilePath()));
        QVERIFY(QFile::exists(fileassoc::mimeFilePath(home)));
    }

    void windowArrangements()
    {
        // Tiling needs at least one sheet: off here, on after two are opened.
        QVERIFY(!cmd().tileHorizontal->isEnabled());
        TFrmChild* a = newDocument(QStringLiteral("win1.VKD"));
        TFrmChild* b = newDocument(QStringLiteral("win2.VKD"));
        QVERIFY(a && b);
        QVERIFY(cmd().tileHorizontal->isEnabled());
        auto* sa = qobject_cast<QMdiSubWindow*>(a->parentWidget());
        auto* sb = qobject_cast<QMdiSubWindow*>(b->parentWidget());
        // Every size below is measured against the viewport of the MDI area.
        const QSize area = m_main->mdiArea()->viewport()->size();

        // Horizontal: one above the other, each as wide as the area.
        cmd().tileHorizontal->trigger();
        QVERIFY(!sa->isMaximized() && !sb->isMaximized());
        QCOMPARE(sa->width(), area.width());
        QCOMPARE(sb->width(), area.width());
        // Either window may be on top; only the absence of overlap is required.
        QVERIFY(sa->geometry().bottom() < sb->geometry().top() || sb->geometry().bottom() < sa->geometry().top());
        // The heights may add up to less than the area, so a remainder is allowed.
        QVERIFY(sa->height() + sb->height() <= area.height());

        // Vertical: side by side, each as high as the area.
        cmd().tileVertical->trigger();
        QCOMPARE(sa->height(), area.height());
        QCOMPARE(sb->height(), area.height());
        QVERIFY(sa->geometry().right() < sb->geometry().left() || sb->geometry().right() < sa->geometry().left());

        cmd().cascade->trigger();
        // Cascade must offset the windows while they still overlap.
        QVERIFY(sa->pos() != sb->pos());
        QVERIFY(sa->geometry().intersects(sb->geometry()));

        // Arranging lines the minimised windows up along the bottom without overlap.
        sa->showMinimized();
        sb->showMinimized();
        // Both minimised windows are moved onto the same spot, so arrangeIcons has to separate
        // them itself.
        sa->move(40, 40);
        sb->move(40, 40);
        cmd().arrangeIcons->trigger();
        QVERIFY(!sa->geometry().intersects(sb->geometry()));
        // QRect::bottom() is inclusive: a window flush with an area 600 high has bottom 599, hence
        // height - 1.
        QCOMPARE(sa->geometry().bottom(), area.height() - 1);
        QCOMPARE(sb->geometry().bottom(), area.height() - 1);
    }

    void messagesCaptionsAndIcons()
    {
        using S = MessageBox::Shown;
        // With nothing shown, last() gives a default Shown, so the comparisons fail instead of
        // indexing an empty list.
        auto last = [] { return MessageBox::shown().isEmpty() ? S{} : MessageBox::shown().last(); };
        // No sheet: the exit question.
        MessageBox::setNextAnswer(QMessageBox::No);
        // The exit question with no sheet: Information icon with Yes and No.
        m_main->close();
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Information);
        QCOMPARE(last().buttons, QMessageBox::Yes | QMessageBox::No);

        // A missing recent file uses a different caption and the Critical icon.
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

        // A search that finds nothing ends with an Information message.
        m_main->FindInSheet(QStringLiteral("没有的"));
        QCOMPARE(last().text, QStringLiteral("查找完毕!"));
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Information);

        // The new sheet counts as changed, so closing it raises a Warning with three buttons; the
        // queued Cancel answers it.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        cmd().closeFile->trigger();
        QCOMPARE(last().text, QStringLiteral("Varnek钢结构算量文件：\n\n") + docPath("msg.VKD")
                                  + QStringLiteral("\n\n内容已被更改,在关闭前保存此文件吗?"));
        QCOMPARE(last().caption, QStringLiteral("提示"));
        QCOMPARE(last().icon, QMessageBox::Warning);
        QCOMPARE(last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the window and its entry in the window list.
        QCOMPARE(m_main->sheetWindows().size(), 1);
        // After Cancel the sheet is still listed as open.
        QCOMPARE(m_main->recentFiles().openFiles(), QStringList{docPath("msg.VKD")});
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
