#include "support/widgets/MainWindowFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/widgets/InputTextDialog.h"
#include "sheet/ResourceLibrary.h"
#include "sheet/widgets/CataloguePanel.h"
#include "shell/widgets/TFrmDekData.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The tree as the file would have it, TABs shown as ">".
QString shown(const QTreeWidget* tree)
{
    QString out;
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        for (int i = 0; i < item->childCount(); ++i) {
            out += QString(depth, u'>') + item->child(i)->text(0) + u'\n';
            walk(item->child(i), depth + 1);
        }
    };
    walk(tree->invisibleRootItem(), 0);
    return out;
}

QTreeWidgetItem* entry(QTreeWidget* tree, const QString& text)
{
    return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

const QByteArray kLibrary = textcodec::toGbk(QStringLiteral("构件名称\r\n\t钢柱\r\n\t钢梁\r\n零件名称\r\n\t翼缘板\r\n\t腹板\r\n备注\r\n"));

} // namespace

// 录入窗资源维护: the commands on the tree, dragging, and the file every close writes.
class TestFrmDekData : public QObject, protected MainWindowFixture {
    Q_OBJECT

    QString m_path;

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        // The program folder may not be there yet on a fresh build.
        QVERIFY(QDir().mkpath(programFolder()));
        m_path = ResourceLibrary::defaultPath();
        writeAll(m_path, kLibrary);
        openMainWindow();
    }
    void cleanup()
    {
        closeMainWindow();
        QFile::remove(m_path);
    }

    void commandsChangeTheTreeAndCloseWritesIt()
    {
        TFrmDekData w(m_main.get());
        QVERIFY(w.loaded());
        QCOMPARE(w.windowTitle(), QStringLiteral("录入窗资源维护"));
        QTreeWidget* tree = w.TreeViewItem();
        QStringList menu;
        for (QAction* a : w.popupMenu()->actions())
            menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(menu.join(u' '), QStringLiteral("新增项目(&A) 新增文件夹(&I) | 重命名(&R) 删除(&D) | 上移(&U) 下移(&W) | 保存(&S)"));

        // A new item under the chosen folder, typed with blanks and a line break around it.
        tree->setCurrentItem(entry(tree, QStringLiteral("构件名称")));
        setNextInputText(QStringLiteral("  支撑  \n"), true);
        w.AddItemClick();
        QVERIFY(entry(tree, QStringLiteral("构件名称"))->isExpanded());
        // Beside a chosen entry below the top level: under the same folder.
        tree->setCurrentItem(entry(tree, QStringLiteral("腹板")));
        setNextInputText(QStringLiteral("加劲肋"), true);
        w.AddItemClick();
        // Nothing chosen: at the top level; a folder always there.
        tree->clearSelection();
        setNextInputText(QStringLiteral("节点"), true);
        w.AddItemClick();
        tree->setCurrentItem(entry(tree, QStringLiteral("钢柱")));
        setNextInputText(QStringLiteral("常用备注"), true);
        w.AddFolderClick();
        // Cancelled or blank input changes nothing.
        setNextInputText(QStringLiteral("x"), false);
        w.AddFolderClick();
        setNextInputText(QStringLiteral(" \t "), true);
        w.AddItemClick();
        QCOMPARE(shown(tree), QStringLiteral("构件名称\n>钢柱\n>钢梁\n>支撑\n零件名称\n>翼缘板\n>腹板\n>加劲肋\n备注\n节点\n常用备注\n"));

        tree->setCurrentItem(entry(tree, QStringLiteral("钢梁")));
        setNextInputText(QStringLiteral("钢梁\r\n上弦"), true);
        w.RenameClick();
        QCOMPARE(entry(tree, QStringLiteral("钢梁 上弦"))->parent(), entry(tree, QStringLiteral("构件名称")));

        // Deleting asks; No keeps it, Yes takes the folder with its items.
        tree->setCurrentItem(entry(tree, QStringLiteral("零件名称")));
        MessageBox::setNextAnswer(QMessageBox::No);
        w.DeleteClick();
        QVERIFY(entry(tree, QStringLiteral("零件名称")));
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("你真的要删除当前选择的项目吗?"));
        QCOMPARE(MessageBox::shown().last().icon, QMessageBox::Information);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.DeleteClick();
        QVERIFY(!entry(tree, QStringLiteral("零件名称")));
        QVERIFY(!entry(tree, QStringLiteral("腹板")));

        // Up and down among the siblings, and no further than the ends.
        tree->setCurrentItem(entry(tree, QStringLiteral("支撑")));
        w.MoveUpClick();
        w.MoveUpClick();
        QVERIFY(!w.actMoveUp()->isEnabled());
        w.MoveUpClick();
        tree->setCurrentItem(entry(tree, QStringLiteral("节点")));
        w.MoveDownClick();
        QVERIFY(!w.actMoveDown()->isEnabled());
        QCOMPARE(w.selectedNode(), entry(tree, QStringLiteral("节点")));
        QCOMPARE(shown(tree), QStringLiteral("构件名称\n>支撑\n>钢柱\n>钢梁 上弦\n备注\n常用备注\n节点\n"));

        // The window's close box writes the file.
        QVERIFY(w.isModified());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(readAll(m_path),
                 textcodec::toGbk(QStringLiteral("构件名称\r\n\t支撑\r\n\t钢柱\r\n\t钢梁 上弦\r\n备注\r\n常用备注\r\n节点\r\n")));
    }

    void draggingFollowsTheDropRule()
    {
        TFrmDekData w(m_main.get());
        QTreeWidget* tree = w.TreeViewItem();
        QTreeWidgetItem* parts = entry(tree, QStringLiteral("零件名称"));
        QVERIFY(!w.canDrop(parts, parts));
        QVERIFY(!w.canDrop(parts, entry(tree, QStringLiteral("腹板"))));
        QVERIFY(!w.canDrop(parts, nullptr));

        // An item dropped on a top-level entry: last on the top level.
        w.dropOnto(entry(tree, QStringLiteral("钢梁")), entry(tree, QStringLiteral("零件名称")));
        QCOMPARE(shown(tree), QStringLiteral("构件名称\n>钢柱\n零件名称\n>翼缘板\n>腹板\n备注\n钢梁\n"));
        // An item dropped on an item of its own folder: last in that folder.
        w.dropOnto(entry(tree, QStringLiteral("翼缘板")), entry(tree, QStringLiteral("腹板")));
        QCOMPARE(shown(tree), QStringLiteral("构件名称\n>钢柱\n零件名称\n>腹板\n>翼缘板\n备注\n钢梁\n"));

        // A top-level folder dropped on an item of another folder, as the mouse does it:
        // it goes below that item, a third level.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        tree->expandAll();
        tree->setCurrentItem(parts);
        std::unique_ptr<QMimeData> data(w.dragData());
        const QPoint on = tree->visualItemRect(entry(tree, QStringLiteral("钢柱"))).center();
        QDragEnterEvent enter(on, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent overItself(tree->visualItemRect(entry(tree, QStringLiteral("腹板"))).center(), Qt::MoveAction,
                                  data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &overItself);
        QVERIFY(!overItself.isAccepted());
        QDropEvent drop(on, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(shown(tree), QStringLiteral("构件名称\n>钢柱\n>>零件名称\n>>>腹板\n>>>翼缘板\n备注\n钢梁\n"));

        QVERIFY(w.saveTree());
        ResourceLibrary lib;
        QVERIFY(lib.load(m_path));
        QCOMPARE(lib.nodes()[0].children[0].children[0].children[1].text, QStringLiteral("翼缘板"));
    }

    void unchangedCloseLeavesTheFileAsItWas()
    {
        // Edited by hand: LF line ends and blanks for levels, read leniently and not rewritten.
        const QByteArray hand = textcodec::toGbk(QStringLiteral("构件名称\n 钢柱\n\t钢梁\n备注"));
        writeAll(m_path, hand);
        TFrmDekData w(m_main.get());
        QCOMPARE(shown(w.TreeViewItem()), QStringLiteral("构件名称\n>钢柱\n>钢梁\n备注\n"));
        w.actSave()->trigger();
        QCOMPARE(readAll(m_path), hand);
    }

    void unreadableFileOpensNoWindow()
    {
        const QByteArray bad = textcodec::toGbk(QStringLiteral("钢柱\r\n    钢梁\r\n"));
        writeAll(m_path, bad);
        cmd().resourceLibrary->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("（4 级，上一项是 0 级）：“钢梁”")));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(readAll(m_path), bad);
    }

    void failedWriteKeepsTheWindowUnlessTheUserLeaves()
    {
        TFrmDekData w(m_main.get());
        w.TreeViewItem()->setCurrentItem(entry(w.TreeViewItem(), QStringLiteral("钢柱")));
        setNextInputText(QStringLiteral("钢柱😀"), true);
        w.RenameClick();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageBox::setNextAnswer(QMessageBox::No);
        QTest::mouseClick(w.BtnClose(), Qt::LeftButton);
        QVERIFY(w.isVisible());
        QVERIFY(MessageBox::shownTexts().last().contains(QStringLiteral("“钢柱😀”中有不能保存为 GBK 编码的字符")));
        QCOMPARE(readAll(m_path), kLibrary);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(readAll(m_path), kLibrary);
    }

    // From the Data menu, and what it saves is what the next sheet window shows.
    void menuCommandAndTheNextSheet()
    {
        QVERIFY(cmd().resourceLibrary->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<TFrmDekData*>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->TreeViewItem()->clearSelection();
            setNextInputText(QStringLiteral("吊车梁"), true);
            w->AddFolderClick();
            QTest::mouseClick(w->BtnClose(), Qt::LeftButton);
            ran = true;
        });
        cmd().resourceLibrary->trigger();
        QVERIFY(ran);
        TFrmChild* c = newDocument(QStringLiteral("next.VKD"));
        QVERIFY(c);
        QTreeWidget* panel = c->cataloguePanel()->TreeViewSource();
        QCOMPARE(panel->topLevelItemCount(), 4);
        QCOMPARE(panel->topLevelItem(3)->text(0), QStringLiteral("吊车梁"));
    }
};

QTEST_MAIN(TestFrmDekData)
#include "tst_frmdekdata.moc"
