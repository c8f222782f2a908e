#include "support/widgets/MainWindowFixture.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

// With a sheet open every command a user can reach is real: a disabled action needs a reason
// the user can see (nothing to redo yet, ...). A command left off for want of its window
// fails here.
class TestAllCommands : public QObject, protected MainWindowFixture {
    Q_OBJECT

    static void collect(QMenu* menu, QList<QAction*>& out)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu(), out);
            else
                out << a;
        }
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void noCommandIsOffWithoutReason()
    {
        TFrmChild* c = newDocument(QStringLiteral("walk.VKD"));
        QVERIFY(c);
        typeInto(c, 2, 1, QStringLiteral("钢柱"));

        QList<QAction*> actions;
        for (QAction* top : m_main->menuBar()->actions())
            if (top->menu())
                collect(top->menu(), actions);
        for (QToolBar* bar : m_main->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && !a->menu() && !qobject_cast<QWidgetAction*>(a))
                    actions << a;
        collect(cmd().gridPopup, actions);

        // Off for a reason the user sees: nothing has been undone yet.
        const QList<QAction*> offWithReason{cmd().redo};
        QStringList offWithoutReason;
        for (QAction* a : actions) {
            // Menus rebuild some lists when shown (recent files, window list); those entries are
            // enabled by construction.
            if (!a->isEnabled() && !offWithReason.contains(a))
                offWithoutReason << a->text();
        }
        offWithoutReason.removeDuplicates();
        QVERIFY2(offWithoutReason.isEmpty(), qPrintable(offWithoutReason.join(QStringLiteral(", "))));
        QVERIFY(cmd().undo->isEnabled());
    }
};

QTEST_MAIN(TestAllCommands)
#include "tst_allcommands.moc"
