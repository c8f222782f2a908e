/*
 * These tests check the text input dialog in two ways. They look at the window class directly for
 * its layout and its first selection, and they call InputTextDialog, which runs the window modally
 * and writes an accepted answer back into the caller's string. That call blocks inside the
 * dialog's own event loop, so whenShown queues the answer beforehand, and it runs once that loop
 * is turning. An accepted text comes back with each line ended by CRLF. A refused one leaves the
 * string as it was. setNextInputText gives the next call its answer in advance.
 */
#include "platform/widgets/InputTextDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <functional>

// Drives the real modal dialog: the answer is given from inside its own event loop.
class TestInputTextDialog : public QObject {
    Q_OBJECT

    static void whenShown(const std::function<void(InputTextDialogWindow*)>& answer)
    {
        // A zero-delay timer fires only when an event loop runs, and here that loop is the modal
        // one started by InputTextDialog. QVERIFY inside the lambda only leaves the lambda.
        QTimer::singleShot(0, qApp, [answer] {
            auto* dlg = qobject_cast<InputTextDialogWindow*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            answer(dlg);
        });
    }

    static QPushButton* button(InputTextDialogWindow* dlg, const QString& text)
    {
        // Buttons are matched on their full text, & mnemonic included. The result is null when no
        // button matches.
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void layoutAndStart()
    {
        InputTextDialogWindow dlg(QStringLiteral("更改列标题"), QStringLiteral("请输入新的列标题："), QStringLiteral("备注"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("更改列标题"));
        QCOMPARE(dlg.font().family(), QStringLiteral("宋体"));
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QStringLiteral("请输入新的列标题："));
        QVERIFY(labels.first()->wordWrap());
        // The whole text is selected, so typing replaces it.
        QCOMPARE(dlg.textEdit()->textCursor().selectedText(), QStringLiteral("备注"));
        // The layout from top to bottom is the label, a 5 pixel gap, the 160 pixel edit, a 10
        // pixel gap, the OK and Cancel row, and a 10 pixel bottom margin.
        QCOMPARE(dlg.textEdit()->height(), 160);
        QCOMPARE(dlg.textEdit()->geometry().top(), labels.first()->geometry().bottom() + 1 + 5);
        QPushButton* ok = button(&dlg, QStringLiteral("确定(&O)"));
        QPushButton* cancel = button(&dlg, QStringLiteral("取消(&C)"));
        QVERIFY(ok && cancel);
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->geometry().top(), dlg.textEdit()->geometry().bottom() + 1 + 10);
        QCOMPARE(cancel->geometry().top(), ok->geometry().top());
        QVERIFY(ok->geometry().right() < cancel->geometry().left());
        QCOMPARE(dlg.height(), ok->geometry().bottom() + 1 + 10);
        QVERIFY(dlg.width() > dlg.textEdit()->geometry().right());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("how");   // 0 OK button, 1 Cancel button, 2 Escape
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        // Each line gets CRLF: "长度" becomes "长度\r\n". A final "\n" adds no empty line, and an
        // emptied text stays empty.
        QTest::newRow("one line") << "长度" << 0 << true << "长度\r\n";
        QTest::newRow("two lines") << "总重量\n(Kg)" << 0 << true << "总重量\r\n(Kg)\r\n";
        QTest::newRow("final line break") << "甲\n" << 0 << true << "甲\r\n";
        QTest::newRow("emptied") << "" << 0 << true << "";
        QTest::newRow("cancel") << "不要" << 1 << false << "原文";
        QTest::newRow("escape") << "不要" << 2 << false << "原文";
    }

    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(int, how);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        whenShown([=](InputTextDialogWindow* dlg) {
            dlg->textEdit()->setPlainText(typed);
            // Escape refuses the dialog just as Cancel does, so text keeps "原文".
            if (how == 2)
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                button(dlg, how == 0 ? QStringLiteral("确定(&O)") : QStringLiteral("取消(&C)"))->click();
        });
        QString text = QStringLiteral("原文");
        QCOMPARE(InputTextDialog(QStringLiteral("标题"), QStringLiteral("提示"), text), accepted);
        QCOMPARE(text, result);
    }

    void testSeamAnswers()
    {
        QString text = QStringLiteral("原文");
        // The set answer is used by the next call, and it comes back converted to CRLF like a
        // typed one.
        setNextInputText(QStringLiteral("新\n标题"), true);
        QVERIFY(InputTextDialog(QStringLiteral("标题"), QStringLiteral("提示"), text));
        QCOMPARE(text, QStringLiteral("新\r\n标题\r\n"));
        // A refused answer set in advance also leaves the text untouched.
        setNextInputText(QStringLiteral("不要"), false);
        QVERIFY(!InputTextDialog(QStringLiteral("标题"), QStringLiteral("提示"), text));
        QCOMPARE(text, QStringLiteral("新\r\n标题\r\n"));
    }
};

QTEST_MAIN(TestInputTextDialog)
#include "tst_inputtextdialog.moc"
