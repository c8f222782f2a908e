/*
 * Drives the tool windows through real widgets: the unit-weight window, the surface calculator,
 * the surface lookup, the section-area lookup and the formula generator. It uses key presses,
 * mouse clicks and direct calls. MainWindowFixture supplies the main window, the documents and the
 * command actions. Small XML files written into a temporary directory feed the section-area lookup
 * and the generator. init clears the recorded message-box texts before each test, so every check
 * of MessageBox::shownTexts sees only that test's messages.
 */
#include "support/widgets/MainWindowFixture.h"

#include "sheet/SheetLayout.h"
#include "sheet/widgets/SheetEditor.h"
#include "tools/widgets/SectionSketch.h"
#include "tools/widgets/SurfaceLookupView.h"
#include "tools/widgets/TFrmArea.h"
#include "tools/widgets/TFrmAreaCalc.h"
#include "tools/widgets/TFrmAreaFind.h"
#include "tools/widgets/TFrmCalcBMJ.h"
#include "tools/widgets/TFrmSteelDZ.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace sectioncalc;

namespace {

// Two captions share ID C, the model with ID X has no caption, and [5 appears twice with different
// areas. sectionAreaLookup checks each of these cases.
const QByteArray kAreaData = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Data>
  <Define>
    <Caption Name="槽钢" ID="C"/>
    <Caption Name="槽钢(轻型)" ID="C"/>
    <Caption Name="角钢" ID="L"/>
  </Define>
  <Area>
    <GList ID="C" Type="[5" AreaList="6.928 cm²"/>
    <GList ID="X" Type="无族" AreaList="1 cm²"/>
    <GList ID="C" Type="[6.3" AreaList="8.451 cm²"/>
    <GList ID="C" Type="[5" AreaList="9.999 cm²"/>
    <GList ID="L" Type="∟2*3" AreaList="1.132 cm²"/>
  </Area>
</Data>
)xml";

// Only two shapes. 矩形板 gives the formula 200*300/1000000 for the insert test, and 圆板 has a single
// parameter.
const QByteArray kAreaExp = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Area>
    <GList Name="矩形板" Formula="a*b/1000000" Parameter="a,b" Note="长(mm),宽(mm)"/>
    <GList Name="圆板" Formula="3.1416*d*d/4/1000000" Parameter="d" Note="直径(mm)"/>
  </Area>
</Root>
)xml";

