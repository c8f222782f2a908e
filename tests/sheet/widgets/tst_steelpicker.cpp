#include "support/widgets/MainWindowFixture.h"

#include "platform/AppSettings.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/PageControlHint.h"
#include "steel/SteelLibrary.h"
#include "steel/widgets/TFrmGcData.h"
#include "steel/widgets/TFrmGcZB.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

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
    "    <SpecList PID=\"2\" SID=\"12\" Spec=\"∟63*6 新\" Heft=\"5.8\" Units=\"Kg/m\" Area=\"0.25\" />\r\n"
    "  </Spec>\r\n"
    "  <Brand>\r\n"
    "    <BrandType SID=\"1\" Name=\"Q235B\" />\r\n"
    "    <BrandType SID=\"2\" Name=\"Q355B\" />\r\n"
    "  </Brand>\r\n"
    "</GcData>\r\n";

// A library with `n` types, codes 1 to n, enough to scroll the list.
QByteArray manyTypes(int n)
{
    QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GcData>\r\n  <types>\r\n";
    for (int i = 1; i <= n; ++i)
        b += "    <Type ID=\"" + QByteArray::number(i) + "\" SID=\"" + QByteArray::number(i) + "\" Name=\"类型"
            + QByteArray::number(i) + "\" />\r\n";
    return b + "  </types>\r\n  <Spec>\r\n  </Spec>\r\n  <Brand>\r\n  </Brand>\r\n</GcData>\r\n";
}

