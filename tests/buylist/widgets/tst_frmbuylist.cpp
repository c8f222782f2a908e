// 材料采购清单: opened from the menu and from the summary window, the plan picture of the line
// the user selects, the settings dialog writing Stock.ini, the allowance of a plate line, and
// the export through the dialog.

#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include "buylist/paint/CuttingPlanPaint.h"
#include "buylist/widgets/CuttingPlanView.h"
#include "buylist/widgets/StockSettingsDialog.h"
#include "buylist/widgets/TFrmBuyList.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetLayout.h"
#include "summary/widgets/TFrmTotal.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace buylist;

class TestFrmBuyList : public QObject, public MainWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init();
    void cleanup();

    void opensFromMenuAndSummary();
    void pictureDrawsThePlan();
    void printedPlansRunOverPages();
    void settingsDialogWritesStockIni();
    void allowanceOfAPlate();
    void exportThroughTheDialog();

private:
    TFrmChild* m_sheet = nullptr;
};

void TestFrmBuyList::init()
{
    openMainWindow();
    const QString path = docPath(QStringLiteral("sample.csv"));
    QVERIFY(QFile::copy(testsupport::testData(QStringLiteral("sample.csv")), path));
    FileDialog::setNextFileName(path);
    cmd().openFile->trigger();
    QTRY_VERIFY(m_main->activeChild());
    m_sheet = m_main->activeChild();
    cmd().refresh->trigger();
    QFile::remove(programFile(QStringLiteral("Stock.ini")));
}

void TestFrmBuyList::cleanup()
{
    delete TFrmBuyList::instance();
    delete TFrmTotal::instance();
    closeMainWindow();
}

void TestFrmBuyList::opensFromMenuAndSummary()
{
    QVERIFY(cmd().buyList->isEnabled());
    cmd().buyList->trigger();
    QTRY_VERIFY(TFrmBuyList::instance() && TFrmBuyList::instance()->isVisible());
    TFrmBuyList* w = TFrmBuyList::instance();
    QCOMPARE(w->windowTitle(), QStringLiteral("材料采购清单"));
    QCOMPARE(w->list().groups.size(), size_t(8));
    QVERIFY(w->totalsLabel()->text().contains(QStringLiteral("净重 9281.798 Kg")));
    delete w;

    // The summary window's button is the same command.
    cmd().steelTotal->trigger();
    QTRY_VERIFY(TFrmTotal::instance());
    QAction* button = nullptr;
    for (QAction* a : TFrmTotal::instance()->toolBar()->actions())
        if (a == cmd().buyList)
            button = a;
    QVERIFY(button);
    button->trigger();
    QTRY_VERIFY(TFrmBuyList::instance());
}

void TestFrmBuyList::pictureDrawsThePlan()
{
    // Two parts and a remnant in a 12 m bar with a 3 mm kerf; trim 10.
    Group g = rawGroup({{5000, 1, 0}, {4000, 1, 1}}, cutting::Stock{{12000}, 3, 10, 1000});
    g.partNames = {QStringLiteral("A1"), QStringLiteral("B2")};
    CuttingPlanView view;
    view.resize(1210, 200);
    view.setGroup(g);
    QCOMPARE(view.patternCount(), 1);
    const QRectF bar(0, 0, 1200, 20);    // 10 mm to the pixel
    const std::vector<CuttingPlanView::Segment> s = view.layout(0, bar);
    QCOMPARE(s.size(), size_t(6));     // trim, piece, kerf, piece, kerf, remnant
    QCOMPARE(s[0].kind, CuttingPlanView::Segment::Trim);
    QCOMPARE(s[1].kind, CuttingPlanView::Segment::Piece);
    QCOMPARE(s[1].label, QStringLiteral("A1 5000"));
    QCOMPARE(s[1].rect.width(), 500.0);
    QCOMPARE(s[2].kind, CuttingPlanView::Segment::Kerf);
    QCOMPARE(s[3].label, QStringLiteral("B2 4000"));
    QCOMPARE(s[5].kind, CuttingPlanView::Segment::Remnant);
    QCOMPARE(s[5].label, QStringLiteral("余 2984"));
    QCOMPARE(s[5].rect.right(), 1200.0);

    // And on screen: the first piece's colour in the middle of its place.
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    const QRectF onScreen = view.layout(0, view.barRect(0))[1].rect;
    QCOMPARE(QColor(image.pixel(onScreen.center().toPoint() + QPoint(0, 6))), CuttingPlanView::pieceColor(0));
}

