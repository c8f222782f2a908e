// Pagination of the grid printer against a measurer of fixed-width glyphs: every character is
// 10 pixels wide, every line 10 pixels high.
#include "platform/GridPrinter.h"

#include <QTest>

#include <numeric>

using namespace gridprint;

namespace {

class FakeMeasurer : public TextMeasurer {
public:
    int textHeight(const QString& text, const grid::GridFont&, int width, bool wrap) const override
    {
        if (!wrap || text.isEmpty())
            return 10;
        const int perLine = std::max(1, width / 10);
        return 10 * int((text.size() + perLine - 1) / perLine);
    }
};

// Settings whose body (the table's room) is exactly w × h grid pixels.
PrintSettings bodyOf(double w, double h)
{
    PrintSettings s;
    s.portrait = true;
    s.paperWidthMM = w * 25.4 / 96;
    s.paperHeightMM = (h + 0.5) * 25.4 / 96;
    s.leftMM = s.rightMM = s.topMM = s.bottomMM = s.headerMM = s.footerMM = 0;
    if (s.paperWidthMM > s.paperHeightMM) {
        // paperSize() puts the long side down for portrait; turn it for a wide body.
        s.portrait = false;
    }
    return s;
}

QString describe(const Page& p)
{
    QStringList rows, cols;
    for (int r : p.rows)
        rows << QString::number(r);
    for (int c : p.cols)
        cols << QString::number(c);
    return rows.join(u' ') + QLatin1String(" | ") + cols.join(u' ');
}

} // namespace

class TestGridPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitSumsExactly_data();
    void fitSumsExactly();
    void pages_data();
    void pages();
    void wrappedRowsGrowInFittedColumns();
    void pageFields();
    void bandsAndExtension();
};

void TestGridPrinter::fitSumsExactly_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("expected");
    // 30·700/258 = 81.4, 100·700/258 = 271.3, 55·700/258 = 149.2, 73·700/258 = 198.1 → 700 - 700.
    QTest::newRow("shrink and grow") << QList<int>{30, 100, 55, 73} << 700 << QList<int>{81, 271, 149, 199};
    // The hidden (0) last column takes nothing: the remainder goes to the last positive one.
    QTest::newRow("zero last") << QList<int>{10, 10, 10, 0} << 100 << QList<int>{33, 33, 34, 0};
    // Halves round away from zero: 1·5/2 = 2.5 → 3 each, the last gives back the excess.
    QTest::newRow("halves") << QList<int>{1, 1} << 5 << QList<int>{3, 2};
    QTest::newRow("nothing printed") << QList<int>{0, 0} << 100 << QList<int>{0, 0};
}

void TestGridPrinter::fitSumsExactly()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, total);
    QFETCH(QList<int>, expected);
    const std::vector<int> got = fitWidths(std::vector<int>(widths.begin(), widths.end()), total);
    QCOMPARE(QList<int>(got.begin(), got.end()), expected);
    QCOMPARE(mulDivRound(-5, 1, 2), -3);
}

void TestGridPrinter::pages_data()
{
    QTest::addColumn<QList<int>>("colWidths");
    QTest::addColumn<QList<int>>("rowHeights");   // row 0 first
    QTest::addColumn<QList<int>>("hidden");       // rows (>= 0) and columns (-1 - col) left out
    QTest::addColumn<int>("bodyWidth");
    QTest::addColumn<int>("bodyHeight");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QStringList>("expected");    // "rows | columns" of each page

    const QList<int> five{20, 20, 20, 20, 20};
    // Title row 20 + three rows of 20 fill 80; the fourth body row starts page 2, the last
    // page holds what is left.
    QTest::newRow("title repeats, last page")
        << QList<int>{10, 10, 10} << QList<int>{20, 20, 20, 20, 20, 20, 20, 20} << QList<int>{} << 300 << 80 << true
        << QStringList{"0 1 2 3 | 0 1 2", "0 4 5 6 | 0 1 2", "0 7 | 0 1 2"};
    QTest::newRow("row taller than a page")
        << QList<int>{10, 10} << QList<int>{20, 20, 500, 20} << QList<int>{} << 300 << 80 << true
        << QStringList{"0 1 | 0 1", "0 2 | 0 1", "0 3 | 0 1"};
    // Not fitted: column 0 repeats, each band takes what fits beside it, at least one column.
    QTest::newRow("column wider than the page")
        << QList<int>{20, 50, 500, 50, 60} << five << QList<int>{} << 200 << 200 << false
        << QStringList{"0 1 2 3 4 | 0 1", "0 1 2 3 4 | 0 2", "0 1 2 3 4 | 0 3 4"};
    QTest::newRow("down before across")
        << QList<int>{20, 150, 150} << QList<int>{20, 20, 20, 20} << QList<int>{} << 200 << 60 << false
        << QStringList{"0 1 2 | 0 1", "0 3 | 0 1", "0 1 2 | 0 2", "0 3 | 0 2"};
    QTest::newRow("hidden rows and columns")
        << QList<int>{10, 10, 10, 10} << five << QList<int>{2, -1 - 2} << 300 << 300 << true
        << QStringList{"0 1 3 4 | 0 1 3"};
    QTest::newRow("only the heading row") << QList<int>{10, 10} << QList<int>{20} << QList<int>{} << 300 << 300 << true
                                          << QStringList{"0 | 0 1"};
}

