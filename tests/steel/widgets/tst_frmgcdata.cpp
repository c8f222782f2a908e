/*
 * Checks the library window TFrmGcData over a SteelLibrary loaded from a GcData.XML that init()
 * writes into a fresh temporary directory. The tests cover the grids and their column layout, the
 * specification rows shown for the current type, delete, add and edit through the TFrmGcZB entry
 * dialog, save and cancel, export and import, and the messages for a missing or damaged library.
 * MessageBox and FileDialog run in test mode: answers and file names are queued before the call
 * that needs them, and shown texts are recorded for checking. Comparing file bytes before and
 * after shows that only saving writes the file.
 */
#include "platform/ProgramFolder.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MessageBox.h"
#include "steel/SteelLibrary.h"
#include "steel/widgets/TFrmGcData.h"
#include "steel/widgets/TFrmGcZB.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Unlike the non-widget fixture, this one has no mark, no Owner, an Area on every specification
// and a single grade.
const char* const kLibrary =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<GcData>\r\n"
    "  <types>\r\n"
    "    <Type ID=\"1\" SID=\"1\" Name=\"H型钢\" />\r\n"
    "    <Type ID=\"2\" SID=\"21\" Name=\"角钢\" />\r\n"
    "    <Type ID=\"3\" SID=\"10\" Name=\"钢板\" />\r\n"
    "  </types>\r\n"
    "  <Spec>\r\n"
    "    <SpecList PID=\"1\" SID=\"1\" Spec=\"HW100*100\" Heft=\"16.9\" Units=\"Kg/m\" Area=\"0.574\" />\r\n"
    "    <SpecList PID=\"2\" SID=\"1\" Spec=\"∟50*5\" Heft=\"3.77\" Units=\"Kg/m\" Area=\"0.197\" />\r\n"
    "    <SpecList PID=\"2\" SID=\"12\" Spec=\"∟63*6\" Heft=\"5.72\" Units=\"Kg/m\" Area=\"0.247\" />\r\n"
    "  </Spec>\r\n"
    "  <Brand>\r\n"
    "    <BrandType SID=\"1\" Name=\"Q235B\" />\r\n"
    "  </Brand>\r\n"
    "  <Notes>维护记录</Notes>\r\n"
    "</GcData>\r\n";

// Counts the rows not hidden; the specification grid hides the rows that belong to other types.
int visibleRows(QTableWidget* g)
{
    int n = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        n += g->isRowHidden(r) ? 0 : 1;
    return n;
}

// Fills the entry dialog the window is about to open and confirms it.
void answerEntryDialog(QObject* ctx, const QStringList& values, QString* caption = nullptr)
{
    // A zero-time single shot runs once control reaches an event loop, here the modal loop of the
    // dialog opened by the next call. It must be armed before addEntry or editEntry. A failing
    // QVERIFY inside the lambda only returns from the lambda.
    QTimer::singleShot(0, ctx, [=] {
        auto* d = qobject_cast<TFrmGcZB*>(QApplication::activeModalWidget());
        QVERIFY(d);
        if (caption)
            *caption = d->windowTitle();
        // Values follow the dialog's fields: code and name for a grade; code, text, weight, units
        // and area for a specification.
        d->setValues(values);
        d->accept();
    });
}

} // namespace

