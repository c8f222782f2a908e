// Which sheet columns show and what their headings say: part of the grid, so saved with
// the document, and each change one undo step.

#include "platform/grid/GridHistory.h"
#include "sheet/ColumnConfig.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"

#include <QTemporaryDir>
#include <QTest>

using namespace columnconfig;

// A new sheet has its undo history cleared after setup, so only the changes under test count as
// undo steps.
class TestColumnConfig : public QObject {
    Q_OBJECT

    struct Sheet {
        grid::DataGrid g;
        grid::GridHistory history{g, 100};
        Sheet()
        {
            setupNewSheet(g);
            // Without this, the changes made by setupNewSheet would count as undo steps and the
            // counts below would be wrong.
            history.clear();
        }
        QList<bool> shownNow() const
        {
            // The list is in offered order, so column c's flag sits at index c - 1.
            QList<bool> out;
            for (const OfferedColumn& c : offeredColumns(g))
                out.append(c.shown);
            return out;
        }
    };

private Q_SLOTS:
    void newSheetOffersSeventeenColumns()
    {
        Sheet s;
        const QList<OfferedColumn> offered = offeredColumns(s.g);
        // A new sheet offers columns 1 to 17 in order, with titles from the sheetColumn table, and
        // every one shown except scCountValue.
        QCOMPARE(offered.size(), 17);
        for (int i = 0; i < offered.size(); ++i) {
            QCOMPARE(offered[i].col, i + 1);
            QCOMPARE(offered[i].title, QString::fromUtf16(sheetColumn(i + 1).title));
            QCOMPARE(offered[i].shown, i + 1 != scCountValue);
        }
        // A column in sight but of no width is not shown.
        s.g.setColWidth(scRemark, 0);
        QVERIFY(!offeredColumns(s.g).at(scRemark - 1).shown);
        // A grid too narrow for the sheet's own columns offers nothing.
        grid::DataGrid narrow;
        narrow.setColCount(4);
        // Four columns are fewer than the sheet layout needs, so the list is empty.
        QVERIFY(offeredColumns(narrow).isEmpty());
    }

    void showingAndHidingIsOneUndoStep()
    {
        Sheet s;
        const QList<bool> before = s.shownNow();
        QList<bool> shown = before;
        // Three flags are flipped and applied as one list. setColumnsShown records the whole
        // change as a single undo step.
        shown[scCountValue - 1] = true;
        shown[scRemark - 1] = false;
        shown[scVariable - 1] = false;
        setColumnsShown(s.g, s.history, shown);
        QVERIFY(s.g.colVisible(scCountValue));
        QVERIFY(!s.g.colVisible(scRemark));
        QVERIFY(!s.g.colVisible(scVariable));
        QVERIFY(!s.g.colVisible(scID));   // never offered, never touched
        QCOMPARE(s.history.undoCount(), 1);

        s.history.undo();
        // Undo brings back every flag at once, and redo applies all three again.
        QCOMPARE(s.shownNow(), before);
        s.history.redo();
        QCOMPARE(s.shownNow(), shown);

        // The same choice again changes nothing and leaves no step.
        setColumnsShown(s.g, s.history, shown);
        QCOMPARE(s.history.undoCount(), 1);
    }

    void tickedColumnOfNoWidthComesIntoSight()
    {
        Sheet s;
        // Both columns start at zero width. Clearing the history leaves setColumnsShown as the
        // only step.
        s.g.setColWidth(scRemark, 0);
        s.g.setColWidth(scCountValue, 0);
        s.history.clear();
        QList<bool> shown = s.shownNow();
        shown[scRemark - 1] = true;
        shown[scCountValue - 1] = true;
        setColumnsShown(s.g, s.history, shown);
        // Ticking a zero-width column gives it back its width from the sheetColumn table. Undo
        // puts the width back to 0 and hides it again.
        QCOMPARE(s.g.colWidth(scRemark), sheetColumn(scRemark).width);
        QCOMPARE(s.g.colWidth(scCountValue), sheetColumn(scCountValue).width);
        QVERIFY(s.g.colVisible(scCountValue));
        QCOMPARE(s.shownNow(), shown);
        s.history.undo();
        QCOMPARE(s.g.colWidth(scRemark), 0);
        QCOMPARE(s.g.colWidth(scCountValue), 0);
        QVERIFY(!s.g.colVisible(scCountValue));
    }

