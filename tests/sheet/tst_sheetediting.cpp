/*
 * Drives the sheet editing helpers against grids made by setupNewSheet or a SheetFixture: row
 * insertion and deletion, clearing and its formula rules, search, selection statistics,
 * tab-separated clipboard text and the member directory. Most tests set cells directly with
 * setText, call one helper, then compare texts, colours, row counts or the current cell. The
 * clearing test types the same random sheet into two fixtures. It clears a block in one with
 * clearSelection and empties the same cells one by one in the other, then compares every row of
 * the two grids.
 */
#include "SheetFixture.h"

#include "sheet/SheetEditing.h"
#include "sheet/SheetLayout.h"

#include <QRandomGenerator>
#include <QTest>

class TestSheetEditing : public QObject {
    Q_OBJECT

    static void fill(grid::DataGrid& g)
    {
        // Numbers rows 1 to 10 in the remark column with their own row numbers, so after rows move
        // a cell's text shows which row it came from.
        setupNewSheet(g);
        for (int r = 1; r <= 10; ++r)
            g.setText(scRemark, r, QString::number(r));
    }

private Q_SLOTS:
    void insertAndDeleteRows()
    {
        SheetFixture s;
        grid::DataGrid& g = s.g;
        fill(g);
        // A one-cell selection inserts one row at row 4, so the old rows 4 to 10 each move down by
        // one.
        g.setCurrentCell(scRemark, 4);
        g.setSelection({{scRemark, 4, scRemark, 4}});
        QCOMPARE(sheetedit::insertRows(g), 1);
        QCOMPARE(g.text(scRemark, 4), QString());
        QCOMPARE(g.text(scRemark, 5), QStringLiteral("4"));
        // Rows 2 to 4 are three rows, so three are inserted above row 2 and the text 2 lands on
        // row 5. With the first insert the sheet has grown by four rows, from 51 to 55.
        g.setSelection({{1, 2, 5, 4}});
        QCOMPARE(sheetedit::insertRows(g), 3);
        QCOMPARE(g.text(scRemark, 5), QStringLiteral("2"));
        QCOMPARE(g.rowCount(), 55);

        // The selection still covers rows 2 to 4, so the three empty rows just inserted go and the
        // text 2 returns to row 2.
        sheetedit::deleteRows(g, s.calc);   // the same three rows
        QCOMPARE(g.text(scRemark, 2), QStringLiteral("2"));
        QCOMPARE(g.rowCount(), 52);
        // The title row is never deleted.
        g.setSelection({{1, 0, 5, 1}});
        // Rows 0 and 1 are selected but only row 1 is removed: the text 2 moves up into row 1 and
        // row 0 keeps its heading text.
        sheetedit::deleteRows(g, s.calc);
        QCOMPARE(g.text(scLengthFormula, 0), QStringLiteral("长度m(面积m2)计算公式"));
        QCOMPARE(g.text(scRemark, 1), QStringLiteral("2"));
    }

    void clearFollowsFormulaRules_data()
    {
        // Each data row pairs a formula column with the column its computed result is written to.
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("result");
        QTest::newRow("length formula") << int(scLengthFormula) << int(scQuantity);
        QTest::newRow("count formula") << int(scCountFormula) << int(scCountValue);
    }
    void clearFollowsFormulaRules()
    {
        QFETCH(int, col);
        QFETCH(int, result);
        SheetFixture s;
        grid::DataGrid& g = s.g;
        // The setup is batched in one beginUpdate/endUpdate pair: each of rows 4 to 9 gets formula
        // 2, result 2, total weight 4 and a coloured total-weight cell.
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
        // Clearing rows 5 to 8 of the formula column also empties the result and total weight of
        // those rows and resets their colour to clWindow. The neighbouring rows 4 and 9 keep their
        // values.
        sheetedit::clearSelection(g, s.calc);
        for (int r = 5; r <= 8; ++r) {
            QCOMPARE(g.text(col, r), QString());
            QCOMPARE(g.text(result, r), QString());
            QCOMPARE(g.text(scTotalWeight, r), QString());
            QCOMPARE(g.cellColor(scTotalWeight, r), grid::clWindow);
        }
        QCOMPARE(g.text(scTotalWeight, 4), QStringLiteral("4"));
        QCOMPARE(g.text(scTotalWeight, 9), QStringLiteral("4"));
    }