// The library window: its lists, and that changes reach the file only through 保存.
class TestFrmGcData : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The library file the tests rewrite to set up each case.
    QString m_path;
    // The program's library, as the main window holds it.
    std::unique_ptr<SteelLibrary> m_lib;

    QByteArray fileBytes() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Test mode is switched on once for the whole run.
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
    }
    void init()
    {
        // Recorded texts and queued answers are cleared, so each test sees only its own messages.
        MessageBox::clearShownTexts();
        MessageBox::clearAnswers();
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("GcData.XML"));
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLibrary);
        f.close();
        m_lib = std::make_unique<SteelLibrary>();
        QVERIFY(m_lib->LoadSteelLibrary(m_path));
    }

    void listsAndTypeFilter()
    {
        TFrmGcData w(*m_lib);
        QCOMPARE(w.windowTitle(), QStringLiteral("系统钢材表"));
        // A later test rewrites the file after m_lib has loaded it, and a new window still lists
        // the file as it is when the window opens.
        QCOMPARE(w.TGrid()->rowCount(), 3);
        QCOMPARE(w.SGrid()->rowCount(), 3);
        QCOMPARE(w.PGrid()->rowCount(), 1);
        QCOMPARE(w.TGrid()->columnWidth(0), 30);
        QCOMPARE(w.SGrid()->columnWidth(2), 80);
        // Types column 2 and specifications column 5 are hidden; column 5 holds the type ID that
        // the rows are filtered by.
        QVERIFY(w.TGrid()->isColumnHidden(2));
        QVERIFY(w.SGrid()->isColumnHidden(5));
        QCOMPARE(w.SGrid()->item(0, 2)->textAlignment() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        // At first the first type is current, and only its one specification is shown.
        QCOMPARE(visibleRows(w.SGrid()), 1);
        w.TGrid()->setCurrentCell(1, 0);
        QCOMPARE(visibleRows(w.SGrid()), 2);
        // The current row moves to the first visible specification, row 1.
        QCOMPARE(w.SGrid()->currentRow(), 1);
        w.TGrid()->setCurrentCell(2, 0);  // a type without specifications
        QCOMPARE(visibleRows(w.SGrid()), 0);
        // With nothing visible there is no current row.
        QCOMPARE(w.SGrid()->currentRow(), -1);
    }

    // Deleting asks; a type takes its specifications along; only 保存 writes, and keeps
    // what the program does not know.
    void deleteAndSave()
    {
        const QByteArray before = fileBytes();
        TFrmGcData w(*m_lib);
        w.TGrid()->setCurrentCell(1, 0);
        MessageBox::setNextAnswer(QMessageBox::No);
        // deleteEntry(0) acts on the types grid; the No answer keeps the row, the Yes answer
        // removes it, and both calls ask.
        w.deleteEntry(0);
        QCOMPARE(w.TGrid()->rowCount(), 3);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.deleteEntry(0);
        QCOMPARE(MessageBox::shownTexts(), QStringList(2, QStringLiteral("你真的要删除当前选择的类型吗？")));
        QCOMPARE(w.TGrid()->rowCount(), 2);
        // The specifications of 角钢 go with it, so three become one.
        QCOMPARE(w.SGrid()->rowCount(), 1);
        QCOMPARE(fileBytes(), before);
        w.show();
        // Shown first so the test can check that a successful save closes the window.
        QVERIFY(w.saveLibrary());
        QVERIFY(!w.isVisible());
        const QString saved = QString::fromUtf8(fileBytes());
        QVERIFY(!saved.contains(QStringLiteral("角钢")));
        QVERIFY(!saved.contains(QStringLiteral("∟")));
        QVERIFY(saved.contains(QStringLiteral("<Notes>维护记录</Notes>")));
    }

    // Add and edit through the entry dialog change the window's copy; 取消 drops them, closing
    // otherwise asks.
    void addEditCancel()
    {
        const QByteArray before = fileBytes();
        TFrmGcData w(*m_lib);
        w.show();
        QString caption;
        answerEntryDialog(this, {QStringLiteral("2"), QStringLiteral("Q355B")}, &caption);
        // Grid 2 is the grades grid; the dialog armed above answers it.
        w.addEntry(2);
        QCOMPARE(caption, QStringLiteral("新增牌号"));
        QCOMPARE(w.PGrid()->rowCount(), 2);
        QCOMPARE(w.PGrid()->item(1, 1)->text(), QStringLiteral("Q355B"));

        w.TGrid()->setCurrentCell(1, 0);
        answerEntryDialog(this, {QStringLiteral("1"), QStringLiteral("∟45*4"), QStringLiteral("2.73"),
                                 QStringLiteral("Kg/m"), QStringLiteral("0.177")}, &caption);
        w.addEntry(1);
        QCOMPARE(caption, QStringLiteral("新增规格"));
        QCOMPARE(w.SGrid()->rowCount(), 4);
        // The new specification's hidden column 5 holds the current type's ID 2.
        QCOMPARE(w.SGrid()->item(3, 5)->text(), QStringLiteral("2"));

        w.SGrid()->setCurrentCell(2, 0);
        answerEntryDialog(this, {QStringLiteral("12"), QStringLiteral("∟63*6"), QStringLiteral("5.8"),
                                 QStringLiteral("Kg/m"), QStringLiteral("0.25")}, &caption);
        // Edits the current specification row 2, ∟63*6.
        w.editEntry(1);
        QCOMPARE(caption, QStringLiteral("修改规格"));
        QCOMPARE(w.SGrid()->item(2, 2)->text(), QStringLiteral("5.8"));
        QVERIFY(w.isModified());

        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // With unsaved changes, reject() asks; the Cancel answer keeps the window open, while
        // cancel() closes it and drops the changes.
        w.reject();
        QVERIFY(w.isVisible());
        w.cancel();
        QVERIFY(!w.isVisible());
        QCOMPARE(fileBytes(), before);
    }

    void exportImport()
    {
        const QString gck = m_dir->filePath(QStringLiteral("out.GCK"));
        {
            // The scope destroys this window before the file is rewritten.
            TFrmGcData w(*m_lib);
            FileDialog::setNextFileName(gck);
            w.exportLibrary();
            QVERIFY(QFile::exists(gck));
        }
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Empty lists with no declaration and no mark.
        f.write("<GcData>\r\n  <types>\r\n  </types>\r\n  <Spec>\r\n  </Spec>\r\n  <Brand>\r\n  </Brand>\r\n</GcData>\r\n");
        f.close();
        const QByteArray before = fileBytes();
        TFrmGcData w(*m_lib);
        QCOMPARE(w.TGrid()->rowCount(), 0);
        FileDialog::setNextFileName(gck);
        // The import fills only the window's copy; the file is unchanged until a save.
        w.importLibrary();
        QCOMPARE(w.TGrid()->rowCount(), 3);
        QCOMPARE(w.SGrid()->rowCount(), 3);
        QCOMPARE(w.PGrid()->rowCount(), 1);
        QVERIFY(w.isModified());
        QCOMPARE(fileBytes(), before);
        // A second import of the same file adds nothing, and says that this is no failure.
        FileDialog::setNextFileName(gck);
        w.importLibrary();
        QCOMPARE(w.TGrid()->rowCount(), 3);
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList({QStringLiteral("导入完成：新增类型 3 个、规格 3 个、牌号 1 个（已有的相同条目不重复导入）。"),
                              QStringLiteral("导入完成：新增类型 0 个、规格 0 个、牌号 0 个（已有的相同条目不重复导入）。")}));
    }

    // The code columns show whole codes: they are what users type in the picker.
    void wholeCodes()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Codes much longer than the fixture's test whether the first column is wide enough for
        // the whole code.
        f.write("<GcData>\r\n  <types>\r\n    <Type ID=\"1\" SID=\"10001\" Name=\"H型钢\" />\r\n  </types>\r\n"
                "  <Spec>\r\n    <SpecList PID=\"1\" SID=\"1000100120\" Spec=\"HW100*100\" Heft=\"16.9\" Units=\"Kg/m\" Area=\"0.574\" />\r\n"
                "  </Spec>\r\n  <Brand>\r\n    <BrandType SID=\"123456789\" Name=\"Q235B\" />\r\n  </Brand>\r\n</GcData>\r\n");
        f.close();
        TFrmGcData w(*m_lib);
        w.show();
        // The test waits for the window to be exposed so the column widths are final.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QTableWidget* g : {w.TGrid(), w.SGrid(), w.PGrid()}) {
            QCOMPARE(g->rowCount(), 1);
            QVERIFY(!g->isRowHidden(0));
            // The cast is needed because QTableView redeclares sizeHintForColumn as protected; the
            // call through the base class still reaches the table's override.
            const int needed = static_cast<QAbstractItemView*>(g)->sizeHintForColumn(0);
            QVERIFY2(g->columnWidth(0) >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(g->objectName()).arg(g->columnWidth(0)).arg(needed)));
        }
        QCOMPARE(w.PGrid()->columnWidth(1), 200);  // the other columns keep their widths
    }

    // Without GcData.XML in the program folder the window does not open; the user is told.
    void missingLibrary()
    {
        // programFile resolves a name in the program folder; the test needs no library there.
        QVERIFY(!QFile::exists(programFile(QStringLiteral("GcData.XML"))));
        SteelLibrary none;
        QVERIFY(none.LoadSteelLibrary(programFile(QStringLiteral("GcData.XML"))));
        // Opening with a library from a missing file shows one message and no window.
        TFrmGcData::open(nullptr, none);
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY(MessageBox::shownTexts().first().contains(QStringLiteral("文件不存在")));
    }

    // A malformed library: told once where, nothing listed, nothing written.
    void damagedLibrary()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<GcData>\r\n  <types>\r\n    <Type ID=1 />\r\n");
        f.close();
        const QByteArray before = fileBytes();
        TFrmGcData w(*m_lib);
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY2(MessageBox::shownTexts().first().contains(QStringLiteral("第 3 行")),
                 qPrintable(MessageBox::shownTexts().first()));
        QCOMPARE(w.TGrid()->rowCount(), 0);
        // The save is refused and the file keeps its broken bytes.
        QVERIFY(!w.saveLibrary());
        QCOMPARE(fileBytes(), before);
    }
};

// Needs a full QApplication because the tests create widgets.
QTEST_MAIN(TestFrmGcData)
#include "tst_frmgcdata.moc"