    void enteredTitle_data()
    {
        QTest::addColumn<QString>("dialogText");
        QTest::addColumn<QString>("title");
        // Dialog text ends every line with CRLF. enteredTitle drops the last CRLF, turns the inner
        // ones into "\n", and keeps blanks.
        QTest::newRow("one line") << QStringLiteral("长度\r\n") << QStringLiteral("长度");
        QTest::newRow("blanks stay") << QStringLiteral("  长度 m \r\n") << QStringLiteral("  长度 m ");
        QTest::newRow("two lines") << QStringLiteral("总重量\r\n(Kg)\r\n") << QStringLiteral("总重量\n(Kg)");
        QTest::newRow("no line end") << QStringLiteral("备注") << QStringLiteral("备注");
        QTest::newRow("blank") << QStringLiteral(" \r\n") << QStringLiteral(" ");
        QTest::newRow("empty") << QString() << QString();
    }
    void enteredTitle()
    {
        QFETCH(QString, dialogText);
        QFETCH(QString, title);
        QCOMPARE(columnconfig::enteredTitle(dialogText), title);
    }

    void titleChangeIsOneUndoStep()
    {
        Sheet s;
        // Blank-only, empty, or unchanged titles return false and add no undo step.
        QVERIFY(!setColumnTitle(s.g, s.history, scRemark, QStringLiteral("  \t")));
        QVERIFY(!setColumnTitle(s.g, s.history, scRemark, QString()));
        QVERIFY(!setColumnTitle(s.g, s.history, scRemark, QStringLiteral("备注")));
        QCOMPARE(s.history.undoCount(), 0);
        QCOMPARE(s.g.text(scRemark, 0), QStringLiteral("备注"));

        // Leading and trailing blanks in a title are kept as typed.
        QVERIFY(setColumnTitle(s.g, s.history, scRemark, QStringLiteral(" 说明 ")));
        QCOMPARE(s.g.text(scRemark, 0), QStringLiteral(" 说明 "));
        QCOMPARE(s.history.undoCount(), 1);
        s.history.undo();
        QCOMPARE(s.g.text(scRemark, 0), QStringLiteral("备注"));
        s.history.redo();
        QCOMPARE(s.g.text(scRemark, 0), QStringLiteral(" 说明 "));
    }

    // Both changes are the document's: saved, read back, and offered as they are.
    void changesAreSavedWithTheDocument()
    {
        Sheet s;
        setColumnTitle(s.g, s.history, scLengthFormula, QStringLiteral("长度公式"));
        QList<bool> shown = s.shownNow();
        shown[scCountValue - 1] = true;
        shown[scSpec - 1] = false;
        setColumnsShown(s.g, s.history, shown);

        QTemporaryDir dir;
        // QTemporaryDir removes the folder and the saved file when dir goes out of scope.
        const QString path = dir.filePath(QStringLiteral("列.VKD"));
        QString error;
        QVERIFY2(sheetfiles::saveSheet(path, s.g, error), qPrintable(error));
        grid::DataGrid back;
        // back starts as a fresh grid, so the title and shown flags checked below can only come
        // from the file.
        QCOMPARE(sheetfiles::loadSheet(path, back, error), sheetfiles::LoadResult::Ok);
        const QList<OfferedColumn> offered = offeredColumns(back);
        QCOMPARE(offered.at(scLengthFormula - 1).title, QStringLiteral("长度公式"));
        QVERIFY(offered.at(scCountValue - 1).shown);
        QVERIFY(!offered.at(scSpec - 1).shown);
        QVERIFY(!back.colVisible(scID));
    }
};

QTEST_GUILESS_MAIN(TestColumnConfig)
#include "tst_columnconfig.moc"
