/*
 * Checks the main window's tool bars against the grid. Format commands write font and alignment
 * into the current cell, and moving the current cell loads that cell's format back into the
 * buttons and boxes. With no sheet open, the font boxes follow the application options. Other
 * slots resize the window to check that the standard and format bars keep every item on the bar,
 * and drive the quick customise menu, which removes buttons and resets a bar after a confirmation.
 */
#include "support/widgets/MainWindowFixture.h"

#include "sheet/SheetLayout.h"
#include "platform/AppSettings.h"
#include "platform/TextCodec.h"
#include "sheet/widgets/SheetEditor.h"
#include "shell/widgets/TFrmOption.h"
#include "shell/widgets/ToolBarCustomise.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>

// The tool bars of the main window: the format bar, fitting the screen, the quick customise menu.
class TestMainBars : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void formatBarFollowsCurrentCell()
    {
        TFrmChild* c = newDocument(QStringLiteral("fmt.VKD"));
        QVERIFY(c);
        grid::DataGrid& g = c->EGrid();
        GridView* v = c->view();
        typeInto(c, scRemark, 1, QStringLiteral("甲"));
        // The format commands act on the current cell, so it must be set before they are
        // triggered.
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 1));

        // Toolbar to cell.
        cmd().bold->trigger();
        cmd().underline->trigger();
        // The mask keeps only the bold, italic and underline bits, so italic must still be off and
        // any other style bits are ignored.
        QCOMPARE(g.cellFont(scRemark, 1).styleBits & (grid::fsBold | grid::fsItalic | grid::fsUnderline),
                 grid::fsBold | grid::fsUnderline);
        cmd().alignRight->trigger();
        QCOMPARE(g.style(g.cellStyle(scRemark, 1)).hAlign, grid::HAlign::Right);
        // The three alignment actions act as one exclusive group.
        QVERIFY(!cmd().alignLeft->isChecked() && !cmd().alignCenter->isChecked() && cmd().alignRight->isChecked());
        QLineEdit* size = cmd().fontSize->lineEdit();
        size->setText(QStringLiteral("14"));
        // The size text is applied only when Return commits it.
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(SheetEditor::fontPoints(g.cellFont(scRemark, 1)), 14);
        // The font may not be installed; findText then gives -1 and the font-name checks are
        // skipped.
        const int hei = cmd().fontName->findText(QStringLiteral("WenQuanYi Micro Hei"));
        if (hei >= 0) {
            cmd().fontName->setCurrentIndex(hei);
            // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the
            // signal is sent by hand.
            Q_EMIT cmd().fontName->activated(hei);
            QCOMPARE(g.cellFont(scRemark, 1).name, QStringLiteral("WenQuanYi Micro Hei"));
        }
        // Only this cell changed.
        QCOMPARE(g.cellFont(scRemark, 2).styleBits & grid::fsBold, 0);

        // Cell to toolbar, both ways round.
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 2));
        QVERIFY(!cmd().bold->isChecked());
        QVERIFY(!cmd().underline->isChecked());
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("9"));
        // Passing through a centred column switches the alignment buttons to centre, so returning
        // to row 1 must set them back to right.
        v->setCurrentIndex(c->model()->indexOfCell(scQuotaNo, 2));   // centred column
        v->setCurrentIndex(c->model()->indexOfCell(scRemark, 1));
        QVERIFY(cmd().bold->isChecked());
        QVERIFY(!cmd().italic->isChecked());
        QVERIFY(cmd().underline->isChecked());
        QVERIFY(cmd().alignRight->isChecked());
        QVERIFY(!cmd().alignCenter->isChecked());
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("14"));
        if (hei >= 0)
            QCOMPARE(cmd().fontName->currentText(), QStringLiteral("WenQuanYi Micro Hei"));

        // Showing the format is no change of the cell: nothing to undo comes of it.
        cmd().undo->trigger();
        if (hei >= 0)
            QCOMPARE(g.cellFont(scRemark, 1).name, QStringLiteral("宋体"));
        QCOMPARE(SheetEditor::fontPoints(g.cellFont(scRemark, 1)), 14);
    }

    // Without a sheet the font boxes show the options' font, from the start, after the
    // options change and after the last sheet closes; with one, the sheet's.
    void fontBoxesWithoutSheet()
    {
        QCOMPARE(cmd().fontName->currentText(), QStringLiteral("宋体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("9"));
        // The settings file is written in GBK, as the options reader expects, and gives the 黑体 12
        // font.
        restartWith(textcodec::toGbk(QStringLiteral("[System]\r\nFontName=黑体\r\nFontSize=12\r\n")));
        QCOMPARE(cmd().fontName->currentText(), QStringLiteral("黑体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("12"));

        TFrmChild* c = newDocument(QStringLiteral("fonts.VKD"));
        QVERIFY(c);
        c->EGrid().setCurrentCell(scRemark, 3);
        // A cell without a font of its own shows in the sheet's font, and so do the boxes.
        QCOMPARE(cmd().fontName->currentText(), QStringLiteral("黑体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("12"));
        TAppOptions changed = m_main->settings().options();
        changed.FontName = QStringLiteral("宋体");
        changed.FontSize = 14;
        // Only the sheet's font changes here; the application options keep 黑体 12.
        applyOptionsToSheet(c, changed);
        c->EGrid().setCurrentCell(scRemark, 4);
        QCOMPARE(cmd().fontName->currentText(), QStringLiteral("宋体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("14"));
        closeAllAnswering(QMessageBox::No);
        QTRY_VERIFY(!m_main->activeChild());
        // Once the last sheet closes, the boxes fall back to the options font rather than keeping
        // the sheet's.
        QTRY_COMPARE(cmd().fontName->currentText(), QStringLiteral("黑体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("12"));

        TAppOptions o = m_main->settings().options();
        o.FontName = QStringLiteral("宋体");
        o.FontSize = 10;
        // With no sheet open, a change of options reaches the boxes at once.
        m_main->settings().setOptions(o);
        QCOMPARE(cmd().fontName->currentText(), QStringLiteral("宋体"));
        QCOMPARE(cmd().fontSize->currentText(), QStringLiteral("10"));
    }

    void toolBarsFitTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("formatOnOwnRow");
        // At 1024 pixels the format bar breaks onto its own row; at 1400 and wider it shares a
        // row.
        QTest::newRow("1024") << 1024 << true;
        QTest::newRow("1400") << 1400 << false;
        QTest::newRow("2200") << 2200 << false;
    }

    void toolBarsFitTheScreen()
    {
        QFETCH(int, width);
        QFETCH(bool, formatOnOwnRow);
        newDocument(QStringLiteral("bars.VKD"));
        m_main->resize(width, 768);
        QTRY_COMPARE(m_main->width(), width);
        QTRY_COMPARE(m_main->toolBarBreak(cmd().formatBar), formatOnOwnRow);
        // Every button and box of the standard and format bars is on the bar, none in the overflow.
        for (QToolBar* bar : {cmd().standardBar, cmd().formatBar}) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                QWidget* w = bar->widgetForAction(a);
                QVERIFY2(w, qPrintable(a->text()));
                // The widget's parent must be the bar itself, since an item pushed into the
                // overflow popup would have a different parent.
                QTRY_VERIFY2(w->isVisible() && w->parentWidget() == bar, qPrintable(bar->windowTitle() + a->iconText()));
                QVERIFY2(bar->rect().contains(w->geometry()), qPrintable(a->iconText()));
            }
        }
        QVERIFY(cmd().memberDirectory->isVisible());
        // Whatever the width, the symbol bar stays in the bottom tool bar area.
        QCOMPARE(m_main->toolBarArea(cmd().symbolBar), Qt::BottomToolBarArea);
    }

    void toolBarQuickCustomise()
    {
        QToolBar* bar = cmd().standardBar;
        const QList<QAction*> original = bar->actions();
        // The caller owns the menu that createMenu returns, so the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(m_main->toolBarCustomise().createMenu(bar, m_main.get()));
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a->text();
        QCOMPARE(entries, QStringList({"添加或删除按钮(&A)", "重新设置工具栏(&R)"}));
        // The first entry's submenu lists the bar's items, from 新建 to 退出, as checkable actions.
        QMenu* buttons = menu->actions().first()->menu();
        QVERIFY(buttons);
        QStringList captions;
        for (QAction* a : buttons->actions())
            captions << a->text();
        QCOMPARE(captions.first(), QStringLiteral("新建"));
        QVERIFY(captions.contains(QStringLiteral("构件目录")));
        QCOMPARE(captions.last(), QStringLiteral("退出"));

        // Taking a button and the box off the bar leaves the menus alone.
        buttons->actions().at(captions.indexOf(QStringLiteral("打开")))->setChecked(false);
        buttons->actions().at(captions.indexOf(QStringLiteral("构件目录")))->setChecked(false);
        QVERIFY(!bar->actions().contains(cmd().openFile));
        QVERIFY(cmd().fileMenu->actions().contains(cmd().openFile));
        QVERIFY(!cmd().memberDirectory->isVisible());

        MessageBox::clearShownTexts();
        MessageBox::setNextAnswer(QMessageBox::No);
        // Answering No leaves the bar as it is and makes resetBar return false, after one
        // confirmation that names the bar.
        QVERIFY(!m_main->toolBarCustomise().resetBar(bar, m_main.get()));
        QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("你确认要重新设置\"常用\"工具栏吗?")});
        QVERIFY(!bar->actions().contains(cmd().openFile));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(m_main->toolBarCustomise().resetBar(bar, m_main.get()));
        // Answering Yes restores the original actions in their original order and puts the member
        // directory box back on the bar.
        QCOMPARE(bar->actions(), original);
        QTRY_VERIFY(cmd().memberDirectory->isVisible());
        QCOMPARE(cmd().memberDirectory->parentWidget(), bar);
    }
};

QTEST_MAIN(TestMainBars)
#include "tst_mainbars.moc"
