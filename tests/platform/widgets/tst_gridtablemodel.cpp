/*
 * Each test builds a small DataGrid with fillSmall, wraps it in a GridTableModel and attaches a
 * QAbstractItemModelTester in QtTest mode, so every signal the model sends while the grid changes
 * is checked against Qt's model rules as it happens. Grid row 0 becomes the horizontal header and
 * grid column 0 is left out, so the model is one smaller than the grid each way. indexOfCell and
 * the static gridCol/gridRow convert between grid cells and model indexes. Edits come through
 * setData and can be redirected by the commit and editable hooks, and colours are read through a
 * colour hook when one is set.
 */
#include "platform/widgets/GridTableModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

// The grid seen through Qt's model rules: every change of the grid, checked by the model
// tester as it happens, and the mapping of the title row and number column to headers.
class TestGridTableModel : public QObject {
    Q_OBJECT

    static void fillSmall(grid::DataGrid& g)
    {
        // setText takes column first, then row, so the Chinese texts in row 0 are column titles
        // and end up as header labels.
        g.setColCount(4);
        g.setRowCount(5);
        g.setText(1, 0, QStringLiteral("名称"));
        g.setText(2, 0, QStringLiteral("数量"));
        g.setText(1, 1, QStringLiteral("梁"));
        g.setText(2, 3, QStringLiteral("12"));
    }

private Q_SLOTS:
    void mapsGridToModel()
    {
        grid::DataGrid g;
        fillSmall(g);
        GridTableModel m(g);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Five grid rows less title row 0 give 4 model rows, and four grid columns less column 0
        // give 3 model columns.
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.columnCount(), 3);
        // Model column 0 is grid column 1, so its header is the text of grid cell (1,0).
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("名称"));
        // The vertical header shows the grid row number: model row 2 is grid row 3, so the label
        // is "3".
        QCOMPARE(m.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("3"));
        QCOMPARE(m.data(m.indexOfCell(1, 1), Qt::DisplayRole).toString(), QStringLiteral("梁"));
        QCOMPARE(m.data(m.indexOfCell(2, 3), Qt::EditRole).toString(), QStringLiteral("12"));
        // gridCol and gridRow turn an index back into grid coordinates, undoing indexOfCell.
        QCOMPARE(GridTableModel::gridCol(m.indexOfCell(2, 3)), 2);
        QCOMPARE(GridTableModel::gridRow(m.indexOfCell(2, 3)), 3);
        // A table: no children below a cell.
        QCOMPARE(m.rowCount(m.indexOfCell(1, 1)), 0);
        QCOMPARE(m.columnCount(m.indexOfCell(1, 1)), 0);
    }

    void gridChangesReachTheModel()
    {
        grid::DataGrid g;
        fillSmall(g);
        GridTableModel m(g);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy headers(&m, &QAbstractItemModel::headerDataChanged);
        QSignalSpy reset(&m, &GridTableModel::gridReset);

        // A change to a body cell sends exactly one dataChanged, and its first argument is that
        // cell's index.
        g.setText(3, 2, QStringLiteral("x"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), m.indexOfCell(3, 2));
        g.setText(3, 0, QStringLiteral("备注"));
        // A change in row 0 counts as a header change.
        QCOMPARE(headers.size(), 1);
        QCOMPARE(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("备注"));

        // Structure changes and bracketed fills become one reset with the new size.
        g.insertRows(2, 3);
        // Inserting 3 rows at row 2 grows the grid from 5 to 8 rows, so there are 7 model rows.
        // The "x" put at grid row 2 moves down to row 5.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m.rowCount(), 7);
        QCOMPARE(m.data(m.indexOfCell(3, 5), Qt::DisplayRole).toString(), QStringLiteral("x"));
        // Removing 6 of the 8 rows leaves the title row and one more, so there is 1 model row.
        g.deleteRows(1, 6);
        QCOMPARE(m.rowCount(), 1);
        // 4 columns plus 2 make 6, which is 5 model columns. Deleting 4 of them then leaves 1.
        g.insertCols(1, 2);
        QCOMPARE(m.columnCount(), 5);
        g.deleteCols(1, 4);
        QCOMPARE(m.columnCount(), 1);
        // Rows 20 grid rows give 19 model rows after endUpdate, and a text set inside the bracket
        // can be read through the model afterwards.
        g.beginUpdate();
        g.setRowCount(20);
        g.setText(1, 19, QStringLiteral("末行"));
        g.endUpdate();
        QCOMPARE(m.rowCount(), 19);
        QCOMPARE(m.data(m.indexOfCell(1, 19), Qt::DisplayRole).toString(), QStringLiteral("末行"));
        // A grid with only its title row, or with no columns, gives zero model rows or columns.
        // The count does not go negative.
        g.setRowCount(1);
        QCOMPARE(m.rowCount(), 0);
        g.setColCount(0);
        QCOMPARE(m.columnCount(), 0);
    }

    void editsGoThroughTheHooks()
    {
        grid::DataGrid g;
        fillSmall(g);
        GridTableModel m(g);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With no hooks set, body cells are editable and an EditRole setData writes straight into
        // the grid.
        QVERIFY(m.flags(m.indexOfCell(2, 2)) & Qt::ItemIsEditable);
        QVERIFY(m.setData(m.indexOfCell(2, 2), QStringLiteral("7"), Qt::EditRole));
        QCOMPARE(g.text(2, 2), QStringLiteral("7"));
        // Any role other than EditRole is refused and the grid keeps "7".
        QVERIFY(!m.setData(m.indexOfCell(2, 2), QStringLiteral("8"), Qt::DisplayRole));

        QList<QString> commits;
        m.setCommitHook([&](int col, int row, const QString& text) {
            commits << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(text);
        });
        // The editable hook decides ItemIsEditable for each grid cell. Here every cell of grid
        // column 2 is locked.
        m.setEditableHook([](int col, int) { return col != 2; });
        QVERIFY(!(m.flags(m.indexOfCell(2, 1)) & Qt::ItemIsEditable));
        QVERIFY(m.flags(m.indexOfCell(3, 1)) & Qt::ItemIsEditable);
        QVERIFY(m.setData(m.indexOfCell(3, 1), QStringLiteral("新"), Qt::EditRole));
        // An unchanged text is no commit.
        QVERIFY(m.setData(m.indexOfCell(2, 2), QStringLiteral("7"), Qt::EditRole));
        QCOMPARE(commits, QList<QString>{QStringLiteral("3,1=新")});
        QCOMPARE(g.text(3, 1), QString());
    }

    void colourFontAndAlignment()
    {
        grid::DataGrid g;
        fillSmall(g);
        GridTableModel m(g);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        g.setCellColor(1, 1, 0x000000FF);   // $00BBGGRR: red
        // Red sits in the low byte, so 0x000000FF becomes QColor(255, 0, 0).
        QCOMPARE(m.data(m.indexOfCell(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        // A cell with no colour of its own gives an invalid QVariant for BackgroundRole.
        QVERIFY(!m.data(m.indexOfCell(2, 2), Qt::BackgroundRole).isValid());
        // The colour hook answers for every cell. In the $00BBGGRR layout, 0x00FF0000 is blue.
        m.setColorHook([](int, int) { return grid::Color(0x00FF0000); });
        QCOMPARE(m.data(m.indexOfCell(2, 2), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
        // fromQColor packs the colour the other way round: (1,2,3) becomes 0x00030201.
        QCOMPARE(GridTableModel::fromQColor(QColor(1, 2, 3)), grid::Color(0x00030201));

        // This copies the grid's font and changes only the name, height and style bits before
        // giving it to one cell.
        grid::GridFont f = g.font();
        f.name = QStringLiteral("宋体");
        f.height = 12;
        f.styleBits = grid::fsBold | grid::fsItalic;
        g.setCellFont(1, 2, f);
        const QFont qf = m.data(m.indexOfCell(1, 2), Qt::FontRole).value<QFont>();
        // The style bits map to bold, italic and underline, and height 12 becomes point size 12.
        QVERIFY(qf.bold() && qf.italic() && !qf.underline());
        QCOMPARE(qf.pointSize(), 12);
        // A cell without a font of its own gives no FontRole value.
        QVERIFY(!m.data(m.indexOfCell(2, 2), Qt::FontRole).isValid());

        g.setColAlign(2, grid::HAlign::Right);
        // The column's horizontal alignment is combined with AlignVCenter. Column 1, which has no
        // alignment set, gives AlignLeft.
        QCOMPARE(m.data(m.indexOfCell(2, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(m.data(m.indexOfCell(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
};

QTEST_MAIN(TestGridTableModel)
#include "tst_gridtablemodel.moc"
