// Faults found by driving the real main window as a user does: the exit that lost edits,
// English texts, focus, statistics, the find dialog and auto-completion.
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/widgets/MainCommands.h"
#include "shell/widgets/MainStatusBar.h"
#include "shell/widgets/TFrmMain.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/FindDialog.h"
#include "sheet/widgets/TFrmChild.h"
#include "support/widgets/MainWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// The main window's title text; captionAfterSaveAs expects the window title to be this, then " -
// [", the active document's path and "]".
const QString kTitle = QStringLiteral("Varnek钢结构算量软件V2.35");
// X11 and xkb keep Caps Lock in the Lock modifier and Num Lock in Mod2.
constexpr quint32 kLockMask = 0x02;
// These are native modifier bits that the key events in keyboardStatePanel carry as their native
// modifiers, so kLockMask | kMod2Mask, 0x12, stands for both locks on.
constexpr quint32 kMod2Mask = 0x10;
} // namespace

// Each slot gets a freshly opened main window from init and loses it in cleanup, so no documents,
// answers or shown texts carry over from one test to the next.
class TestShellFaults : public QObject, protected MainWindowFixture {
    Q_OBJECT

private:
    // findChild returns nullptr until a FindDialog exists under the main window, so callers check
    // the result after Ctrl+F before using it.
    FindDialog* findDialog() const { return m_main->findChild<FindDialog*>(); }

