/*
 * Checks grid::DataGrid through its public calls: when cellValueChanged is raised, how inserting
 * and deleting rows and columns moves contents, how equal colours share one style, and that rows
 * and columns past the last one touched are not stored. Each test builds its own grid with
 * reset(cols, rows). Calls that take a cell name the column first.
 */
#include "platform/grid/DataGrid.h"

#include <QSignalSpy>
#include <QTest>

using grid::DataGrid;

class TestDataGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueChangedRule();
    void noEventForChangesMadeByTheHandler();
    void rowsAndColumns();
    void colorsShareStyles();
    void emptyRowsAreNotStored();
};

// The sheet's recalculation relies on exactly when the event is raised.
void TestDataGrid::valueChangedRule()
{
    DataGrid g;
    g.reset(5, 5);
    QSignalSpy spy(&g, &DataGrid::cellValueChanged);

    g.setText(2, 3, QStringLiteral("a"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst(), (QList<QVariant>{2, 3}));

    g.setText(0, 3, QStringLiteral("fixed column"));
    g.setText(2, 0, QStringLiteral("title"));
    QCOMPARE(spy.size(), 0);

    // Updates nest. The second write comes after the inner endUpdate, yet it is still silent. The
    // outer endUpdate emits nothing for what changed meanwhile, though both writes land.
    g.beginUpdate();
    g.beginUpdate();
    g.setText(1, 1, QStringLiteral("inside"));
    g.endUpdate();
    g.setText(1, 1, QStringLiteral("still inside"));
    g.endUpdate();
    QCOMPARE(spy.size(), 0);
    QCOMPARE(g.text(1, 1), QStringLiteral("still inside"));

    // Column 9, row 9 lies outside the 5 × 5 grid, so the write is dropped and no event is raised.
    g.setText(9, 9, QStringLiteral("outside"));
    QCOMPARE(spy.size(), 0);
    QCOMPARE(g.text(9, 9), QString());
}

void TestDataGrid::noEventForChangesMadeByTheHandler()
{
    DataGrid g;
    g.reset(5, 5);
    int calls = 0;
    // The handler's own setText raises no second event, so calls stays at 1 instead of recursing
    // along the row.
    QObject::connect(&g, &DataGrid::cellValueChanged, [&](int col, int row) {
        ++calls;
        g.setText(col + 1, row, QStringLiteral("derived"));
    });
    g.setText(1, 1, QStringLiteral("x"));
    QCOMPARE(calls, 1);
    QCOMPARE(g.text(2, 1), QStringLiteral("derived"));
    // After the handler returned, events flow again.
    g.setText(1, 2, QStringLiteral("y"));
    QCOMPARE(calls, 2);
}

void TestDataGrid::rowsAndColumns()
{
    DataGrid g;
    g.reset(3, 4);
    g.setText(1, 1, QStringLiteral("r1"));
    g.setText(1, 2, QStringLiteral("r2"));
    g.setText(2, 2, QStringLiteral("r2c2"));
    // Rows 2 and 3 are new and empty, and old row 2 moves to row 4. deleteRows(1, 3) then drops
    // rows 1–3, which brings it back to row 1.
    g.insertRows(2, 2);
    QCOMPARE(g.rowCount(), 6);
    QCOMPARE(g.text(1, 4), QStringLiteral("r2"));
    QCOMPARE(g.text(1, 2), QString());
    g.deleteRows(1, 3);
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(g.text(1, 1), QStringLiteral("r2"));
    g.insertCols(1, 1);
    QCOMPARE(g.colCount(), 4);
    QCOMPARE(g.text(3, 1), QStringLiteral("r2c2"));
    g.deleteCols(0, 2);
    QCOMPARE(g.text(1, 1), QStringLiteral("r2c2"));
    // Out-of-range requests are ignored, never a crash.
    g.deleteRows(10, 5);
    g.deleteRows(-1, 1);
    g.deleteCols(7, 1);
    QCOMPARE(g.rowCount(), 3);
}

void TestDataGrid::colorsShareStyles()
{
    DataGrid g;
    g.reset(3, 100);
    // Rows 1–99 of column 1 all get one colour, yet only two styles exist: the one they share and
    // style 0, which a cell set back to clWindow uses.
    for (int r = 1; r < 100; ++r)
        g.setCellColor(1, r, 0x0000FFFF);
    QCOMPARE(g.styles().size(), size_t(2));
    QCOMPARE(g.cellColor(1, 50), grid::Color(0x0000FFFF));
    g.setCellColor(1, 50, grid::clWindow);
    QCOMPARE(g.cellStyle(1, 50), quint32(0));
    QCOMPARE(g.cellColor(2, 50), grid::clWindow);
}

// A sheet of a million rows costs nothing until its rows are used; inserting and deleting
// rows on either side of the last stored one keeps every row where it belongs.
void TestDataGrid::emptyRowsAreNotStored()
{
    DataGrid g;
    g.reset(3, 1000000);
    QCOMPARE(g.rowCount(), 1000000);
    QCOMPARE(g.storedRowCount(), 0);
    QCOMPARE(g.rowHeight(999999), g.defaultRowHeight());
    QCOMPARE(g.text(1, 999999), QString());
    g.setText(1, 999999, QString());   // nothing to store
    QCOMPARE(g.storedRowCount(), 0);
    g.setText(1, 10, QStringLiteral("十"));
    // Storing row 10 stores rows 0–10, hence 11.
    QCOMPARE(g.storedRowCount(), 11);
    g.insertRows(500000, 2);   // among the empty rows
    QCOMPARE(g.rowCount(), 1000002);
    QCOMPARE(g.storedRowCount(), 11);
    g.insertRows(5, 1);
    QCOMPARE(g.text(1, 11), QStringLiteral("十"));
    g.setRowHeight(700000, 40);
    QCOMPARE(g.rowHeight(700000), 40);
    // Rows 8 to 699997 go, so 1000003 - 699990 = 300013 rows remain. Row 700000 becomes row 10 and
    // keeps its height, and the 700001 stored rows shrink to 11.
    g.deleteRows(8, 699990);   // from the stored rows into the empty ones
    QCOMPARE(g.rowCount(), 300013);
    QCOMPARE(g.rowHeight(10), 40);
    QCOMPARE(g.text(1, 8), QString());
    QCOMPARE(g.storedRowCount(), 11);
    // Shrinking drops the stored rows past the new count, so row 10 comes back at the default
    // height rather than 40.
    g.setRowCount(5);
    QCOMPARE(g.storedRowCount(), 5);
    g.setRowCount(20);
    QCOMPARE(g.rowHeight(10), g.defaultRowHeight());

    // Columns alike; they keep the default width they were added with.
    g.reset(16384, 5);
    QCOMPARE(g.storedColCount(), 0);
    g.setColWidth(100, 50);
    QCOMPARE(g.storedColCount(), 101);
    QCOMPARE(g.colWidth(100), 50);
    QCOMPARE(g.colWidth(5000), 73);
    g.setDefaultColWidth(90);
    // The new columns 16384 and 16385 take the new default of 90. Column 5000, never stored, keeps
    // 73.
    g.setColCount(16386);
    QCOMPARE(g.colWidth(5000), 73);
    QCOMPARE(g.colWidth(16385), 90);
    g.insertCols(50, 2);
    QCOMPARE(g.colWidth(102), 50);
    QCOMPARE(g.colWidth(50), 90);
    // 16388 - 16000 = 388 columns remain. Column 102 is now the former column 16102, one of the
    // original columns, so its width is 73.
    g.deleteCols(100, 16000);
    QCOMPARE(g.colCount(), 388);
    QCOMPARE(g.colWidth(102), 73);
}

QTEST_GUILESS_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