// Types into a box the way a user does, one key press and release at a time.
void typeText(QLineEdit* box, const QString& text)
{
    // Selecting and deleting first replaces any text already in the box. keyClicks then sends a
    // press and a release per character, so anything that recomputes on key release runs after
    // each one.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Keys as the keyboard sends them: each to whichever widget has the focus at that moment.
void typeKeys(const QString& text)
{
    // The focus widget is looked up again for every key, so later keys follow the focus if an
    // earlier key opens an editor. toLatin1 limits this to Latin-1 characters.
    for (QChar ch : text)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

void clickItem(QListWidget* list, int row)
{
    // Clicks the centre of the item in viewport coordinates, where a real mouse click on the list
    // would land.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

class TestToolWindows : public QObject, protected MainWindowFixture {
    Q_OBJECT

    QTemporaryDir m_files;

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        // Returns an empty path unless every byte was written.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // What the screenshot of a window must be: the window's size, not blank.
    static void saveScreenshot(QWidget* w, const QString& name)
    {
        const QImage shot = w->grab().toImage();
        // The grab is in device pixels, so the expected size is the widget size times the pixel
        // ratio.
        QCOMPARE(shot.size(), w->size() * shot.devicePixelRatio());
        QSet<QRgb> colours;
        // Samples every seventh pixel and requires more than eight colours, which rejects a blank
        // or single-colour grab.
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY(colours.size() > 8);
        // Saved next to the test executable, under the given name.
        QVERIFY(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestCase();
        // The Song face the program asks for, as main() maps it.
        for (const QString& song : {QStringLiteral("宋体"), QStringLiteral("SimSun")})
            QFont::insertSubstitutions(song, {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei")});
    }
    // Each test starts with no recorded message texts.
    void init() { MessageBox::clearShownTexts(); }

    void unitWeightRecomputesOnKeyRelease_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("typed"); // name=value, in typing order
        QTest::addColumn<QStringList>("results");
        QTest::newRow("hot-rolled H") << int(WeightPage::HotRolledH)
                                      << QStringList{"h=200", "b=100", "tw=5.5", "t=8"} << QStringList{"21.643"};
        QTest::newRow("I-beam") << int(WeightPage::IBeam) << QStringList{"h=200", "b=100", "tw=5.5", "t=8"}
                                << QStringList{"20.504"};
        QTest::newRow("C") << int(WeightPage::C) << QStringList{"h=160", "b=60", "c=20", "t=2.5"} << QStringList{"6.28"};
        QTest::newRow("Z") << int(WeightPage::Z) << QStringList{"h=160", "b=60", "c=20", "t=2.5"} << QStringList{"5.966"};
        QTest::newRow("tapered") << int(WeightPage::TaperedH)
                                 << QStringList{"h1=300", "h2=300", "b=150", "t2=6", "t1=10", "L=6000"}
                                 << QStringList{"226.08", "7.008"};
        // Letters count as 0: b is 0, so only the web and the fillets remain.
        QTest::newRow("letters") << int(WeightPage::HotRolledH) << QStringList{"h=200", "b=abc", "tw=5.5", "t=8"}
                                 << QStringList{"9.083"};
    }

    void unitWeightRecomputesOnKeyRelease()
    {
        QFETCH(int, page);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, results);
        TFrmSteelDZ window;
        TFrmSteelDZ* w = &window;
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const auto p = WeightPage(page);
        // The page enum doubles as the tab index.
        w->pages()->setCurrentIndex(page);
        for (const QString& t : typed) {
            // The box name is the part before '=' and the typed text is the part after it.
            QLineEdit* box = w->box(p, t.section(u'=', 0, 0));
            QVERIFY(box);
            typeText(box, t.section(u'=', 1));
        }
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(w->resultBox(p, i)->text(), results[i]);

        // Emptying a guard box leaves what was shown.
        QLineEdit* guard = w->box(p, weightPage(p).guards.last());
        guard->setFocus();
        guard->selectAll();
        QTest::keyClick(guard, Qt::Key_Backspace);
        QVERIFY(guard->text().isEmpty());
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(w->resultBox(p, i)->text(), results[i]);
        // The sketch lights the dimension being typed.
        QCOMPARE(w->sketch(p)->highlight(), weightPage(p).guards.last().toLower());
    }

    void toolWindowsAreSingle()
    {
        // showInstance creates the window on its first call and afterwards returns the same
        // window, restoring it from minimized.
        QPointer<TFrmSteelDZ> a = TFrmSteelDZ::showInstance(nullptr);
        QVERIFY(a && a->isVisible());
        a->showMinimized();
        QCOMPARE(TFrmSteelDZ::showInstance(nullptr), a.data());
        QVERIFY(!a->isMinimized());
        a->close();
        // Closing deletes the window, so the QPointer goes null and instance() reports none. The
        // next showInstance builds a new window.
        QTRY_VERIFY(!a);
        QVERIFY(!TFrmSteelDZ::instance());
        QPointer<TFrmSteelDZ> b = TFrmSteelDZ::showInstance(nullptr);
        QVERIFY(b);
        b->close();
        QTRY_VERIFY(!b);

        QPointer<TFrmCalcBMJ> c = TFrmCalcBMJ::showInstance(nullptr);
        QCOMPARE(TFrmCalcBMJ::showInstance(nullptr), c.data());
        c->close();
        QTRY_VERIFY(!TFrmCalcBMJ::instance());
    }

    void mainWindowOpensTheTools()
    {
        openMainWindow();
        // All four tool actions are enabled before any document is open.
        for (QAction* a : {cmd().unitWeight, cmd().surfaceCalc, cmd().surfaceLookup, cmd().sectionLookup})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        cmd().unitWeight->trigger();
        QPointer<TFrmSteelDZ> weight = TFrmSteelDZ::instance();
        QVERIFY(weight && weight->isVisible());
        // The window is parented to the main window, and a second trigger reuses it instead of
        // adding another child.
        QCOMPARE(weight->parentWidget(), m_main.get());
        cmd().unitWeight->trigger();
        QCOMPARE(m_main->findChildren<TFrmSteelDZ*>().size(), 1);
        cmd().surfaceCalc->trigger();
        cmd().surfaceCalc->trigger();
        QCOMPARE(m_main->findChildren<TFrmCalcBMJ*>().size(), 1);
        QVERIFY(TFrmCalcBMJ::instance()->isVisible());

        // The lookups and the generator are modal, made for each use.
        auto runModal = [](QAction* a) {
            QString shown;
            QTimer::singleShot(0, [&shown] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    shown = w->objectName();
                    static_cast<QDialog*>(w)->reject();
                }
            });
            a->trigger();
            return shown;
        };
        QCOMPARE(runModal(cmd().surfaceLookup), QStringLiteral("TFrmAreaFind"));
        QCOMPARE(runModal(cmd().sectionLookup), QStringLiteral("TFrmArea"));
        // No lookup dialog survives its use as a child of the main window.
        QVERIFY(m_main->findChildren<TFrmAreaFind*>().isEmpty());
        QVERIFY(m_main->findChildren<TFrmArea*>().isEmpty());

        // The formula generator needs an open document, and it also appears in the grid's context
        // menu.
        QVERIFY(!cmd().areaFormula->isEnabled());
        TFrmChild* c = newDocument(QStringLiteral("工具.VKD"));
        QVERIFY(c);
        // QTRY because the action is enabled only after the new document's activation has been
        // processed.
        QTRY_VERIFY(cmd().areaFormula->isEnabled());
        QVERIFY(cmd().gridPopup->actions().contains(cmd().areaFormula));
        QCOMPARE(runModal(cmd().areaFormula), QStringLiteral("TFrmAreaCalc"));

        weight->close();
        TFrmCalcBMJ::instance()->close();
        // Both tool windows must be destroyed before the documents and the main window are closed.
        QTRY_VERIFY(!weight && !TFrmCalcBMJ::instance());
        closeAllAnswering(QMessageBox::No);
        closeMainWindow();
    }

    void surfaceCalculator_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("dims");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("text");
        QTest::newRow("H") << int(SurfacePage::H) << QStringList{"200", "100", "5.5", "8"} << "1" << "4.734"
                           << "1根6米 H型钢表面积约为：";
        QTest::newRow("C(Z)") << int(SurfacePage::CZ) << QStringList{"160", "60", "20", "2.5"} << "1" << "3.87"
                              << "1根6米 C(Z)型钢表面积约为：";
        QTest::newRow("round") << int(SurfacePage::Round) << QStringList{"100"} << "1" << "1.885"
                               << "1条6米 圆钢(管)表面积约为：";
        QTest::newRow("angle") << int(SurfacePage::Angle) << QStringList{"50", "50", "8"} << "1" << "1.2"
                               << "1支6米 角钢表面积约为：";
        QTest::newRow("plate") << int(SurfacePage::Plate) << QStringList{"1000", "10"} << "1" << "12.14"
                               << "1块钢板表面积约为：";
        QTest::newRow("letters in the count") << int(SurfacePage::Round) << QStringList{"100"} << "两根" << "0"
                                              << "两根条6米 圆钢(管)表面积约为：";
    }

    void surfaceCalculator()
    {
        QFETCH(int, page);
        QFETCH(QStringList, dims);
        QFETCH(QString, count);
        QFETCH(QString, area);
        QFETCH(QString, text);
        TFrmCalcBMJ w;
        w.show();
        // A fresh window shows length 6 and the placeholder 计算结果 before any calculation.
        QCOMPARE(w.lengthBox()->text(), QStringLiteral("6"));
        QCOMPARE(w.resultText()->text(), QStringLiteral("计算结果"));
        w.pages()->setCurrentIndex(page);
        // Boxes are filled with setText here. The result changes only on the calculate click.
        w.countBox()->setText(count);
        const QStringList names = surfacePage(SurfacePage(page)).inputs;
        // Dimensions go into the page's input boxes in the order that surfacePage lists them.
        for (int i = 0; i < dims.size(); ++i)
            w.box(SurfacePage(page), names[i])->setText(dims[i]);
        QTest::mouseClick(w.calculateButton(), Qt::LeftButton);
        QCOMPARE(w.resultBox()->text(), area);
        QCOMPARE(w.resultText()->text(), text);
    }

    void lookupCopiesNothing()
    {
        TFrmAreaFind w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row counts of the five lookup tables, in tab order.
        const QList<int> rows{33, 45, 82, 65, 41};
        QCOMPARE(w.pages()->count(), rows.size());
        for (int page = 0; page < rows.size(); ++page) {
            w.pages()->setCurrentIndex(page);
            SurfaceLookupView* t = w.table(page);
            QCOMPARE(t->model()->rowCount(), rows[page]);
            // A marker text on the clipboard shows whether either copy shortcut replaced it.
            QGuiApplication::clipboard()->setText(QStringLiteral("用户的剪贴板"));
            t->setFocus();
            t->setCurrentIndex(t->model()->index(0, 0));
            t->selectAll();
            QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(t, Qt::Key_Insert, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("用户的剪贴板"));
            // Nor can a cell be edited.
            QTest::keyClick(t, Qt::Key_F2);
            // F2 would open an editor and take the focus. Focus staying on the table shows that
            // cells are read-only.
            QCOMPARE(QApplication::focusWidget(), t);
        }
    }

    void sectionAreaLookup()
    {
        const QString path = writeFile(QStringLiteral("AreaData.XML"), kAreaData);
        TFrmArea w(nullptr, path);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The file is valid, so no message may be shown.
        QVERIFY(MessageBox::shownTexts().isEmpty());
        // The three captions give three entries, and the first one is selected.
        QCOMPARE(w.ComBoxName()->count(), 3);
        QCOMPARE(w.ComBoxName()->currentText(), QStringLiteral("槽钢"));
        auto models = [&] {
            QStringList l;
            for (int i = 0; i < w.ListBoxType()->count(); ++i)
                l.append(w.ListBoxType()->item(i)->text());
            return l;
        };
        // A model whose family is not defined is never listed; two families of one key
        // show the same models.
        const QStringList channels{"[5", "[6.3", "[5"};
        // The model with ID X is left out, and both [5 entries stay in file order.
        QCOMPARE(models(), channels);
        w.ComBoxName()->setCurrentIndex(1);
        QCOMPARE(models(), channels);
        // No area is listed until a model is clicked.
        QVERIFY(w.ListBoxMJ()->count() == 0);
        // The second [5 shows the first one's area.
        clickItem(w.ListBoxType(), 2);
        QCOMPARE(w.ListBoxMJ()->count(), 2);
        QCOMPARE(w.ListBoxMJ()->item(0)->text(), QStringLiteral("[5"));
        QCOMPARE(w.ListBoxMJ()->item(1)->text(), QStringLiteral("截面面积：6.928 cm²"));
        clickItem(w.ListBoxType(), 1);
        QCOMPARE(w.ListBoxMJ()->item(1)->text(), QStringLiteral("截面面积：8.451 cm²"));
        w.ComBoxName()->setCurrentIndex(2);
        QCOMPARE(models(), QStringList{"∟2*3"});
        // The family ID of the selected caption.
        QCOMPARE(w.currentFamilyId(), QStringLiteral("L"));
    }

    void generatorInsertsOneUndoStep()
    {
        openMainWindow();
        TFrmChild* c = newDocument(QStringLiteral("生成.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        // Rows 2 and 3 hold members, so the insert can be seen to push 檩条 down a row.
        typeInto(c, scMemberName, 2, QStringLiteral("钢梁"));
        typeInto(c, scMemberName, 3, QStringLiteral("檩条"));
        // The cursor on row 2 decides where the new row goes: the insert lands at row 3.
        c->view()->goToCell(scMemberName, 2);
        const int rows = g.rowCount();
        const int steps = c->history().undoCount();

        {
            TFrmAreaCalc w(c, m_main.get(), writeFile(QStringLiteral("AreaExp.XML"), kAreaExp));
            w.show();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.ComBoxXC()->count(), 2);
            QTableWidget* grid = w.AGrid();
            QCOMPARE(grid->rowCount(), 2);
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("长(mm)"));
            grid->item(0, 2)->setText(QStringLiteral("200"));
            // The second value is still in its editor when the button is clicked.
            grid->setCurrentCell(1, 2);
            grid->editItem(grid->item(1, 2));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->setText(QStringLiteral("300"));
            QTest::mouseClick(w.BtnMake(), Qt::LeftButton);
            // The values replace a and b in the template a*b/1000000.
            QCOMPARE(w.TxtFormula()->text(), QStringLiteral("200*300/1000000"));

            QTest::mouseClick(w.BtnInsert(), Qt::LeftButton);
            // The generator stays open after inserting.
            QVERIFY(w.isVisible());
            QCOMPARE(g.rowCount(), rows + 1);
            QCOMPARE(g.currentRow(), 3);
            // The formula goes into the length-formula column and its value, 0.06, into the
            // quantity column.
            QCOMPARE(g.text(scLengthFormula, 3), QStringLiteral("200*300/1000000"));
            QCOMPARE(g.text(scQuantity, 3), QStringLiteral("0.06"));
            QCOMPARE(g.text(scMemberName, 4), QStringLiteral("檩条"));
            // The inserted row and its texts form a single undo step, so one undo removes all of
            // them.
            QCOMPARE(c->history().undoCount(), steps + 1);
            c->editor().undo();
            QCOMPARE(g.rowCount(), rows);
            QCOMPARE(g.text(scMemberName, 3), QStringLiteral("檩条"));
            QVERIFY(g.text(scLengthFormula, 3).isEmpty());

            // An empty value reads 0; another shape starts with empty values.
            grid->item(1, 2)->setText(QString());
            QTest::mouseClick(w.BtnMake(), Qt::LeftButton);
            // The cleared cell reads as 0 in the formula.
            QCOMPARE(w.TxtFormula()->text(), QStringLiteral("200*0/1000000"));
            w.ComBoxXC()->setCurrentIndex(1);
            QCOMPARE(grid->rowCount(), 1);
            // Switching to 圆板 gives its single parameter row, with an empty value.
            QVERIFY(grid->item(0, 2)->text().isEmpty());
        }
        closeAllAnswering(QMessageBox::No);
        closeMainWindow();
    }

    // Typing as a user does: the keys go to the first value cell as soon as the window is up,
    // and a click on the highlighted value cell followed at once by typing keeps every digit.
    void generatorTakesTypedValues_data()
    {
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("focus starts in the first value") << false;
        QTest::newRow("click on the highlighted cell, type at once") << true;
    }
    void generatorTakesTypedValues()
    {
        QFETCH(bool, clickFirst);
        TFrmAreaCalc w(nullptr, nullptr, writeFile(QStringLiteral("AreaExp.XML"), kAreaExp));
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget* grid = w.AGrid();
        // QTRY because the focus reaches the grid only after the window becomes active.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRow(), 0);
        // Column 2 holds the values, and column 0 holds the descriptions.
        QCOMPARE(grid->currentColumn(), 2);
        if (clickFirst) {
            QVERIFY(grid->item(0, 2)->isSelected());
            // A click on the already selected cell must not swallow the digits typed right after
            // it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
        }
        typeKeys(QStringLiteral("1500"));
        // Tab commits 1500 and moves on to the second value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeKeys(QStringLiteral("300"));
        QTest::mouseClick(w.BtnMake(), Qt::LeftButton);
        QCOMPARE(w.TxtFormula()->text(), QStringLiteral("1500*300/1000000"));
    }

    void unreadableDataFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        // A null QByteArray means no file is written at all. QByteArray("") would write an empty
        // file instead.
        QTest::newRow("AreaData missing") << "AreaData.XML" << QByteArray();
        // The XML is cut off partway through a tag.
        QTest::newRow("AreaData malformed") << "AreaData.XML" << QByteArray("<Data><Define><Caption Name=\"x\"");
        QTest::newRow("AreaExp missing") << "AreaExp.XML" << QByteArray();
        QTest::newRow("AreaExp malformed") << "AreaExp.XML" << QByteArray("<Root><Area><GList Name=\"x\"></Area>");
    }

    void unreadableDataFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (!bytes.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        std::unique_ptr<QDialog> w;
        if (name == u"AreaData.XML") {
            auto* a = new TFrmArea(nullptr, path);
            QCOMPARE(a->ComBoxName()->count(), 0);
            QCOMPARE(a->ListBoxType()->count(), 0);
            w.reset(a);
        } else {
            auto* a = new TFrmAreaCalc(nullptr, nullptr, path);
            QCOMPARE(a->ComBoxXC()->count(), 0);
            QCOMPARE(a->AGrid()->rowCount(), 0);
            // Nothing to generate or insert into: the buttons do nothing.
            QTest::mouseClick(a->BtnMake(), Qt::LeftButton);
            QTest::mouseClick(a->BtnInsert(), Qt::LeftButton);
            w.reset(a);
        }
        const QStringList shown = MessageBox::shownTexts();
        // Exactly one message is shown, and it names the path with native separators.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QDir::toNativeSeparators(path)), qPrintable(shown[0]));
        // The reason is the program's own Chinese text, not the system's.
        QVERIFY2(shown[0].contains(bytes.isNull() ? QStringLiteral("文件不存在") : QStringLiteral("的内容有错误，无法读取")),
                 qPrintable(shown[0]));
        // The window still opens, with its empty lists, after the message.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void screenshots()
    {
        {
            TFrmSteelDZ w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            for (const WeightPageInfo& info : weightPages()) {
                w.pages()->setCurrentIndex(int(info.page));
                // Every input gets 100, so each page shows results.
                for (const QString& name : info.inputs)
                    w.box(info.page, name)->setText(QStringLiteral("100"));
                w.recompute(info.page);
                // Focus goes on the second input, and QTRY waits until the sketch is visible
                // before the grab.
                w.box(info.page, info.inputs.value(1))->setFocus();
                QTRY_VERIFY(w.sketch(info.page)->isVisible());
                saveScreenshot(&w, QStringLiteral("toolwin-steeldz-%1.png").arg(info.key));
            }
        }
        {
            TFrmCalcBMJ w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            for (const SurfacePageInfo& info : surfacePages()) {
                w.pages()->setCurrentIndex(int(info.page));
                for (const QString& name : info.inputs)
                    w.box(info.page, name)->setText(QStringLiteral("100"));
                // Calls the calculate handler directly instead of clicking, since only the filled
                // page is needed.
                w.BtnCalcClick();
                saveScreenshot(&w, QStringLiteral("toolwin-calcbmj-%1.png").arg(info.key));
            }
        }
        {
            TFrmAreaFind w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            for (int i = 0; i < w.pages()->count(); ++i) {
                w.pages()->setCurrentIndex(i);
                saveScreenshot(&w, QStringLiteral("toolwin-areafind-%1.png").arg(i));
            }
        }
        {
            // Uses the shipped data files rather than the small test files.
            TFrmArea w(nullptr, QStringLiteral(VARNEK_SOURCE_DATA "/AreaData.XML"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.ListBoxType()->setCurrentRow(3);
            saveScreenshot(&w, QStringLiteral("toolwin-area.png"));
        }
        {
            TFrmAreaCalc w(nullptr, nullptr, QStringLiteral(VARNEK_SOURCE_DATA "/AreaExp.XML"));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Picks the third shape, or the last one when fewer than three are loaded.
            w.ComBoxXC()->setCurrentIndex(std::min(2, w.ComBoxXC()->count() - 1));
            for (int r = 0; r < w.AGrid()->rowCount(); ++r)
                w.AGrid()->item(r, 2)->setText(QString::number(100 * (r + 1)));
            w.BtnMakeClick();
            saveScreenshot(&w, QStringLiteral("toolwin-areacalc.png"));
        }
        // None of the shipped data files may raise a message.
        QVERIFY(MessageBox::shownTexts().isEmpty());
    }
};

QTEST_MAIN(TestToolWindows)
#include "tst_toolwindows.moc"
