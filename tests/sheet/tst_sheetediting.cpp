#include "sheet/SheetEditing.h"
#include "sheet/SheetLayout.h"

#include <QTest>

class TestSheetEditing : public QObject {
    Q_OBJECT

    static void fill(grid::DataGrid& g)
    {
        setupNewSheet(g);
        for (int r = 1; r <= 10; ++r)
            g.setText(scRemark, r, QString::number(r));
    }

private Q_SLOTS:
    void insertAndDeleteRows()
    {
        grid::DataGrid g;
        fill(g);
        g.setCurrentCell(scRemark, 4);
        g.setSelection({{scRemark, 4, scRemark, 4}});
        QCOMPARE(sheetedit::insertRows(g), 1);
        QCOMPARE(g.text(scRemark, 4), QString());
        QCOMPARE(g.text(scRemark, 5), QStringLiteral("4"));
        g.setSelection({{1, 2, 5, 4}});
        QCOMPARE(sheetedit::insertRows(g), 3);
        QCOMPARE(g.text(scRemark, 5), QStringLiteral("2"));
        QCOMPARE(g.rowCount(), 55);

        sheetedit::deleteRows(g);   // the same three rows
        QCOMPARE(g.text(scRemark, 2), QStringLiteral("2"));
        QCOMPARE(g.rowCount(), 52);
        // The title row is never deleted.
        g.setSelection({{1, 0, 5, 1}});
        sheetedit::deleteRows(g);
        QCOMPARE(g.text(scLengthFormula, 0), QStringLiteral("长度m(面积m2)计算公式"));
        QCOMPARE(g.text(scRemark, 1), QStringLiteral("2"));
    }

    void clearFollowsFormulaRules_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("result");
        QTest::newRow("length formula") << int(scLengthFormula) << int(scQuantity);
        QTest::newRow("count formula") << int(scCountFormula) << int(scCountValue);
    }
    void clearFollowsFormulaRules()
    {
        QFETCH(int, col);
        QFETCH(int, result);
        grid::DataGrid g;
        setupNewSheet(g);
        g.beginUpdate();
        for (int r = 4; r <= 9; ++r) {
            g.setText(col, r, QStringLiteral("2"));
            g.setText(result, r, QStringLiteral("2"));
            g.setText(scTotalWeight, r, QStringLiteral("4"));
            g.setCellColor(scTotalWeight, r, 0x0000FFFF);
        }
        g.endUpdate();
        g.setCurrentCell(col, 5);
        g.setSelection({{col, 5, col, 8}});
        sheetedit::clearSelection(g);
        for (int r = 5; r <= 8; ++r) {
            QCOMPARE(g.text(col, r), QString());
            QCOMPARE(g.text(result, r), QString());
            QCOMPARE(g.text(scTotalWeight, r), QString());
            QCOMPARE(g.cellColor(scTotalWeight, r), grid::clWindow);
        }
        QCOMPARE(g.text(scTotalWeight, 4), QStringLiteral("4"));
        QCOMPARE(g.text(scTotalWeight, 9), QStringLiteral("4"));
    }

    void find()
    {
        grid::DataGrid g;
        setupNewSheet(g);
        g.setText(scMemberName, 3, QStringLiteral("钢梁"));
        g.setText(scRemark, 3, QStringLiteral("钢"));
        g.setText(scCountValue, 5, QStringLiteral("钢"));   // hidden column: never found
        g.setText(scID, 6, QStringLiteral("钢"));
        g.setCurrentCell(1, 1);
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral(" 钢 ")));
        QCOMPARE(g.currentCol(), int(scMemberName));
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral("钢")));
        QCOMPARE(g.currentCol(), int(scRemark));
        QVERIFY(!sheetedit::findInSheet(g, QStringLiteral("钢"), true));   // behind the hit, no wrap-around
        // Put there by the user, the remark column searches its row from the start.
        g.setCurrentCell(scRemark, 3);
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral("钢")));
        QCOMPARE(QPoint(g.currentCol(), g.currentRow()), QPoint(scMemberName, 3));
        QVERIFY(!sheetedit::findInSheet(g, QStringLiteral("   ")));
        // From the last row the search starts again at row 1.
        g.setCurrentCell(scRemark, g.rowCount() - 1);
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral("钢梁")));
        QCOMPARE(g.currentRow(), 3);
    }

    void statistics_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed") << QStringList{"2", "3", "字", ""} << QStringLiteral("求和: 5  平均值: 2.5  计数: 4");
        QTest::newRow("negative only") << QStringList{"-2", "-3"} << QStringLiteral("计数: 2");
        QTest::newRow("-888 is no number") << QStringList{"-888", "1"} << QStringLiteral("求和: 1  平均值: 1  计数: 2");
        QTest::newRow("thirds") << QStringList{"1", "1", "0.3335"} << QStringLiteral("求和: 2.334  平均值: 0.778  计数: 3");
    }
    void statistics()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        grid::DataGrid g;
        setupNewSheet(g);
        for (int i = 0; i < texts.size(); ++i)
            g.setText(scRemark, 1 + i, texts[i]);
        g.setSelection({{scRemark, 1, scRemark, int(texts.size())}});
        QCOMPARE(sheetedit::selectionStatistics(g), expected);
    }

    void tsvRoundTrip()
    {
        const std::vector<QStringList> rows = {{"a", "b\tc", "\"q\""}, {"多行\n文字", "", "x"}};
        QCOMPARE(sheetedit::fromTsv(sheetedit::toTsv(rows)), rows);
        // What spreadsheets put on the clipboard: LF or CR LF, a last line break or none.
        const std::vector<QStringList> two = {{"1", "2"}, {"3", ""}};
        QCOMPARE(sheetedit::fromTsv(QStringLiteral("1\t2\n3\t\n")), two);
        QCOMPARE(sheetedit::fromTsv(QStringLiteral("1\t2\r\n3\t")), two);
    }

    void memberDirectory()
    {
        grid::DataGrid g;
        setupNewSheet(g);
        g.setText(scMemberName, 2, QStringLiteral("GJ-1"));
        g.setText(scPartNo, 2, QStringLiteral("*"));
        g.setText(scMemberName, 4, QStringLiteral("合计"));
        g.setText(scPartNo, 4, QStringLiteral("**"));
        g.setText(scMemberName, 5, QStringLiteral("不是"));
        g.setText(scPartNo, 5, QStringLiteral("* "));
        g.setText(scPartNo, 6, QStringLiteral("*"));   // no name: not listed
        QCOMPARE(sheetedit::memberDirectory(g), QStringList({"GJ-1", "合计"}));
        QCOMPARE(sheetedit::memberDirectoryRow(g, QStringLiteral("合计")), 4);
    }
};

QTEST_GUILESS_MAIN(TestSheetEditing)
#include "tst_sheetediting.moc"
