#include "support/widgets/MainWindowFixture.h"

#include "shell/widgets/MainCommands.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The standard bar is a row of pictures with their captions under them, not a row of words,
// and its tool tips tell the shortcut.
class TestToolbarIcons : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void everyButtonHasAPictureAndItsCaption()
    {
        QToolBar* bar = cmd().standardBar;
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        int buttons = 0;
        for (QAction* a : bar->actions()) {
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (a->isSeparator() || !b)
                continue;
            ++buttons;
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            // The bundled picture is there whatever the desktop's theme.
            QVERIFY2(!a->icon().pixmap(22, 22).isNull(), qPrintable(a->objectName()));
            QVERIFY2(!b->text().isEmpty() && !b->text().contains(u'&'), qPrintable(a->objectName()));
            // Menus stay text only.
            QVERIFY(!a->isIconVisibleInMenu());
        }
        QVERIFY(buttons >= 17);
    }

    void toolTipsNameTheShortcut_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("tip");
        QTest::newRow("new") << "newFile" << QStringLiteral("新建（Ctrl+N）");
        QTest::newRow("refresh") << "refresh" << QStringLiteral("刷新（F9）");
        QTest::newRow("delete row") << "deleteRow" << QStringLiteral("删除行（Ctrl+D）");
        QTest::newRow("no shortcut") << "steelTotal" << QStringLiteral("钢材汇总表");
    }

    void toolTipsNameTheShortcut()
    {
        QFETCH(QString, command);
        QFETCH(QString, tip);
        QCOMPARE(cmd().command(command)->toolTip(), tip);
    }
};

QTEST_MAIN(TestToolbarIcons)
#include "tst_toolbaricons.moc"