    // Key by key as a keyboard sends them, also for text QTest cannot spell.
    static void typeKeys(QWidget* w, const QString& text)
    {
        // Each character goes out as a press and a release with key code 0 and only the text set,
        // so the receiver has to go by the text; sendEvent delivers at once, without the event
        // queue.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }

    // The close questions shown since the last clear, by document.
    static QStringList closeQuestions()
    {
        QStringList out;
        // Only boxes offering Cancel count as close questions, and the third line of their text is
        // kept; for a text "a\nb\nD:/two.VKD" this yields "D:/two.VKD", which the tests compare
        // with docPath.
        for (const MessageBox::Shown& s : MessageBox::shown())
            if (s.buttons.testFlag(QMessageBox::Cancel))
                out.append(s.text.section(u'\n', 2, 2));
        return out;
    }

private Q_SLOTS:
    // Runs once, before the first test slot.
    void initTestCase() { setUpTestCase(); }

    void init()
    {
        // Runs before every test slot and opens a new main window for it.
        openMainWindow();
        // The focus tests need the keyboard, which goes to the active window only.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    void cleanup()
    {
        // Test mode goes back on before the window closes, so a test that turned it off and
        // returned early leaves no real box waiting for an answer during the close.
        MessageBox::setTestMode(true);
        closeMainWindow();
    }

    // Every window is asked before any closes; a Cancel anywhere leaves all of them as
    // they were, and the Yes answers save only once everybody has agreed.
    void exitAsksEveryWindowFirst_data()
    {
        QTest::addColumn<QString>("first");   // file name of the first document
        QTest::addColumn<int>("firstAnswer");
        QTest::addColumn<int>("secondAnswer");
        QTest::addColumn<bool>("exits");
        QTest::addColumn<bool>("firstOnDisk");
        // Each row gives the answers to the first and the second close question, in that order;
        // exits is what close() must return and firstOnDisk whether the first document was
        // written. In the two Cancel rows, the first document's Yes must not have reached the
        // disk.
        QTest::newRow("no, cancel") << "one.VKD" << int(QMessageBox::No) << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("yes, cancel") << "one.VKD" << int(QMessageBox::Yes) << int(QMessageBox::Cancel) << false << false;
        // The first document lies in a folder that does not exist, so its Yes save fails; the
        // window then stays open and nothing is written, although the second question is still
        // asked.
        QTest::newRow("yes failing, no") << "missing/one.VKD" << int(QMessageBox::Yes) << int(QMessageBox::No) << false
                                         << false;
        QTest::newRow("yes, yes") << "one.VKD" << int(QMessageBox::Yes) << int(QMessageBox::Yes) << true << true;
    }
    void exitAsksEveryWindowFirst()
    {
        QFETCH(QString, first);
        QFETCH(int, firstAnswer);
        QFETCH(int, secondAnswer);
        QFETCH(bool, exits);
        QFETCH(bool, firstOnDisk);
        // Both documents get an unsaved edit, so closing either of them asks a question.
        TFrmChild* a = newDocument(first);
        QVERIFY(a);
        typeInto(a, scRemark, 1, QStringLiteral("第一份"));
        TFrmChild* b = newDocument(QStringLiteral("two.VKD"));
        QVERIFY(b);
        typeInto(b, scRemark, 1, QStringLiteral("第二份"));

        MessageBox::clearShownTexts();
        // Answers are queued and used in order: the first question shown gets firstAnswer, the
        // second gets secondAnswer.
        MessageBox::setNextAnswer(QMessageBox::StandardButton(firstAnswer));
        MessageBox::setNextAnswer(QMessageBox::StandardButton(secondAnswer));
        // close() returns whether the main window accepted the close, which only the "yes, yes"
        // row expects.
        QCOMPARE(m_main->close(), exits);
        // Both questions appear, for a and then b, in every row, even when the first answer
        // already decides that the program stays open.
        QCOMPARE(closeQuestions(), QStringList({docPath(first), docPath(QStringLiteral("two.VKD"))}));
        QCOMPARE(QFile::exists(docPath(first)), firstOnDisk);
        // The second document is written only in the row whose answers are both Yes, which is also
        // the only row that exits.
        QCOMPARE(QFile::exists(docPath(QStringLiteral("two.VKD"))), exits);
        if (exits)
            return;
        // When the program stays open, both windows are still there in their original order and
        // keep their typed text.
        QCOMPARE(m_main->sheetWindows(), QList<TFrmChild*>({a, b}));
        QCOMPARE(a->EGrid().text(scRemark, 1), QStringLiteral("第一份"));
        QCOMPARE(b->EGrid().text(scRemark, 1), QStringLiteral("第二份"));
        // Still a working program: the commands stay on and the windows close as usual.
        QVERIFY(cmd().saveFile->isEnabled());
        // The remaining windows are closed with No, so their edits are not saved.
        closeAllAnswering(QMessageBox::No);
    }

    void chineseTexts()
    {
        // The real box, answered by a click once it is up.
        MessageBox::setTestMode(false);
        QStringList buttons;
        QTimer poll;
        // MessageBox::ask blocks in the box's own modal loop, so the box can only be read and
        // answered from this timer, which checks every 10 ms until a QMessageBox is the active
        // modal widget.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            // An absent button is recorded as an empty string, so a box that lacks Cancel still
            // yields three entries and fails the comparison below.
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons.append(box->button(b) ? box->button(b)->text() : QString());
            // Clicking No ends the modal loop, so ask returns QMessageBox::No.
            box->button(QMessageBox::No)->click();
        });
        poll.start(10);
        const auto answer = MessageBox::ask(m_main.get(), QStringLiteral("提示"), QStringLiteral("保存吗?"),
                                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                            QMessageBox::Yes);
        // Test mode is restored before the comparisons, because a failing QCOMPARE returns from
        // the slot at once.
        MessageBox::setTestMode(true);
        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(buttons, QStringList({QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")}));

        // A failed save says why in Chinese.
        TFrmChild* c = newDocument(QStringLiteral("missing/x.VKD"));
        QVERIFY(c);
        MessageBox::clearShownTexts();
        // The folder missing/ does not exist, so the save fails and exactly one box is shown.
        cmd().saveFile->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        const QString shown = MessageBox::shownTexts().first();
        QVERIFY2(shown.startsWith(QStringLiteral("无法保存文件“")), qPrintable(shown));
        // The reason names the file once; the box adds no second copy of the path.
        QCOMPARE(shown.count(docPath("missing/x.VKD")), 1);
        // The message closes with the reason, that the folder does not exist.
        QVERIFY2(shown.endsWith(QStringLiteral("文件夹不存在")), qPrintable(shown));
        closeAllAnswering(QMessageBox::No);
    }

    void statisticsFollowMouseDrag()
    {
        TFrmChild* c = newDocument(QStringLiteral("drag.VKD"));
        QVERIFY(c);
        // Rows 1 to 3 of the remark column hold 2, 3 and 4, so the whole range gives sum 9,
        // average 9 / 3 = 3 and count 3.
        typeInto(c, scRemark, 1, QStringLiteral("2"));
        typeInto(c, scRemark, 2, QStringLiteral("3"));
        typeInto(c, scRemark, 3, QStringLiteral("4"));
        QWidget* vp = c->view()->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, cellCentre(c, scRemark, 1));
        QTest::mouseMove(vp, cellCentre(c, scRemark, 2));
        QTest::mouseMove(vp, cellCentre(c, scRemark, 3));
        // The panel is read while the button is still down, so the statistics must follow the
        // selection during the drag, not only once it ends.
        QCOMPARE(m_main->statusPanels()->panelText(3), QStringLiteral("求和: 9  平均值: 3  计数: 3"));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, cellCentre(c, scRemark, 3));
        QCOMPARE(c->EGrid().currentRow(), 3);
        // Releasing the button leaves the current cell on row 3 and the statistics unchanged.
        QCOMPARE(m_main->statusPanels()->panelText(3), QStringLiteral("求和: 9  平均值: 3  计数: 3"));
    }

    // A command started while a box of the bars has the focus, as after a choice in it.
    TFrmChild* runFromTheMemberDirectory(QAction* command, const QString& name)
    {
        cmd().memberDirectory->setFocus();
        // If the box never gets the focus, nullptr is returned and the caller's QVERIFY fails,
        // rather than the command running from the wrong focus.
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == cmd().memberDirectory; }))
            return nullptr;
        // The next file dialog returns this path, so the command gets its file name without a
        // dialog being answered by hand.
        FileDialog::setNextFileName(docPath(name));
        command->trigger();
        return m_main->activeChild();
    }

    void gridHasFocusAfterNewAndOpen()
    {
        // A first document is open already, so the new window is not the only sheet.
        QVERIFY(newDocument(QStringLiteral("first.VKD")));
        TFrmChild* c = runFromTheMemberDirectory(cmd().newFile, QStringLiteral("focus.VKD"));
        QVERIFY(c);
        // After a command started from the box, the focus must end up in the new sheet's grid view
        // and not stay in the box.
        QTRY_COMPARE(QApplication::focusWidget(), c->view());
        // Saving puts focus.VKD on disk for the open command below; closing it then leaves only
        // first.VKD, which QTRY_COMPARE waits for.
        cmd().saveFile->trigger();
        MessageBox::setNextAnswer(QMessageBox::No);
        c->parentWidget()->close();
        QTRY_COMPARE(m_main->sheetWindows().size(), 1);

        TFrmChild* d = runFromTheMemberDirectory(cmd().openFile, QStringLiteral("focus.VKD"));
        QVERIFY(d);
        QTRY_COMPARE(QApplication::focusWidget(), d->view());
        // The keys go straight into the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(d->EGrid().currentCol(), 2);
    }

    void secondCtrlFFocusesTheSearchText()
    {
        TFrmChild* c = newDocument(QStringLiteral("find.VKD"));
        QVERIFY(c);
        QTRY_COMPARE(QApplication::focusWidget(), c->view());
        QTest::keyClick(c->view(), Qt::Key_F, Qt::ControlModifier);
        FindDialog* find = findDialog();
        QVERIFY(find);
        QTRY_VERIFY(find->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), find->searchEdit());
        find->searchEdit()->setText(QStringLiteral("钢"));

        // Back to the sheet, then Ctrl+F once more with the dialog still open.
        m_main->activateWindow();
        c->view()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), c->view());
        QTest::keyClick(c->view(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), find->searchEdit());
        // The second Ctrl+F empties the search text that was set earlier and puts the focus back
        // in it.
        QVERIFY(find->searchEdit()->text().isEmpty());
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QCOMPARE(find->searchEdit()->text(), QStringLiteral("abc"));
        // The typed letters went to the search text only; the sheet's current cell stays empty.
        QCOMPARE(c->EGrid().text(c->EGrid().currentCol(), c->EGrid().currentRow()), QString());
    }

    void findDialogKeepsTheFocus()
    {
        TFrmChild* c = newDocument(QStringLiteral("findend.VKD"));
        QVERIFY(c);
        QTest::keyClick(c->view(), Qt::Key_F, Qt::ControlModifier);
        FindDialog* find = findDialog();
        QTRY_VERIFY(find && find->isVisible());
        // The access key of the label leads to the text box.
        auto* label = find->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->buddy(), find->searchEdit());
        // The first QPushButton of the dialog is the button that runs the search.
        auto* next = find->findChild<QPushButton*>();
        QVERIFY(next);
        next->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), next);
        // Alt+N is sent to the button, yet the focus must move to the search edit through the
        // label's buddy.
        QTest::keyClick(next, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), find->searchEdit());

        // A search without a hit shows its message; closing the message gives the main
        // window the activation back, the dialog takes it again.
        find->searchEdit()->setText(QStringLiteral("没有的字"));
        MessageBox::clearShownTexts();
        // The main window is made active first, so the test can see the activation go back to the
        // dialog after the message.
        m_main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
        next->click();
        // A search without a hit shows exactly one message.
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("查找完毕!")});
        // The cast gives both sides the same pointer type, as QTRY_COMPARE needs.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(find));
        QTRY_COMPARE(QApplication::focusWidget(), find->searchEdit());
    }

    void memberDirectoryGivesTheGridTheFocus()
    {
        TFrmChild* c = newDocument(QStringLiteral("dir.VKD"));
        QVERIFY(c);
        // Row 5 gets a member name and the part number "*", which the member directory is expected
        // to offer as its first entry.
        typeInto(c, scMemberName, 5, QStringLiteral("钢梁"));
        typeInto(c, scPartNo, 5, QStringLiteral("*"));
        cmd().memberDirectory->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cmd().memberDirectory));
        // The list is opened and closed as a user would before choosing; activated(0) is then
        // emitted directly, as a choice of the first entry would.
        cmd().memberDirectory->showPopup();
        cmd().memberDirectory->hidePopup();
        cmd().memberDirectory->activated(0);
        // The choice moves the current cell to row 5 and hands the focus to the grid view.
        QCOMPARE(c->EGrid().currentRow(), 5);
        QTRY_COMPARE(QApplication::focusWidget(), c->view());
    }

    void captionAfterSaveAs()
    {
        TFrmChild* c = newDocument(QStringLiteral("样例.VKD"));
        QVERIFY(c);
        QCOMPARE(m_main->windowTitle(), kTitle + QStringLiteral(" - [") + docPath("样例.VKD") + u']');
        FileDialog::setNextFileName(docPath("另存.VKD"));
        // Save As writes the new file and takes over its path for the document, the sub-window
        // caption and the main window title.
        cmd().saveFileAs->trigger();
        QVERIFY(QFile::exists(docPath("另存.VKD")));
        QCOMPARE(c->path(), docPath("另存.VKD"));
        QCOMPARE(c->parentWidget()->windowTitle(), docPath("另存.VKD"));
        QCOMPARE(m_main->windowTitle(), kTitle + QStringLiteral(" - [") + docPath("另存.VKD") + u']');
    }

    void keyboardStatePanel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("state");   // the modifier state the key event carries
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("num");
        // Each row sends one key with a native modifier state and gives whether the panel must
        // then show Caps Lock (大写) and Num Lock (数字).
        QTest::newRow("letter, Num Lock on") << int(Qt::Key_A) << kMod2Mask << false << true;
        QTest::newRow("letter, Caps Lock on") << int(Qt::Key_A) << kLockMask << true << false;
        QTest::newRow("letter, both on") << int(Qt::Key_A) << (kLockMask | kMod2Mask) << true << true;
        QTest::newRow("letter, both off") << int(Qt::Key_A) << 0u << false << false;
        // The lock key's own event carries the state from before it was pressed.
        QTest::newRow("Num Lock turned off") << int(Qt::Key_NumLock) << kMod2Mask << false << false;
        // Num Lock pressed while the state says it was off, 0, so the panel must show it on
        // afterwards.
        QTest::newRow("Num Lock turned on") << int(Qt::Key_NumLock) << 0u << false << true;
        // Caps Lock pressed with only Num Lock set before: Caps turns on and Num stays on.
        QTest::newRow("Caps Lock turned on") << int(Qt::Key_CapsLock) << kMod2Mask << true << true;
    }
    void keyboardStatePanel()
    {
        QFETCH(int, key);
        QFETCH(quint32, state);
        QFETCH(bool, caps);
        QFETCH(bool, num);
        TFrmChild* c = newDocument(QStringLiteral("keys.VKD"));
        QVERIFY(c);
        // Scan code and virtual key are 0; only the key and the native modifier state matter here.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 0, 0, state);
        QApplication::sendEvent(c->view(), &press);
        // The panel is read directly after sendEvent, which has already delivered the event.
        const QString panel = m_main->statusPanels()->panelText(4);
        QCOMPARE(panel.contains(QStringLiteral("大写")), caps);
        QCOMPARE(panel.contains(QStringLiteral("数字")), num);
    }

    void findFromTheRemarkColumn()
    {
        TFrmChild* c = newDocument(QStringLiteral("remark.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        g.setText(scType, 3, QStringLiteral("钢板"));
        g.setText(scType, 4, QStringLiteral("钢板"));
        g.setText(scRemark, 4, QStringLiteral("钢板另计"));
        g.setText(scMemberName, 6, QStringLiteral("钢板梁"));
        // The search starts from the remark cell of row 3.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scRemark, 3));
        const QList<QPoint> hits{{scType, 3}, {scType, 4}, {scRemark, 4}, {scMemberName, 6}};
        // Each call to FindInSheet must land on the next of these four cells, in this order.
        for (const QPoint& hit : hits) {
            m_main->FindInSheet(QStringLiteral("钢板"));
            QCOMPARE(QPoint(g.currentCol(), g.currentRow()), hit);
        }
        // After a hit in the remark column the search goes on behind it, to the end.
        MessageBox::clearShownTexts();
        // A fifth search finds nothing further: the current cell stays on the last hit and the end
        // message is shown.
        m_main->FindInSheet(QStringLiteral("钢板"));
        QCOMPARE(QPoint(g.currentCol(), g.currentRow()), hits.last());
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("查找完毕!")});
    }

    void deleteKeyClearsTheSelection()
    {
        TFrmChild* c = newDocument(QStringLiteral("del.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        for (int row : {1, 2}) {
            typeInto(c, scUnitWeight, row, QStringLiteral("2"));
            typeInto(c, scLengthFormula, row, QStringLiteral("2*3"));
        }
        // Unit weight 2 and length formula 2*3 give a total weight of 12 in row 2.
        QCOMPARE(g.text(scTotalWeight, 2), QStringLiteral("12"));
        QWidget* vp = c->view()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, cellCentre(c, scLengthFormula, 1));
        // The shift-click selects the length formula cells of rows 1 and 2.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(c, scLengthFormula, 2));
        QTest::keyClick(c->view(), Qt::Key_Delete);
        // Delete clears the selection without opening the cell editor.
        QVERIFY(!c->view()->isEditing());
        for (int row : {1, 2}) {
            // Clearing the formula also empties the quantity and total weight derived from it,
            // while the unit weight is kept.
            QCOMPARE(g.text(scLengthFormula, row), QString());
            QCOMPARE(g.text(scQuantity, row), QString());
            QCOMPARE(g.text(scTotalWeight, row), QString());
            QCOMPARE(g.text(scUnitWeight, row), QStringLiteral("2"));
        }
        // A single undo restores both formulas and the totals derived from them.
        cmd().undo->trigger();
        for (int row : {1, 2}) {
            QCOMPARE(g.text(scLengthFormula, row), QStringLiteral("2*3"));
            QCOMPARE(g.text(scTotalWeight, row), QStringLiteral("12"));
        }
    }

    void autoCompletion_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("above");   // the text already in the column
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("committed");
        // above is typed into row 1 and typed into row 2's editor; committed is what row 2 must
        // hold after Return. Numbers, sums, signs, points, brackets and full-width digits stay as
        // typed, and a word in the count formula is not completed either, while a word prefix in
        // other columns completes to the word above, as ab to abc.
        QTest::newRow("number in the length formula") << int(scLengthFormula) << "0.25*0.3" << "0.2" << "0.2";
        QTest::newRow("sum in the length formula") << int(scLengthFormula) << "3+4*2" << "3+4" << "3+4";
        QTest::newRow("word in the count formula") << int(scCountFormula) << "n*2" << "n" << "n";
        QTest::newRow("number in the remark") << int(scRemark) << "0.25*0.3" << "0.2" << "0.2";
        QTest::newRow("sign") << int(scRemark) << "-5米" << "-5" << "-5";
        QTest::newRow("point") << int(scRemark) << ".5米" << ".5" << ".5";
        QTest::newRow("bracket") << int(scRemark) << "(a)b" << "(a" << "(a";
        QTest::newRow("full-width digit") << int(scRemark) << "１２号" << "１" << "１";
        QTest::newRow("word") << int(scRemark) << "abc" << "ab" << "abc";
        QTest::newRow("Chinese word") << int(scMemberName) << "钢梁" << "钢" << "钢梁";
    }
    void autoCompletion()
    {
        QFETCH(int, col);
        QFETCH(QString, above);
        QFETCH(QString, typed);
        QFETCH(QString, committed);
        TFrmChild* c = newDocument(QStringLiteral("complete.VKD"));
        QVERIFY(c);
        typeInto(c, col, 1, above);
        GridView* v = c->view();
        v->setCurrentIndex(c->model()->indexOfCell(col, 2));
        // The editor is opened on row 2 of the same column, right below the text to be completed.
        v->edit(v->currentIndex());
        QLineEdit* e = v->cellEditor();
        QVERIFY(e);
        // typeKeys is used because it also delivers full-width and Chinese characters.
        typeKeys(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        // The commit may end editing later, so the check waits for it.
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(c->EGrid().text(col, 2), committed);
    }

    void statusPanelsFollowRowsAndWindows()
    {
        TFrmChild* c = newDocument(QStringLiteral("panels.VKD"));
        QVERIFY(c);
        // last is the index of the final row; with 100 rows it is 99.
        const int last = c->EGrid().rowCount() - 1;
        typeInto(c, scRemark, last - 1, QStringLiteral("5"));
        QWidget* vp = c->view()->viewport();
        // Scrolling first makes the final rows visible, so cellCentre gives points that can be
        // clicked.
        c->view()->scrollTo(c->model()->indexOfCell(scRemark, last));
        QTest::mouseClick(vp, Qt::LeftButton, {}, cellCentre(c, scRemark, last - 1));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(c, scRemark, last));
        // 5 is the only number in the selection, so sum and average are both 5, while the count
        // covers both selected cells.
        QCOMPARE(m_main->statusPanels()->panelText(3), QStringLiteral("求和: 5  平均值: 5  计数: 2"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // The Yes answers the confirmation; both selected rows go, so with 100 rows 98 remain.
        cmd().deleteRow->trigger();
        QCOMPARE(c->EGrid().rowCount(), last - 1);
        // The current cell moves to the new final row, last - 2, in the remark column, and the
        // statistics are cleared.
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:%1  列:%2").arg(last - 2).arg(int(scRemark)));
        QCOMPARE(m_main->statusPanels()->panelText(3), QString());

        closeAllAnswering(QMessageBox::No);
        // Once every window is closed, the row and column panel and the statistics panel are both
        // empty; the wait allows for the close to finish later.
        QTRY_COMPARE(m_main->statusPanels()->panelText(1), QString());
        QCOMPARE(m_main->statusPanels()->panelText(3), QString());
    }

    // 行/列 and the statistics are those of the window that becomes active, not of the last
    // window whose current cell moved.
    void statusPanelsFollowTheActiveWindow()
    {
        TFrmChild* first = newDocument(QStringLiteral("first.VKD"));
        QVERIFY(first);
        // The first window's current cell is row 5 of the member name column, without a selection.
        first->view()->goToCell(scMemberName, 5);
        TFrmChild* second = newDocument(QStringLiteral("second.VKD"));
        QVERIFY(second);
        typeInto(second, scRemark, 8, QStringLiteral("4"));
        QWidget* vp = second->view()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, cellCentre(second, scRemark, 8));
        // The second window selects rows 8 and 9 of the remark column, so it shows row 9 and
        // non-empty statistics.
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cellCentre(second, scRemark, 9));
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:9  列:%1").arg(int(scRemark)));
        QVERIFY(!m_main->statusPanels()->panelText(3).isEmpty());

        QMdiArea* mdi = m_main->mdiArea();
        // Activating the first window must show its own row and column and no statistics.
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        QCOMPARE(m_main->activeChild(), first);
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:5  列:%1").arg(int(scMemberName)));
        QCOMPARE(m_main->statusPanels()->panelText(3), QString());
        // Activating the second window again brings back its row 9.
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
        QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("行:9  列:%1").arg(int(scRemark)));
        closeAllAnswering(QMessageBox::No);
    }
};

QTEST_MAIN(TestShellFaults)
#include "tst_shellfaults.moc"