void TestGridPrinter::pages()
{
    QFETCH(QList<int>, colWidths);
    QFETCH(QList<int>, rowHeights);
    QFETCH(QList<int>, hidden);
    QFETCH(int, bodyWidth);
    QFETCH(int, bodyHeight);
    QFETCH(bool, fit);
    QFETCH(QStringList, expected);

    grid::DataGrid g;
    g.reset(int(colWidths.size()), int(rowHeights.size()));
    for (int c = 0; c < colWidths.size(); ++c)
        g.setColWidth(c, colWidths[c]);
    for (int r = 0; r < rowHeights.size(); ++r)
        g.setRowHeight(r, rowHeights[r]);
    for (int h : hidden) {
        if (h >= 0)
            g.mutableRow(h).hidden = true;
        else
            g.setColVisible(-1 - h, false);
    }
    PrintSettings s = bodyOf(bodyWidth, bodyHeight);
    s.fitToPageWidth = fit;
    const Layout L = paginate(g, s, FakeMeasurer());
    QCOMPARE(qRound(L.body.width()), bodyWidth);
    QStringList got;
    for (const Page& p : L.pages)
        got << describe(p);
    QCOMPARE(got, expected);
    for (int i = 0; i < L.pageCount(); ++i)
        QCOMPARE(L.pages[size_t(i)].number, i + 1);
    if (fit) {
        // Fitted columns fill the body exactly, hidden ones get nothing.
        QCOMPARE(std::accumulate(L.colWidths.begin(), L.colWidths.end(), 0), bodyWidth);
        for (int h : hidden)
            if (h < 0)
                QCOMPARE(L.colWidths[size_t(-1 - h)], 0);
    }
}

// Rows grow to the wrapped height of their text in the fitted (narrower) columns; a merged
// range measures with its whole width; cells without wrap stay one line, headings excepted.
void TestGridPrinter::wrappedRowsGrowInFittedColumns()
{
    grid::DataGrid g;
    g.reset(4, 5);
    g.setDefaultRowHeight(20);
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, 100);
    g.setColWordWrap(1, true);
    g.setText(1, 1, QString(30, u'x'));   // 300 px of text
    g.setText(2, 2, QString(30, u'y'));   // no wrap: one line
    g.setText(1, 3, QString(30, u'z'));
    g.mergeCells({1, 3, 2, 3});           // columns 1-2 of row 3
    g.setText(3, 0, QString(10, u'h'));   // a heading wraps even in a column without wrap
    PrintSettings s = bodyOf(200, 1000);  // fitted: each column 50 wide, 46 for text
    const Layout L = paginate(g, s, FakeMeasurer());
    QCOMPARE(L.colWidths[1], 50);
    QCOMPARE(L.rowHeights[1], 8 * 10 + 2 * kCellPadY);  // 4 characters a line → 8 lines
    QCOMPARE(L.rowHeights[2], 20);
    QCOMPARE(L.rowHeights[3], 4 * 10 + 2 * kCellPadY);  // 96 wide: 9 a line → 4 lines
    QCOMPARE(L.rowHeights[4], 20);
    QCOMPARE(L.rowHeights[0], 3 * 10 + 2 * kCellPadY);
}

void TestGridPrinter::pageFields()
{
    QCOMPARE(expandPageFields(QStringLiteral("第&[Page]页 共&[Pages]页"), 2, 15), QStringLiteral("第2页 共15页"));
    QCOMPARE(expandPageFields(QStringLiteral("&[Pages]&[Page]&[Page]"), 3, 4), QStringLiteral("433"));
}

// Title, header items and the extension to the page's height take their room from the body.
void TestGridPrinter::bandsAndExtension()
{
    grid::DataGrid g;
    g.reset(3, 3);
    g.setDefaultRowHeight(20);
    PrintSettings s = bodyOf(300, 200);
    s.title = QStringLiteral("T");
    s.headers = {{QStringLiteral("left"), grid::HAlign::Left, 1, 0, {}},
                 {QStringLiteral("第&[Page]页"), grid::HAlign::Right, 1, 2, {}}};
    s.extendToPageHeight = true;
    s.centerHorz = true;
    s.fitToPageWidth = false;
    const Layout L = paginate(g, s, FakeMeasurer());
    QCOMPARE(L.title.height(), 18.0);                  // one line and its room
    QCOMPARE(int(L.headers.size()), 2);
    QCOMPARE(L.headers[0].rect.top(), 18.0);
    QCOMPARE(L.headers[1].rect.right(), L.body.width());
    QCOMPARE(L.body.top(), 30.0);
    const Page& p = L.pages.front();
    // 200 - 30 = 170 high: 3 rows of 20, then 5 empty rows of 20.
    QCOMPARE(p.fillerRows, 5);
    QCOMPARE(p.table.height(), 160.0);
    QCOMPARE(p.table.left(), (300 - 3 * 73) / 2.0);
}

QTEST_GUILESS_MAIN(TestGridPrinter)
#include "tst_gridprinter.moc"
