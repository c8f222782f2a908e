/*
 * Exercises the sheet window's catalogue panel through a main window fixture. Each test either
 * saves a document with marker rows and opens it, or creates an empty one, then drives the panel's
 * trees, tabs and splitter with simulated mouse input and the window commands. The catalogue is
 * checked as an indented text outline built from the model's kind and row columns. init and
 * cleanup remove the resource library file around each test, so a test that writes one with
 * writeSourceSys sees only its own content.
 */
#include "support/widgets/MainWindowFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "sheet/ResourceLibrary.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/CatalogueModel.h"
#include "sheet/widgets/CataloguePanel.h"
#include "sheet/widgets/SheetEditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The catalogue as lines: two blanks per level, the kind (0 chapter, 1 summary, 2 member),
// the name and the row, as the tree shows them.
QString outline(const QAbstractItemModel* m, const QModelIndex& parent = {}, int depth = 0)
{
    QString out;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        // For the first chapter of the catalogue test this yields "0 厂房A@1" and then, indented by
        // two blanks, "2 GZ-1 钢柱@2". The recursion puts each item's children right after it.
        const QModelIndex i = m->index(r, 0, parent);
        out += QString(depth * 2, u' ') + m->index(r, CatalogueModel::KindColumn, parent).data().toString() + u' '
            + i.data().toString() + u'@' + m->index(r, CatalogueModel::RowColumn, parent).data().toString() + u'\n';
        out += outline(m, i, depth + 1);
    }
    return out;
}

