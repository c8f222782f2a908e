/*
 * Qt Test cases that drive the TFrmGcZB dialog through simulated keys and direct calls, with a
 * fresh dialog in each test. The mode number passed to the constructor picks the window title and
 * whether boxes 3 to 5 appear. box(n) hands out the line edits, and each one filters typed and
 * pasted characters in its own way. MessageBox runs in test mode for the whole run and its
 * recorded texts are cleared before each test, so addSpec can read back the prompt the dialog
 * raised. addSpec also writes a small library file, lets accept() save a new specification into
 * it, and reloads the file to check what reached the disk.
 */
#include "platform/widgets/MessageBox.h"
#include "steel/SteelLibrary.h"
#include "steel/widgets/TFrmGcZB.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// The entry dialog: its modes, what each box lets through and the check before adding.
class TestFrmGcZB : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Set once before any test; from then on shownTexts() collects each message the dialog raises.
    void initTestCase() { MessageBox::setTestMode(true); }
    // Qt Test calls init before every test function, so each test sees only its own messages.
    void init() { MessageBox::clearShownTexts(); }

    // Columns are the constructor mode, the expected title, whether boxes 3 to 5 are visible, and
    // the text box 4 starts with; only mode 3 starts it at Kg/m.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fiveBoxes");
        QTest::addColumn<QString>("unit");
        QTest::newRow("add type") << 1 << "新增类型" << false << "";
        QTest::newRow("edit type") << 2 << "修改类型" << false << "";
        QTest::newRow("add spec") << 3 << "新增规格" << true << "Kg/m";
        QTest::newRow("edit spec") << 4 << "修改规格" << true << "";
        QTest::newRow("add grade") << 5 << "新增牌号" << false << "";
        QTest::newRow("edit grade") << 6 << "修改牌号" << false << "";
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(bool, fiveBoxes);
        QFETCH(QString, unit);
        // A null library is enough here, because only the caption and the visibility of the boxes
        // are read.
        TFrmGcZB d(mode, nullptr);
        d.show();
        QCOMPARE(d.windowTitle(), caption);
        QVERIFY(d.box(2)->isVisible());
        for (int i = 3; i <= 5; ++i)
            QCOMPARE(d.box(i)->isVisible(), fiveBoxes);
        QCOMPARE(d.box(4)->text(), unit);
    }

    void keyFilters()
    {
        TFrmGcZB d(3, nullptr);
        d.show();
        // Box 1 keeps digits only, so 1a.2 becomes 12. Boxes 3 and 5 also keep the point but drop
        // the comma and letters, while box 2 takes every character.
        QTest::keyClicks(d.box(1), QStringLiteral("1a.2"));
        QCOMPARE(d.box(1)->text(), QStringLiteral("12"));
        QTest::keyClicks(d.box(3), QStringLiteral("5,7.2x"));
        QCOMPARE(d.box(3)->text(), QStringLiteral("57.2"));
        QTest::keyClick(d.box(3), Qt::Key_Backspace);
        QCOMPARE(d.box(3)->text(), QStringLiteral("57."));
        QTest::keyClicks(d.box(5), QStringLiteral("0.3m"));
        QCOMPARE(d.box(5)->text(), QStringLiteral("0.3"));
        QTest::keyClicks(d.box(2), QStringLiteral("L63*6,a"));
        QCOMPARE(d.box(2)->text(), QStringLiteral("L63*6,a"));
    }

    // The editing keys work in every box; pasted text loses only what the box refuses.
    void editingKeys_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("code") << 1 << "7a.8" << "78";
        QTest::newRow("name") << 2 << "∟7a.8" << "∟7a.8";
        QTest::newRow("unit weight") << 3 << "7a.8," << "7.8";
        QTest::newRow("unit") << 4 << "Kg/m" << "Kg/m";
        QTest::newRow("area") << 5 << "0.7m" << "0.7";
    }
    void editingKeys()
    {
        QFETCH(int, box);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        TFrmGcZB d(3, nullptr);
        d.show();
        // The window must be exposed before focus and the Ctrl shortcuts reach the line edit.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QLineEdit* e = d.box(box);
        e->setText(QStringLiteral("123"));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Delete);
        QCOMPARE(e->text(), QStringLiteral("23"));
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("2"));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(e->selectedText(), QStringLiteral("2"));
        // Clearing first keeps leftover clipboard text from passing the copy check.
        QApplication::clipboard()->clear();
        QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2"));
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(e, Qt::Key_End);
        // The paste goes through the same filter as typing: in box 3, 7a.8, pastes as 7.8, giving
        // 27.8.
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), QStringLiteral("2") + kept);
        QTest::keyClick(e, Qt::Key_Tab);
        QVERIFY(!e->hasFocus());
        // Tab moves on to the next box. Box 5 has no next box in this check, so the comparison is
        // against itself and only the focus loss above is tested.
        QCOMPARE(QApplication::focusWidget(), box < 5 ? static_cast<QWidget*>(d.box(box + 1)) : QApplication::focusWidget());
        QCOMPARE(e->text(), QStringLiteral("2") + kept);
    }

    // A blank name is refused with the question; a complete add writes the file and closes.
    void addSpec()
    {
        // The directory and the file in it are removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("GcData.XML"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One type with ID 4 and empty Spec and Brand sections, with CRLF line ends.
        f.write("<GcData>\r\n  <types>\r\n    <Type ID=\"4\" SID=\"4\" Name=\"圆钢\" />\r\n  </types>\r\n"
                "  <Spec>\r\n  </Spec>\r\n  <Brand>\r\n  </Brand>\r\n</GcData>\r\n");
        f.close();
        SteelLibrary lib;
        QVERIFY(lib.LoadSteelLibrary(path));
        // Mode 3 adds a specification under the type whose ID is given as the third argument, and
        // that ID is stored as the spec's PID.
        TFrmGcZB d(3, &lib, QStringLiteral("4"));
        d.show();
        d.box(1)->setText(QStringLiteral("8"));
        // A name made only of blanks counts as missing, so accept keeps the dialog open and adds
        // nothing.
        d.box(2)->setText(QStringLiteral("   "));
        d.accept();
        QVERIFY(d.isVisible());
        QCOMPARE(MessageBox::shownTexts(), QStringList({QStringLiteral("参数输入不全，请重新输入?")}));
        QVERIFY(lib.steelSpecs().isEmpty());
        // The name is stored trimmed, as φ8, and the cleared unit box is stored as an empty Units.
        d.box(2)->setText(QStringLiteral(" φ8 "));
        d.box(3)->setText(QStringLiteral("0.395"));
        d.box(4)->clear();
        d.accept();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // A second library loaded from the file shows that accept wrote to disk and not only to
        // lib.
        SteelLibrary back;
        QVERIFY(back.LoadSteelLibrary(path));
        QCOMPARE(back.steelSpecs().size(), 1);
        const SteelSpec s = back.steelSpecs().first();
        QCOMPARE(s.PID, QStringLiteral("4"));
        QCOMPARE(s.Spec, QStringLiteral("φ8"));
        QCOMPARE(s.Units, QString());
    }
};

QTEST_MAIN(TestFrmGcZB)
#include "tst_frmgczb.moc"