void TestFrmBuyList::printedPlansRunOverPages()
{
    // 30 bars of one piece each (no two fit a 12 m bar), then a group of one bar.
    std::vector<cutting::Piece> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({7000 + 10 * i, 1, i});
    BuyList list;
    list.groups.push_back(rawGroup(many, cutting::Stock{{12000}, 3, 0, 1000}));
    list.groups.push_back(rawGroup({{500, 1, 0}}, cutting::Stock{{6000}, 0, 0, 1000}));
    list.groups.push_back(Group{});    // not nested: no pictures
    QCOMPARE(list.groups[0].plan.patterns.size(), size_t(30));
    planpaint::PlanPages pages(list);
    const QSizeF body(1000, 400);
    const auto lines = pages.paginate(body);
    QCOMPARE(pages.pageCount(body), int(lines.size()));
    QVERIFY(lines.size() >= 3);
    // Every pattern once and in order; a page that starts inside a group repeats its heading
    // marked continued; no heading is left at the foot of a page.
    int group = 0, next = 0;
    for (size_t page = 0; page < lines.size(); ++page) {
        QVERIFY(!lines[page].empty());
        QVERIFY(lines[page].back().pattern >= 0);
        QCOMPARE(lines[page].front().pattern, next > 0 ? -2 : -1);
        for (const planpaint::PlanPages::Line& l : lines[page]) {
            if (l.group != group) {
                QCOMPARE(next, int(list.groups[size_t(group)].plan.patterns.size()));
                QCOMPARE(l.group, group + 1);
                group = l.group;
                next = 0;
            }
            if (l.pattern >= 0)
                QCOMPARE(l.pattern, next++);
        }
    }
    QCOMPARE(group, 1);
    QCOMPARE(next, 1);

    // Painted, the first page shows the first bar's piece in its colour.
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.paintPage(painter, 0, QRectF(QPointF(0, 0), body));
    painter.end();
    const QColor first = planpaint::pieceColor(list.groups[0].plan.patterns[0].cuts[0].tag);
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels += QColor(image.pixel(x, y)) == first;
    QVERIFY2(pixels > 2000, qPrintable(QString::number(pixels)));
}

void TestFrmBuyList::settingsDialogWritesStockIni()
{
    const QString path = programFile(QStringLiteral("Stock.ini"));
    QVERIFY(testsupport::writeFile(path, "; keep me\r\n[Stock]\r\nKerf=3\r\nOwn=1\r\n"));
    StockSettingsDialog dialog(path);
    dialog.kerfEdit()->setText(QStringLiteral("2"));
    dialog.remnantEdit()->setText(QStringLiteral("0.5"));
    dialog.typeTable()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("角钢")));
    dialog.typeTable()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("9,6")));
    dialog.priceTable()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("角钢|Q235B")));
    dialog.priceTable()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("4100")));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QString text = QStringDecoder("GBK").decode(testsupport::readFile(path));
    QVERIFY2(text.startsWith(QStringLiteral("; keep me\r\n[Stock]\r\nKerf=2\r\nOwn=1\r\n")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("角钢=9,6")));
    QVERIFY(text.contains(QStringLiteral("角钢|Q235B=4100")));

    // A bad length is refused with a message and nothing is written.
    StockSettingsDialog bad(path);
    bad.lengthsEdit()->setText(QStringLiteral("12,abc"));
    MessageBox::clearShownTexts();
    bad.accept();
    QVERIFY(bad.result() != int(QDialog::Accepted));
    QVERIFY(MessageBox::shownTexts().join(QString()).contains(QStringLiteral("abc")));
    QVERIFY(!QString(QStringDecoder("GBK").decode(testsupport::readFile(path))).contains(QStringLiteral("abc")));

    // The window computes with it: the angle now has 9 m and 6 m bars and a cost.
    cmd().buyList->trigger();
    QTRY_VERIFY(TFrmBuyList::instance());
    bool found = false;
    for (const Group& g : TFrmBuyList::instance()->list().groups)
        if (g.type == QStringLiteral("角钢")) {
            found = true;
            QCOMPARE(g.stock.kerf, cutting::Length(2));
            QVERIFY(g.cost.has_value());
        }
    QVERIFY(found);
    QVERIFY(TFrmBuyList::instance()->totalsLabel()->text().contains(QStringLiteral("金额")));
}

void TestFrmBuyList::allowanceOfAPlate()
{
    cmd().buyList->trigger();
    QTRY_VERIFY(TFrmBuyList::instance());
    TFrmBuyList* w = TFrmBuyList::instance();
    int row = -1;
    for (size_t i = 0; i < w->list().groups.size(); ++i)
        if (w->list().groups[i].kind == Kind::Area && row < 0)
            row = int(i) + 1;
    QVERIFY(row > 0);
    const double net = w->list().groups[size_t(row - 1)].netWeight;
    // The user types 10 into the line's allowance cell.
    w->BuyGrid().setText(bcBars, row, QStringLiteral("10"));
    QTRY_COMPARE(w->list().groups[size_t(row - 1)].allowancePercent, 10.0);
    QVERIFY(qAbs(w->list().groups[size_t(row - 1)].boughtWeight - net * 1.1) < 1e-6);
    QCOMPARE(w->BuyGrid().text(bcBars, row), QStringLiteral("加放 10%"));
}

void TestFrmBuyList::exportThroughTheDialog()
{
    cmd().buyList->trigger();
    QTRY_VERIFY(TFrmBuyList::instance());
    const QString path = docPath(QStringLiteral("buy.csv"));
    FileDialog::setNextFileName(path);
    TFrmBuyList::instance()->exportAction()->trigger();
    const QString text = QString::fromUtf8(testsupport::readFile(path));
    QVERIFY(text.contains(QStringLiteral("切割方案：角钢")));
    QVERIFY(text.contains(QStringLiteral("合   计")));
}

QTEST_MAIN(TestFrmBuyList)
#include "tst_frmbuylist.moc"
