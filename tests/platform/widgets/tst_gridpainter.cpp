// Drawing of report pages: the colour hook decides every cell's background, merged ranges
// draw their text once across the range, and no grid lines are drawn when they are off.
#include "platform/widgets/GridPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace gridprint;

namespace {

constexpr grid::Color kRed = 0x000000FF;

PrintSettings plain()
{
    PrintSettings s;
    s.leftMM = s.rightMM = s.topMM = s.bottomMM = 5;
    s.headerMM = s.footerMM = 0;
    s.lineTwips = 15;   // one pixel
    return s;
}

QImage render(const GridReport& report, int page = 0)
{
    const QSizeF paper = report.layout().paper;
    QImage img(paper.toSize(), QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    report.paintPage(p, page, QRectF(QPointF(0, 0), paper));
    return img;
}

int count(const QImage& img, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += test(img.pixelColor(x, y));
    return n;
}

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isDark(QColor c) { return c.value() < 128; }

} // namespace

class TestGridPainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colourHook()
    {
        grid::DataGrid g;
        g.reset(3, 4);
        g.setCellColor(1, 1, kRed);
        g.setCellColor(2, 2, kRed);
        GridReport report(g, plain());
        report.build();
        const int both = count(render(report), isRed);
        QVERIFY(both > 0);
        // The hook whitens column 2, as the print colours do for the total-weight column.
        report.setColorHook([&g](int col, int row) { return col == 2 ? grid::clWindow : g.cellColor(col, row); });
        const int one = count(render(report), isRed);
        QVERIFY(one > 0);
        QVERIFY(one < both);
        report.setColorHook([](int, int) { return grid::clWindow; });
        QCOMPARE(count(render(report), isRed), 0);
    }

    // Without grid lines only the outer border is dark; a wide text in a merged range is drawn
    // across the range instead of being narrowed into its anchor cell.
    void linesAndMerges()
    {
        grid::DataGrid g;
        g.reset(4, 3);
        PrintSettings s = plain();
        s.extendToPageHeight = false;
        s.fitToPageWidth = false;
        GridReport report(g, s);
        report.build();
        const int withLines = count(render(report), isDark);
        s.gridLines = false;
        report.setSettings(s);
        report.build();
        const int border = count(render(report), isDark);
        QVERIFY(border > 0);
        QVERIFY(border < withLines);

        g.setText(1, 1, QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
        report.build();
        const QImage narrowed = render(report);
        g.mergeCells({1, 1, 3, 1});
        report.build();
        const QImage merged = render(report);
        // Text pixels right of column 1 appear only when the range spans the columns.
        const QRectF table = report.layout().pages.front().table;
        const double scale = 1.0;
        const int x0 = int((report.layout().content.left() + table.left() + 2 * g.colWidth(0)) * scale) + 4;
        const QRect rightPart(x0, 0, narrowed.width() - x0, narrowed.height());
        const auto darkIn = [&](const QImage& img) { return count(img.copy(rightPart), isDark); };
        QVERIFY(darkIn(merged) > darkIn(narrowed));
    }
};

QTEST_MAIN(TestGridPainter)
#include "tst_gridpainter.moc"