    // Delete and 编辑›清除 over any block leave the same rows as emptying each of its cells
    // by hand, left to right and top to bottom: random sheets of members, parts and
    // summaries from a fixed seed, computed as typed, and random blocks over them.
    void clearingEqualsEmptyingByHand()
    {
        // A fixed seed gives the same sheets and blocks on every run, so a reported failure can be
        // rebuilt.
        QRandomGenerator rng(20261213);
        const auto pick = [&rng](const QStringList& from) { return from.at(int(rng.bounded(quint32(from.size())))); };
        // Repeated empty strings make a blank more likely: three of the nine markers are empty, so
        // about a third of rows carry no marker.
        const QStringList markers{"", "", "", "1", "2", "*", "*", "**", "#"};
        const QStringList lengths{"", "2", "3*2.5", "1/7", "0.5", "2+", " "};
        const QStringList counts{"", "", "2", "1/3", "0", "3+"};
        const QStringList weights{"", "7.85", "2", "12"};
        const QStringList areas{"", "1.2", "0.25"};
        // Block edges are drawn only from these columns, and the two picks are ordered afterwards
        // so that left ≤ right.
        const QList<int> edges{scPartNo, scType, scLengthFormula, scCountFormula, scUnitWeight, scTotalWeight, scSurfaceArea,
                               scTotalArea, scRemark, scMemberCount};
        const int rows = 14;
        // Renders every row but row 0 as text plus hexadecimal colour for each column from 1, so
        // the two grids can be compared row by row.
        const auto state = [](const grid::DataGrid& g) {
            QStringList out;
            for (int r = 1; r < g.rowCount(); ++r) {
                QString line;
                for (int c = 1; c < g.colCount(); ++c)
                    line += g.text(c, r) + u'|' + QString::number(g.cellColor(c, r), 16) + u'|';
                out << line;
            }
            return out;
        };
        for (int round = 0; round < 150; ++round) {
            QStringList typed;
            for (int r = 1; r <= rows; ++r) {
                const QString marker = pick(markers);
                // A # goes into the quota column; every other marker, blank included, goes into
                // the part column.
                const int markerCol = marker == QStringLiteral("#") ? scQuotaNo : scPartNo;
                // Each entry is "column,row,text"; none of the picked texts contains a comma, so
                // splitting on commas gives back exactly three fields.
                typed << QStringLiteral("%1,%2,%3").arg(markerCol).arg(r).arg(marker);
                // A * row gets only a count formula. Every other row also gets a unit weight, a
                // surface area and a length formula.
                if (marker == QStringLiteral("*")) {
                    typed << QStringLiteral("%1,%2,%3").arg(int(scCountFormula)).arg(r).arg(pick(counts));
                    continue;
                }
                typed << QStringLiteral("%1,%2,%3").arg(int(scUnitWeight)).arg(r).arg(pick(weights))
                      << QStringLiteral("%1,%2,%3").arg(int(scSurfaceArea)).arg(r).arg(pick(areas))
                      << QStringLiteral("%1,%2,%3").arg(int(scLengthFormula)).arg(r).arg(pick(lengths))
                      << QStringLiteral("%1,%2,%3").arg(int(scCountFormula)).arg(r).arg(pick(counts));
            }
            SheetFixture cleared, byHand;
            for (SheetFixture* s : {&cleared, &byHand}) {
                for (const QString& t : typed) {
                    const QStringList f = t.split(u',');
                    // Empty picks are not typed at all, and both fixtures receive the same entries
                    // in the same order.
                    if (!f[2].isEmpty())
                        s->type(f[0].toInt(), f[1].toInt(), f[2]);
                }
            }
            int left = edges.at(int(rng.bounded(quint32(edges.size()))));
            int right = edges.at(int(rng.bounded(quint32(edges.size()))));
            if (left > right)
                std::swap(left, right);
            const int top = 1 + int(rng.bounded(quint32(rows)));
            // bottom lies between top and rows. For top 14 the bound is 1, so bottom is 14 too;
            // for top 1 it can be any row from 1 to 14.
            const int bottom = top + int(rng.bounded(quint32(rows - top + 1)));
            const QString block = QStringLiteral("columns %1-%2, rows %3-%4; typed %5")
                                      .arg(left).arg(right).arg(top).arg(bottom).arg(typed.join(u' '));

            cleared.g.setCurrentCell(left, top);
            cleared.g.setSelection({{left, top, right, bottom}});
            sheetedit::clearSelection(cleared.g, cleared.calc);
            // Cells that are already empty are skipped rather than typed over with an empty text.
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    if (!byHand.at(c, r).isEmpty())
                        byHand.type(c, r, QString());
            const QStringList a = state(cleared.g);
            const QStringList b = state(byHand.g);
            for (int i = 0; i < a.size(); ++i)
                QVERIFY2(a[i] == b[i], qPrintable(QStringLiteral("row %1:\n%2\n%3\n%4").arg(i + 1).arg(a[i], b[i], block)));
            // clearSelection must leave no update batch open behind it.
            QVERIFY(!cleared.g.isUpdating());
        }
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
        // The blanks around the search text are ignored and a cell matches when it contains the
        // text: from (1, 1) the first hit is 钢梁 in the member name on row 3.
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral(" 钢 ")));
        QCOMPARE(g.currentCol(), int(scMemberName));
        // A second search starts after the current cell and reaches the remark on the same row.
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral("钢")));
        QCOMPARE(g.currentCol(), int(scRemark));
        QVERIFY(!sheetedit::findInSheet(g, QStringLiteral("钢"), true));   // behind the hit, no wrap-around
        // Put there by the user, the remark column searches its row from the start.
        g.setCurrentCell(scRemark, 3);
        // With the remark cell made current by setCurrentCell, the search lands on the member name
        // of that same row rather than on a later row.
        QVERIFY(sheetedit::findInSheet(g, QStringLiteral("钢")));
        QCOMPARE(QPoint(g.currentCol(), g.currentRow()), QPoint(scMemberName, 3));
        // A search text made only of blanks finds nothing.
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
        // The count covers every selected cell, text and empty ones included. Sum and average use
        // only the numbers: 2 and 3 give 5 and 5 / 2 = 2.5.
        QTest::newRow("mixed") << QStringList{"2", "3", "字", ""} << QStringLiteral("求和: 5  平均值: 2.5  计数: 4");
        // Two negative cells show only the count, with no sum or average.
        QTest::newRow("negative only") << QStringList{"-2", "-3"} << QStringLiteral("计数: 2");
        QTest::newRow("-888 is no number") << QStringList{"-888", "1"} << QStringLiteral("求和: 1  平均值: 1  计数: 2");
        // 1 + 1 + 0.3335 = 2.3335, shown as 2.334, and 2.3335 / 3 ≈ 0.7778, shown as 0.778:
        // results are rounded to three decimals.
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
        // The selection spans remark rows 1 to n, one row for each text.
        g.setSelection({{scRemark, 1, scRemark, int(texts.size())}});
        QCOMPARE(sheetedit::selectionStatistics(g), expected);
    }

    void tsvRoundTrip()
    {
        // Fields holding a tab, double quotes or a line break must come back unchanged through
        // toTsv and then fromTsv.
        const std::vector<QStringList> rows = {{"a", "b\tc", "\"q\""}, {"多行\n文字", "", "x"}};
        QCOMPARE(sheetedit::fromTsv(sheetedit::toTsv(rows)), rows);
        // What spreadsheets put on the clipboard: LF or CR LF, a last line break or none.
        const std::vector<QStringList> two = {{"1", "2"}, {"3", ""}};
        QCOMPARE(sheetedit::fromTsv(QStringLiteral("1\t2\n3\t\n")), two);
        // A trailing tab still yields an empty last field, so both inputs give 3 followed by an
        // empty string.
        QCOMPARE(sheetedit::fromTsv(QStringLiteral("1\t2\r\n3\t")), two);
    }

    void memberDirectory()
    {
        grid::DataGrid g;
        setupNewSheet(g);
        // Only rows whose part cell is exactly * or ** and that carry a member name are listed, in
        // row order. The "* " with a trailing blank on row 5 does not count.
        g.setText(scMemberName, 2, QStringLiteral("GJ-1"));
        g.setText(scPartNo, 2, QStringLiteral("*"));
        g.setText(scMemberName, 4, QStringLiteral("合计"));
        g.setText(scPartNo, 4, QStringLiteral("**"));
        g.setText(scMemberName, 5, QStringLiteral("不是"));
        g.setText(scPartNo, 5, QStringLiteral("* "));
        g.setText(scPartNo, 6, QStringLiteral("*"));   // no name: not listed
        QCOMPARE(sheetedit::memberDirectory(g), QStringList({"GJ-1", "合计"}));
        // memberDirectoryRow gives the sheet row of a listed name.
        QCOMPARE(sheetedit::memberDirectoryRow(g, QStringLiteral("合计")), 4);
    }
};

// Runs the tests under a console application, since no widgets are needed.
QTEST_GUILESS_MAIN(TestSheetEditing)
#include "tst_sheetediting.moc"