void writeSourceSys(const QString& text)
{
    QFile f(ResourceLibrary::defaultPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The text is written GBK-encoded to the path the program reads. A failed open returns from
    // this helper only, through QVERIFY.
    f.write(textcodec::toGbk(text));
}

QTreeWidgetItem* findEntry(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // value(0) gives nullptr when no item has exactly this text.
    return found.value(0);
}

void doubleClick(QAbstractItemView* view, const QModelIndex& index)
{
    QVERIFY(index.isValid());
    // Scrolling first keeps the centre of the item's rectangle inside the viewport, where the
    // clicks land.
    view->scrollTo(index);
    const QPoint p = view->visualRect(index).center();
    // A double-click as the platform delivers it: press, release, then the double-click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

// The sheet window's left panel: the catalogue of chapters, summaries and members, and the
// resource library's texts for the current cell.
class TestCataloguePanel : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // A document with the marker rows `rows` ("quota|name|part" from row 1), opened.
    TFrmChild* openSheet(const QString& name, const QStringList& rows, int rowCount = 51)
    {
        grid::DataGrid g;
        setupNewSheet(g);
        g.setRowCount(rowCount);
        // Each row string needs two bars, giving the quota, member name and part cells for sheet
        // rows 1, 2 and so on.
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows[i].split(u'|');
            g.setText(scQuotaNo, i + 1, cells[0]);
            g.setText(scMemberName, i + 1, cells[1]);
            g.setText(scPartNo, i + 1, cells[2]);
        }
        QString error;
        const QString path = docPath(name);
        // A failed save returns nullptr, which the callers' QVERIFY(c) catches.
        if (!sheetfiles::saveSheet(path, g, error))
            return nullptr;
        return m_main->OpenDocument(path, false);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        // The program folder is created, and any resource library left by an earlier test is
        // removed, before the main window opens.
        QVERIFY(QDir().mkpath(programFolder()));
        QFile::remove(ResourceLibrary::defaultPath());
        openMainWindow();
    }
    void cleanup()
    {
        closeMainWindow();
        QFile::remove(ResourceLibrary::defaultPath());
    }

    void catalogueIsBuiltOnLoadAndOnItsButtonOnly()
    {
        TFrmChild* c = openSheet(QStringLiteral("cat.VKD"), {"#|厂房A|", "|GZ-1 钢柱|*", "||1", "|屋面汇总|**", "#|厂房B|", "|GL-1|*"});
        QVERIFY(c);
        CataloguePanel* panel = c->cataloguePanel();
        // The tester checks the catalogue model's consistency for the rest of the test and reports
        // through QtTest.
        QAbstractItemModelTester tester(panel->catalogue(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 1 with # opens chapter 厂房A and row 2 with * is a member. Row 3, with part 1, is not
        // listed, and row 4 with ** is a summary. Row 6 is a member under the chapter from row 5.
        const QString opened = QStringLiteral("0 厂房A@1\n  2 GZ-1 钢柱@2\n  1 屋面汇总@4\n0 厂房B@5\n  2 GL-1@6\n");
        QCOMPARE(outline(panel->catalogue()), opened);

        QTreeView* tree = panel->cxTreeIndex();
        QVERIFY(tree->isHeaderHidden());
        QVERIFY(tree->isColumnHidden(CatalogueModel::RowColumn) && tree->isColumnHidden(CatalogueModel::KindColumn));
        // Expanded whole, and every kind with its picture.
        const QModelIndex chapter = panel->catalogue()->index(0, 0);
        QVERIFY(tree->isExpanded(chapter));
        QVERIFY(!chapter.data(Qt::DecorationRole).value<QIcon>().isNull());
        const QImage open = chapter.data(Qt::DecorationRole).value<QIcon>().pixmap(16, QIcon::Normal, QIcon::On).toImage();
        const QImage shut = chapter.data(Qt::DecorationRole).value<QIcon>().pixmap(16, QIcon::Normal, QIcon::Off).toImage();
        // A chapter's icon differs between its open and closed states, and a member, a summary and
        // a closed chapter each look different.
        QVERIFY(open != shut);
        const QImage member = panel->catalogue()->index(0, 0, chapter).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        const QImage summary = panel->catalogue()->index(1, 0, chapter).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        QVERIFY(member != summary && member != shut && summary != shut);

        // Edits leave the snapshot alone until 刷新工程目录.
        typeInto(c, scMemberName, 7, QStringLiteral("GL-2"));
        // Row 7 shows up as a member, under the last chapter 厂房B, only after the button is
        // clicked.
        typeInto(c, scPartNo, 7, QStringLiteral("*"));
        QCOMPARE(outline(panel->catalogue()), opened);
        QCOMPARE(panel->BtnRefIndex()->toolTip(), QStringLiteral("刷新工程目录"));
        QTest::mouseClick(panel->BtnRefIndex(), Qt::LeftButton);
        QCOMPARE(outline(panel->catalogue()), opened + QStringLiteral("  2 GL-2@7\n"));
    }

    void doubleClickBringsTheRowToTheTop()
    {
        // 399 rows with a chapter at row 10 and a single member at row 300, in a grid of 500 rows,
        // so the member's row starts out of view.
        QStringList rows;
        for (int r = 1; r < 400; ++r)
            rows << (r == 10 ? QStringLiteral("#|一层|") : r == 300 ? QStringLiteral("|GZ-300|*") : QStringLiteral("|x|"));
        TFrmChild* c = openSheet(QStringLiteral("long.VKD"), rows, 500);
        QVERIFY(c);
        cmd().catalogue->setChecked(true);
        CataloguePanel* panel = c->cataloguePanel();
        QTRY_VERIFY(panel->cxTreeIndex()->isVisible());
        // GZ-300 is the first child of the only chapter.
        const QModelIndex member = panel->catalogue()->index(0, 0, panel->catalogue()->index(0, 0));
        QCOMPARE(member.data().toString(), QStringLiteral("GZ-300"));
        doubleClick(panel->cxTreeIndex(), member);
        QTRY_COMPARE(c->EGrid().currentRow(), 300);
        QCOMPARE(c->EGrid().currentCol(), int(scMemberName));
        // The double-click selects the member name cell and scrolls so that row 300 is the first
        // visible row.
        QTRY_COMPARE(c->view()->rowAt(0), c->model()->indexOfCell(scMemberName, 300).row());

        // Rows inserted above: the snapshot still goes to the row number it was built with.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scMemberName, 5));
        // Inserting a row above row 300 moves GZ-300 to row 301, yet the unchanged snapshot still
        // sends the double-click to row 300.
        c->editor().insertRow();
        doubleClick(panel->cxTreeIndex(), member);
        QTRY_COMPARE(c->EGrid().currentRow(), 300);
        QCOMPARE(c->EGrid().text(scMemberName, 301), QStringLiteral("GZ-300"));
    }

    void resourceEntryGoesAfterTheCellText()
    {
        // Two top-level folders: lines without a tab are folders and tab-indented lines are their
        // entries, with CR LF endings.
        writeSourceSys(QStringLiteral("构件名称\r\n\t钢柱\r\n\t钢梁\r\n公式\r\n\t+1\r\n"));
        TFrmChild* c = newDocument(QStringLiteral("res.VKD"));
        QVERIFY(c);
        QTreeWidget* tree = c->cataloguePanel()->TreeViewSource();
        QCOMPARE(tree->topLevelItemCount(), 2);
        cmd().catalogue->setChecked(true);
        c->cataloguePanel()->pages()->setCurrentIndex(1);
        QCOMPARE(c->cataloguePanel()->pages()->tabText(0), QStringLiteral("工程 "));
        QCOMPARE(c->cataloguePanel()->pages()->tabText(1), QStringLiteral("资源库"));
        QTRY_VERIFY(tree->isVisible());
        tree->expandAll();

        typeInto(c, scMemberName, 1, QStringLiteral("GL-1"));
        doubleClick(tree, tree->indexFromItem(findEntry(tree, QStringLiteral("钢梁"))));
        // The entry's text is appended after the cell's text, and one undo removes it again.
        QTRY_COMPARE(c->EGrid().text(scMemberName, 1), QStringLiteral("GL-1钢梁"));
        cmd().undo->trigger();
        QCOMPARE(c->EGrid().text(scMemberName, 1), QStringLiteral("GL-1"));

        // A folder opens and closes; its name is no text for the cell.
        QTreeWidgetItem* folder = findEntry(tree, QStringLiteral("构件名称"));
        doubleClick(tree, tree->indexFromItem(folder));
        QCOMPARE(c->EGrid().text(scMemberName, 1), QStringLiteral("GL-1"));

        // An ordinary change: the formula computes at once, and one undo takes both back.
        typeInto(c, scUnitWeight, 2, QStringLiteral("2"));
        typeInto(c, scLengthFormula, 2, QStringLiteral("5"));
        // Appending +1 to length formula 5 gives 5+1, so the quantity becomes 6 and the total
        // weight 2 × 6 = 12.
        doubleClick(tree, tree->indexFromItem(findEntry(tree, QStringLiteral("+1"))));
        QTRY_COMPARE(c->EGrid().text(scQuantity, 2), QStringLiteral("6"));
        QCOMPARE(c->EGrid().text(scTotalWeight, 2), QStringLiteral("12"));
        cmd().undo->trigger();
        QCOMPARE(c->EGrid().text(scLengthFormula, 2), QStringLiteral("5"));
        QCOMPARE(c->EGrid().text(scQuantity, 2), QStringLiteral("5"));

        // The computed quantity takes no text.
        c->view()->setCurrentIndex(c->model()->indexOfCell(scQuantity, 2));
        // The quantity cell is current here, and a double-clicked entry leaves it at 5.
        doubleClick(tree, tree->indexFromItem(findEntry(tree, QStringLiteral("钢柱"))));
        QCOMPARE(c->EGrid().text(scQuantity, 2), QStringLiteral("5"));
    }

    void unreadableResourceFileIsTold()
    {
        // The second line is indented with four blanks instead of a tab, so its level jumps from 0
        // to 4 and the file is rejected: one message box is shown and the resource tree stays
        // empty.
        writeSourceSys(QStringLiteral("钢柱\r\n    钢梁\r\n"));
        TFrmChild* c = newDocument(QStringLiteral("bad.VKD"));
        QVERIFY(c);
        QTRY_COMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().startsWith(QStringLiteral("读取资源库文件失败")));
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("第 2 行的层级无效（4 级，上一项是 0 级）：“钢梁”")));
        QCOMPARE(c->cataloguePanel()->TreeViewSource()->topLevelItemCount(), 0);
    }

    void catalogueCommandTogglesThePanel()
    {
        TFrmChild* c = newDocument(QStringLiteral("toggle.VKD"));
        QVERIFY(c);
        CataloguePanel* panel = c->cataloguePanel();
        QVERIFY(!c->catalogueOpen());
        QVERIFY(!cmd().catalogue->isChecked());
        cmd().catalogue->trigger();
        QTRY_VERIFY(panel->isVisible());
        // The panel opens on its first page at width 217.
        QCOMPARE(panel->width(), 217);
        QCOMPARE(panel->pages()->currentIndex(), 0);
        cmd().catalogue->trigger();
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!cmd().catalogue->isChecked());

        // Dragged shut at the splitter: closed as by the command, and it opens at its width.
        cmd().catalogue->trigger();
        QTRY_VERIFY(panel->isVisible());
        auto* splitter = c->findChild<QSplitter*>();
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        // Dragging the handle 300 pixels left collapses the panel. That counts as closing it and
        // unchecks the command, and the next trigger reopens it at width 217.
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip - QPoint(300, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(300, 0));
        QTRY_VERIFY(!c->catalogueOpen());
        QVERIFY(!cmd().catalogue->isChecked());
        cmd().catalogue->trigger();
        QTRY_VERIFY(panel->isVisible());
        QTRY_COMPARE(panel->width(), 217);
    }
};

// Runs the tests under a full application, since they create and drive widgets.
QTEST_MAIN(TestCataloguePanel)
#include "tst_cataloguepanel.moc"