QStringList itemsOf(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

// The steel picker of a sheet window, driven with the keys a user presses.
class TestSteelPicker : public QObject, protected MainWindowFixture {
    Q_OBJECT

    TFrmChild* m_c = nullptr;
    PageControlHint* m_p = nullptr;

    void enterCell(int col, int row)
    {
        m_c->view()->goToCell(col, row);
        QTRY_VERIFY(m_p->isVisible());
        QTRY_VERIFY2(m_p->TxtGJID()->hasFocus(), qPrintable(QStringLiteral("%1 %2").arg(m_p->isVisible()).arg(
            QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")));
    }
    void typeCode(const QString& code)
    {
        QTest::keyClicks(m_p->TxtGJID(), code);
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Return);
    }
    QString cell(int col, int row = 1) const { return m_c->EGrid().text(col, row); }
    // A key as the user presses it: to whatever holds the focus.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    // Adds through the picker's + button, answering the entry dialog with code and name.
    void addByButton(const QString& code, const QString& name)
    {
        QTimer::singleShot(0, this, [=] {
            auto* d = qobject_cast<TFrmGcZB*>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->box(1)->setText(code);
            d->box(2)->setText(name);
            d->accept();
        });
        QTest::mouseClick(m_p->BtnAddGc(), Qt::LeftButton);
    }
    static QByteArray libraryFile()
    {
        QFile f(programFile(QStringLiteral("GcData.XML")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init()
    {
        openMainWindow();
        QFile f(programFile(QStringLiteral("GcData.XML")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLibrary);
        f.close();
        m_c = newDocument(QStringLiteral("pick.VKD"));
        QVERIFY(m_c);
        // The code box takes the focus only in the active window.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        m_p = m_c->picker();
        QVERIFY(m_p);
        QVERIFY(!m_p->isVisible());
    }
    void cleanup() { closeMainWindow(); }

    // Type, specification and grade by code and by list, each pick one undo step, and the
    // row's weight and area follow the picked specification.
    void pickRowByKeys()
    {
        typeInto(m_c, scLengthFormula, 1, QStringLiteral("2"));
        enterCell(scType, 1);
        QCOMPARE(m_p->ListBoxGJ()->count(), 3);
        QTest::keyClicks(m_p->TxtGJID(), QStringLiteral("1"));
        QCOMPARE(itemsOf(m_p->ListBoxGJ()), QStringList({QStringLiteral("1  ： H型钢"), QStringLiteral("21  ： 角钢"),
                                                         QStringLiteral("10  ： 钢板")}));
        QTest::keyClicks(m_p->TxtGJID(), QStringLiteral("0"));
        QCOMPARE(itemsOf(m_p->ListBoxGJ()), QStringList({QStringLiteral("10  ： 钢板")}));
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Backspace);
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Backspace);
        QCOMPARE(m_p->ListBoxGJ()->count(), 3);
        QTest::keyClicks(m_p->TxtGJID(), QStringLiteral("21"));
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Return);
        QCOMPARE(cell(scType), QStringLiteral("角钢"));
        QCOMPARE(cell(scSID), QStringLiteral("2"));

        // On to the specification: only the row type's entries; the later of two equal codes wins.
        QCOMPARE(m_c->EGrid().currentCol(), int(scSpec));
        QTRY_VERIFY(m_p->isVisible() && m_p->TxtGJID()->hasFocus());
        QCOMPARE(m_p->ListBoxGJ()->count(), 3);
        typeCode(QStringLiteral("12"));
        QCOMPARE(cell(scSpec), QStringLiteral("∟63*6 新"));
        QCOMPARE(cell(scUnitWeight), QStringLiteral("5.8"));
        QCOMPARE(cell(scWeightUnit), QStringLiteral("Kg/m"));
        QCOMPARE(cell(scSurfaceArea), QStringLiteral("0.25"));
        QVERIFY2(cell(scTotalWeight).toDouble() > 0, qPrintable(cell(scTotalWeight)));
        QVERIFY2(cell(scTotalArea).toDouble() > 0, qPrintable(cell(scTotalArea)));

        // The grade from the list: Down selects the first item, Enter takes it and leaves.
        QCOMPARE(m_c->EGrid().currentCol(), int(scGrade));
        QTRY_VERIFY(m_p->isVisible() && m_p->TxtGJID()->hasFocus());
        QCOMPARE(m_p->ListBoxGJ()->currentRow(), -1);  // fewer than four grades: none preselected
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Down);
        QVERIFY(m_p->ListBoxGJ()->hasFocus());
        QTest::keyClick(m_p->ListBoxGJ(), Qt::Key_Down);
        QTest::keyClick(m_p->ListBoxGJ(), Qt::Key_Return);
        QCOMPARE(cell(scGrade), QStringLiteral("Q355B"));
        QTRY_VERIFY(!m_p->isVisible());
        QCOMPARE(m_c->EGrid().currentCol(), int(scLengthFormula));
        QVERIFY(m_c->view()->hasFocus());

        // Each pick is one step back.
        m_c->history().undo();
        QCOMPARE(cell(scGrade), QString());
        QCOMPARE(cell(scSpec), QStringLiteral("∟63*6 新"));
        m_c->history().undo();
        QCOMPARE(cell(scSpec), QString());
        QCOMPARE(cell(scUnitWeight), QString());
        QCOMPARE(cell(scType), QStringLiteral("角钢"));
    }

    void specialCodesAndEscape()
    {
        enterCell(scType, 1);
        typeCode(QStringLiteral("1"));
        QCOMPARE(m_c->EGrid().currentCol(), int(scSpec));
        QTRY_VERIFY(m_p->TxtGJID()->hasFocus());
        typeCode(QStringLiteral("1"));
        QCOMPARE(cell(scSpec), QStringLiteral("HW100*100"));

        // "*" empties the steel but keeps the type ID and the weight.
        enterCell(scType, 1);
        typeCode(QStringLiteral("*"));
        QCOMPARE(cell(scType), QString());
        QCOMPARE(cell(scSpec), QString());
        QCOMPARE(cell(scSID), QStringLiteral("1"));
        QCOMPARE(cell(scUnitWeight), QStringLiteral("16.9"));

        // A code with a leading blank matches nothing, yet the caret moves on.
        enterCell(scType, 2);
        typeCode(QStringLiteral(" 1"));
        QCOMPARE(cell(scType, 2), QString());
        QCOMPARE(m_c->EGrid().currentCol(), int(scSpec));
        QTRY_VERIFY(m_p->isVisible());
        QCOMPARE(m_p->ListBoxGJ()->count(), 0);  // no type in the row: no specifications

        // "#" makes a chapter row.
        enterCell(scType, 3);
        typeCode(QStringLiteral("#"));
        QCOMPARE(cell(scQuotaNo, 3), QStringLiteral("#"));

        // Esc leaves the row as it was, and the current cell where it was: the next key
        // goes to that cell.
        for (int col : {int(scType), int(scSpec), int(scGrade)}) {
            enterCell(col, 4);
            QTest::keyClicks(m_p->TxtGJID(), QStringLiteral("1"));
            QTest::keyClick(m_p->TxtGJID(), Qt::Key_Escape);
            QVERIFY(!m_p->isVisible());
            QCOMPARE(cell(col, 4), QString());
            QVERIFY(m_c->view()->hasFocus());
            QCOMPARE(m_c->EGrid().currentCol(), col);
            QCOMPARE(m_c->EGrid().currentRow(), 4);
            QTest::qWait(0);
            QVERIFY(!m_p->isVisible());
        }
        press(Qt::Key_Right);
        QCOMPARE(m_c->EGrid().currentCol(), int(scLengthFormula));

        // A member row opens no picker.
        typeInto(m_c, scPartNo, 6, QStringLiteral("*"));
        m_c->view()->goToCell(scType, 6);
        QTest::qWait(0);
        QVERIFY(!m_p->isVisible());
    }

    // Below the cell, or above it when the cell is near the bottom of the screen.
    void placement()
    {
        enterCell(scType, 3);
        const QRect cell = m_c->view()->visualRect(m_c->model()->indexOfCell(scType, 3));
        QCOMPARE(m_p->pos(), QPoint(cell.left() + 20, cell.bottom() + 15));
        m_main->settings().setScreenHeight(cell.bottom() + 250 - 20 + 290);
        enterCell(scGrade, 20);
        const QRect low = m_c->view()->visualRect(m_c->model()->indexOfCell(scGrade, 20));
        QVERIFY(low.bottom() > m_main->settings().screenHeight() - 250);
        QCOMPARE(m_p->pos(), QPoint(low.left() + 10, low.top() - 270 + 15));
    }

    // Scrolling the grid carries the open popup with its cell; once the cell is out of
    // sight the popup closes instead of covering another row.
    void followsScroll()
    {
        enterCell(scType, 3);
        QScrollBar* bar = m_c->view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 1);
        const auto cellRect = [this] { return m_c->view()->visualRect(m_c->model()->indexOfCell(scType, 3)); };
        const QRect before = cellRect();
        bar->setValue(bar->value() + 1);
        const QRect cell = cellRect();
        QVERIFY(cell.top() < before.top());
        QVERIFY(m_p->isVisible());
        QCOMPARE(m_p->pos(), QPoint(cell.left() + 20, cell.bottom() + 15));
        bar->setValue(bar->maximum());
        QVERIFY(!m_c->view()->viewport()->rect().intersects(cellRect()));
        QVERIFY(!m_p->isVisible());
    }

    // Ctrl+Z goes on undoing through the steel cells, from the grid and from the open picker,
    // and never brings back a code into the code box.
    void undoThroughPicks()
    {
        typeInto(m_c, scLengthFormula, 1, QStringLiteral("2"));
        enterCell(scType, 1);
        typeCode(QStringLiteral("21"));
        QTRY_VERIFY(m_p->isVisible() && m_p->TxtGJID()->hasFocus());
        typeCode(QStringLiteral("12"));
        QTRY_VERIFY(m_p->isVisible() && m_p->TxtGJID()->hasFocus());
        typeCode(QStringLiteral("2"));
        QTRY_VERIFY(!m_p->isVisible());
        QCOMPARE(cell(scGrade), QStringLiteral("Q355B"));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(scGrade), QString());
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(scSpec), QString());
        QCOMPARE(cell(scUnitWeight), QString());
        QVERIFY(!m_p->isVisible());
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(cell(scSpec), QStringLiteral("∟63*6 新"));

        // From the open picker: the type just picked is undone, the picker closes empty-handed.
        enterCell(scType, 2);
        typeCode(QStringLiteral("1"));
        QCOMPARE(cell(scType, 2), QStringLiteral("H型钢"));
        QTRY_VERIFY(m_p->isVisible() && m_p->TxtGJID()->hasFocus());
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(scType, 2), QString());
        QCOMPARE(cell(scSID, 2), QString());
        QVERIFY(!m_p->isVisible());
        QCOMPARE(m_p->TxtGJID()->text(), QString());
        QCOMPARE(m_c->EGrid().currentCol(), int(scType));  // where the undone step began
        QTest::qWait(0);
        QVERIFY(!m_p->isVisible());
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(scSpec), QString());  // on to row 1's steps
        QVERIFY(!m_p->isVisible());
    }

    // Each opening shows the list from its first item, also after a scroll to its end.
    void listStartsAtFirstItem()
    {
        QFile f(programFile(QStringLiteral("GcData.XML")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(manyTypes(60));
        f.close();
        enterCell(scType, 1);
        QCOMPARE(m_p->ListBoxGJ()->count(), 60);  // the file changed: read again
        QScrollBar* bar = m_p->ListBoxGJ()->verticalScrollBar();
        QTest::keyClick(m_p->TxtGJID(), Qt::Key_Down);
        QTest::keyClick(m_p->ListBoxGJ(), Qt::Key_End);
        QTRY_VERIFY(bar->value() > 0);
        QTest::keyClick(m_p->ListBoxGJ(), Qt::Key_Escape);
        enterCell(scType, 2);
        QTRY_COMPARE(bar->value(), 0);
        QCOMPARE(m_p->ListBoxGJ()->currentRow(), -1);
        QTest::keyClicks(m_p->TxtGJID(), QStringLiteral("5"));
        QCOMPARE(bar->value(), 0);
    }

    // A cell near the bottom of the grid gets the popup above it; the grid's edges never cut it.
    void neverCutByTheGrid()
    {
        m_main->settings().setScreenHeight(100000);  // the screen rule alone would open it below
        QWidget* vp = m_c->view()->viewport();
        int row = 1;
        while (m_c->view()->visualRect(m_c->model()->indexOfCell(scSpec, row + 1)).bottom() < vp->height())
            ++row;
        const QRect cell = m_c->view()->visualRect(m_c->model()->indexOfCell(scSpec, row));
        QVERIFY2(cell.top() > 262 + 30, "the grid is too low for the test");
        enterCell(scSpec, row);
        QVERIFY2(vp->rect().contains(m_p->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(
            m_p->x()).arg(m_p->y()).arg(m_p->width()).arg(m_p->height()).arg(vp->width()).arg(vp->height())));
        QCOMPARE(m_p->y(), cell.top() - 270 + 15);  // where the screen rule puts it above a cell
        QCOMPARE(m_p->x(), cell.left() + 20);
    }

    // Two sheet windows and the library window add to one library: every addition is in
    // the file and in every list; an addition by another program shows at the next opening.
    void oneLibraryForEveryWindow()
    {
        TFrmChild* a = m_c;
        TFrmChild* b = newDocument(QStringLiteral("second.VKD"));
        QVERIFY(b && b != a);
        QCOMPARE(&a->steelLibrary(), &b->steelLibrary());

        m_p = a->picker();
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
        m_c = a;
        enterCell(scGrade, 1);
        addByButton(QStringLiteral("3"), QStringLiteral("Q390B"));
        QTRY_VERIFY(m_p->isVisible());

        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
        m_c = b;
        m_p = b->picker();
        enterCell(scGrade, 1);
        QCOMPARE(itemsOf(m_p->ListBoxGJ()).last(), QStringLiteral("3  ： Q390B"));
        addByButton(QStringLiteral("4"), QStringLiteral("Q420B"));
        QTRY_COMPARE(m_p->ListBoxGJ()->count(), 4);
        QVERIFY(libraryFile().contains("Name=\"Q390B\""));
        QVERIFY(libraryFile().contains("Name=\"Q420B\""));

        // The library window starts from the same library and its save reaches the pickers.
        QTimer::singleShot(0, this, [this] {
            auto* w = qobject_cast<TFrmGcData*>(QApplication::activeModalWidget());
            QVERIFY(w);
            QCOMPARE(w->PGrid()->rowCount(), 4);
            QTimer::singleShot(0, this, [] {
                auto* d = qobject_cast<TFrmGcZB*>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->setValues({QStringLiteral("40"), QStringLiteral("方管")});
                d->accept();
            });
            w->addEntry(0);
            QVERIFY(w->saveLibrary());
        });
        cmd().steelLibrary->trigger();
        QVERIFY(libraryFile().contains("Name=\"方管\""));
        QVERIFY(libraryFile().contains("Name=\"Q390B\""));
        QVERIFY(libraryFile().contains("Name=\"Q420B\""));

        // Another program adds a type: the next list shows it next to the window's.
        SteelLibrary cli;
        QVERIFY(cli.LoadSteelLibrary(programFile(QStringLiteral("GcData.XML"))));
        QVERIFY(cli.AddSteelType(QStringLiteral("50"), QStringLiteral("圆管")));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
        m_c = a;
        m_p = a->picker();
        enterCell(scType, 3);
        const QStringList types = itemsOf(m_p->ListBoxGJ());
        QCOMPARE(types.mid(3), QStringList({QStringLiteral("40  ： 方管"), QStringLiteral("50  ： 圆管")}));
    }

    // The add button opens the entry dialog for the column; the new entry is saved and listed.
    void addButton()
    {
        enterCell(scGrade, 1);
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<TFrmGcZB*>(QApplication::activeModalWidget());
            QVERIFY(d);
            seen << d->windowTitle();
            QVERIFY(m_p->isVisible());  // the click on + did not close the picker under the dialog
            d->box(1)->setText(QStringLiteral("3"));
            d->box(2)->setText(QStringLiteral("  "));
            d->accept();  // name missing: told, stays open
            QVERIFY(d->isVisible());
            d->box(2)->setText(QStringLiteral("Q390B"));
            d->accept();
        });
        QTest::mouseClick(m_p->BtnAddGc(), Qt::LeftButton);  // as the user clicks: the focus goes somewhere
        QCOMPARE(seen, QStringList({QStringLiteral("新增牌号")}));
        QCOMPARE(MessageBox::shownTexts(), QStringList({QStringLiteral("参数输入不全，请重新输入?")}));
        QCOMPARE(m_p->ListBoxGJ()->count(), 3);
        QCOMPARE(m_p->ListBoxGJ()->item(2)->text(), QStringLiteral("3  ： Q390B"));
        // The picker stays open on the new entry, ready for Enter.
        QTRY_VERIFY(m_p->isVisible());
        QCOMPARE(m_p->ListBoxGJ()->currentRow(), 2);
        // Offscreen nothing gives the window back its activation; the code box is what gets the focus then.
        QTRY_COMPARE(m_main->focusWidget(), static_cast<QWidget*>(m_p->TxtGJID()));
        QCOMPARE(m_c->EGrid().currentCol(), int(scGrade));
        QFile f(programFile(QStringLiteral("GcData.XML")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("Name=\"Q390B\"")));

        // No type in the row: the button does nothing in the 规格 column.
        m_main->activateWindow();  // offscreen, nothing hands the activation back after a dialog
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        enterCell(scSpec, 2);
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            if (auto* d = QApplication::activeModalWidget()) {
                opened = true;
                d->close();
            }
        });
        m_p->BtnAddGc()->click();
        QTest::qWait(0);
        QVERIFY(!opened);
    }
};

QTEST_MAIN(TestSteelPicker)
#include "tst_steelpicker.moc"
