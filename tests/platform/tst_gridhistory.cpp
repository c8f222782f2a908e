/*
 * Checks grid::GridHistory, which records changes to the DataGrid it is built on. A
 * beginAction/endAction pair makes one undo step, and that step includes the writes a
 * cellValueChanged handler makes in reply. A change outside any action is a step of its own. The
 * number of steps kept is capped, a new change empties redo, and a column-count change empties
 * undo.
 */
#include "platform/grid/GridHistory.h"

#include <QTest>

class TestGridHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneActionIsOneStep()
    {
        grid::DataGrid g;
        g.reset(5, 10);
        grid::GridHistory h(g);
        // A handler writing more cells in reply to the user's change, as the recalculation does.
        QObject::connect(&g, &grid::DataGrid::cellValueChanged, &g, [&g](int col, int row) {
            if (col == 1)
                g.setText(2, row, g.text(1, row) + QStringLiteral("!"));
        });
        h.beginAction();
        g.setText(1, 3, QStringLiteral("a"));
        h.endAction();
        QCOMPARE(g.text(2, 3), QStringLiteral("a!"));
        QCOMPARE(h.undoCount(), 1);
        h.undo();
        QCOMPARE(g.text(1, 3), QString());
        QCOMPARE(g.text(2, 3), QString());   // restored, not recomputed
        h.redo();
        QCOMPARE(g.text(1, 3), QStringLiteral("a"));
        QCOMPARE(g.text(2, 3), QStringLiteral("a!"));
        QVERIFY(!h.canRedo());
    }

    void rowsStylesAndNewActionsClearRedo()
    {
        grid::DataGrid g;
        g.reset(5, 10);
        g.setText(1, 4, QStringLiteral("four"));
        grid::GridHistory h(g);
        h.beginAction();
        g.setCellColor(1, 4, 0x00123456);
        g.deleteRows(2, 3);
        g.insertRows(1, 1);
        h.endAction();
        // 10 rows, less 3 deleted, plus 1 inserted, gives 8.
        QCOMPARE(g.rowCount(), 8);
        h.undo();
        QCOMPARE(g.rowCount(), 10);
        QCOMPARE(g.text(1, 4), QStringLiteral("four"));
        QCOMPARE(g.cellColor(1, 4), grid::clWindow);
        h.redo();
        QCOMPARE(g.rowCount(), 8);
        h.undo();
        g.setText(1, 1, QStringLiteral("new"));
        QVERIFY(!h.canRedo());
    }

    void keepsTheLastHundredSteps()
    {
        grid::DataGrid g;
        g.reset(3, 3);
        grid::GridHistory h(g, 100);
        // Each write, made outside any action, is one step. Of the 130 steps, the cap of 100 keeps
        // those of writes 30–129, so undoing them all leaves the value written at i = 29.
        for (int i = 0; i < 130; ++i)
            g.setText(1, 1, QString::number(i));
        QCOMPARE(h.undoCount(), 100);
        while (h.canUndo())
            h.undo();
        QCOMPARE(g.text(1, 1), QStringLiteral("29"));
    }

    void structureChangeEndsTheHistory()
    {
        grid::DataGrid g;
        g.reset(3, 3);
        grid::GridHistory h(g);
        g.setText(1, 1, QStringLiteral("x"));
        g.setColCount(4);
        QVERIFY(!h.canUndo());
    }
};

QTEST_GUILESS_MAIN(TestGridHistory)
#include "tst_gridhistory.moc"
