// The buy list of a sheet: which rows make which group and how each kind of group is bought;
// Stock.ini read and written without losing what it does not know.

#include "buylist/BuyList.h"
#include "buylist/StockSettings.h"
#include "sheet/SheetLayout.h"
#include "support/TestSupport.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace buylist;

namespace {

// type, spec, grade, unit, quantity, count value, member count, total weight, part number
struct Row {
    // Fields run in the order the brace rows in groupsOfASheet give them, part number first. Each
    // is a UTF-16 literal set as cell text, so `u""` leaves that cell empty.
    const char16_t* partNo;
    const char16_t* type;
    const char16_t* spec;
    const char16_t* grade;
    const char16_t* unit;
    const char16_t* quantity;
    const char16_t* count;
    const char16_t* members;
    const char16_t* weight;
};

// setupNewSheet comes first and row 0 is left to it, so the r-th entry lands on grid row r. That
// is why the row count is the number of entries plus one.
void fill(grid::DataGrid& g, std::initializer_list<Row> rows)
{
    setupNewSheet(g);
    g.setRowCount(int(rows.size()) + 1);
    int r = 1;
    for (const Row& row : rows) {
        g.setText(scPartNo, r, QString::fromUtf16(row.partNo));
        g.setText(scType, r, QString::fromUtf16(row.type));
        g.setText(scSpec, r, QString::fromUtf16(row.spec));
        g.setText(scGrade, r, QString::fromUtf16(row.grade));
        g.setText(scWeightUnit, r, QString::fromUtf16(row.unit));
        g.setText(scQuantity, r, QString::fromUtf16(row.quantity));
        g.setText(scCountValue, r, QString::fromUtf16(row.count));
        g.setText(scMemberCount, r, QString::fromUtf16(row.members));
        g.setText(scTotalWeight, r, QString::fromUtf16(row.weight));
        ++r;
    }
}

// Returns the first group whose type matches. When `grade` is given, its grade must match too; the
// default null grade matches any grade. The pointer points into `list.groups`, and nullptr means
// no group matched.
const Group* find(const BuyList& list, const QString& type, const QString& grade = QString())
{
    for (const Group& g : list.groups)
        if (g.type == type && (grade.isNull() || g.grade == grade))
            return &g;
    return nullptr;
}

} // namespace

class TestBuyList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupsOfASheet();
    void settingsKeepTheFile();
    void settingsDefaults_data();
    void settingsDefaults();
};

void TestBuyList::groupsOfASheet()
{
    grid::DataGrid sheet;
    fill(sheet, {
        {u"*", u"HN型钢", u"HN400*200*8*13", u"Q345B", u"Kg/m", u"", u"1", u"", u"99"},   // a member row: never a part
        {u"A1", u"HN型钢", u"HN400*200*8*13", u"Q345B", u"Kg/m", u"5.2", u"2", u"3", u"660.4"},  // 6 pieces
        {u"A2", u" HN型钢", u"HN400*200*8*13 ", u"Q345B", u"Kg/m", u"14.5", u"1", u"", u"920.75"},  // longer than 12 m
        {u"A3", u"HN型钢", u"HN400*200*8*13", u"Q345B", u"Kg/m", u"公式错误", u"1", u"", u""},   // nothing to cut
        {u"B1", u"C型钢", u"C160*60*20*2.5", u"Q235B", u"Kg/m", u"6.05", u"4", u"", u"150"},
        {u"P1", u"钢板", u"-12", u"Q345B", u"Kg/m2", u"2.5", u"2", u"", u"471"},
        {u"X1", u"螺栓", u"M20", u"10.9S", u"套", u"1", u"8", u"", u"4"},
        {u"Y1", u"槽钢", u"[10", u"", u"", u"2", u"1", u"", u"20"},
    });
    StockSettings settings;
    // Zero kerf keeps the bar sums below plain: 5.2 m pieces add up with no cut width between
    // them.
    settings.kerfMM = 0;
    // The same type is priced twice, once by "type|grade" and once by type alone. The cost check
    // further down expects the grade key to be used.
    settings.prices.insert(QStringLiteral("HN型钢|Q345B"), 5000);
    settings.prices.insert(QStringLiteral("HN型钢"), 4000);
    Overrides over;
    // The allowance key joins type, spec, grade and unit with \x1f. The 5 is percent, giving the
    // 471 × 1.05 checked for the plate.
    over.allowances.insert(QStringLiteral("钢板\x1f-12\x1fQ345B\x1fKg/m2"), 5);
    const BuyList list = compute(sheet, settings, over);
    // The five groups are HN (A1, A2, A3), C, plate, bolt and channel. The "*" member row is not
    // counted, and A2's padded type and spec still join the HN group.
    QCOMPARE(list.groups.size(), size_t(5));

    const Group* h = find(list, QStringLiteral("HN型钢"));
    QVERIFY(h);
    QCOMPARE(h->kind, Kind::Nested);
    // The three rows are A1, A2 and A3. A3 is the one skipped, since its quantity is not a number.
    QCOMPARE(h->rows, 3);
    QCOMPARE(h->skippedRows, 1);
    // A1 gives count 2 × members 3 = 6 pieces, and A2 adds 1.
    QCOMPARE(h->plan.pieces, cutting::Length(7));
    QCOMPARE(h->plan.splices, cutting::Length(1));           // 14.5 m = 12 m + 2.5 m
    QVERIFY(h->note.contains(QStringLiteral("需拼接 1 处")));
    QVERIFY(h->coversSummary());
    // The summary is 31.2 + 14.5 = 45.7 m; the skipped row adds no length.
    QCOMPARE(h->summaryLength, 5.2 * 6 + 14.5);
    // 6 x 5.2 m and 2.5 m: two 12 m bars hold four 5.2 m pieces, the rest goes into a 9 m
    // (5.2 + 2.5 = 7.7) and a 6 m bar; with the 12 m bar of the splice: 39 m.
    QCOMPARE(h->plan.boughtLength, cutting::Length(12000 + 24000 + 9000 + 6000));
    QCOMPARE(h->plan.lowerBound <= h->plan.boughtLength, true);
    // A1's weight counts once per member (3 times), and A2's once, with its empty member count
    // taken as one. The member row's 99 is left out.
    QCOMPARE(h->netWeight, 660.4 * 3 + 920.75);
    // The bought weight scales the net weight by bought over summary length: 51 / 45.7 ≈ 1.116.
    QVERIFY(qAbs(h->boughtWeight - 51.0 * h->netWeight / h->summaryLength) < 1e-6);
    QVERIFY(h->cost);
    // A price of 5000 gives 5 per kilogram of bought weight.
    QVERIFY(qAbs(*h->cost - h->boughtWeight * 5) < 1e-6);    // the grade's price wins

    const Group* c = find(list, QStringLiteral("C型钢"));
    QCOMPARE(c->kind, Kind::MadeToLength);
    // The length is made to measure: 6.05 m × 4 = 24200 mm, with no stock bar involved.
    QCOMPARE(c->plan.boughtLength, cutting::Length(6050 * 4));
    // No price is set for this type, so its cost stays empty.
    QVERIFY(!c->cost);

    const Group* p = find(list, QStringLiteral("钢板"));
    QCOMPARE(p->kind, Kind::Area);
    // The plate is bought by weight: 471 plus the 5 % allowance.
    QCOMPARE(p->boughtWeight, 471 * 1.05);

    const Group* x = find(list, QStringLiteral("螺栓"));
    QCOMPARE(x->kind, Kind::Other);
    // "套" is not a weight unit, so the row falls to Other with a note naming the unit.
    QVERIFY(x->note.contains(QStringLiteral("单位“套”")));
    const Group* y = find(list, QStringLiteral("槽钢"));
    QCOMPARE(y->kind, Kind::Other);
    QVERIFY(y->note.contains(QStringLiteral("没有单重单位")));

    // The list has a cost even though the C-section group has none.
    QVERIFY(list.cost);
    // Weights outside the nested group are taken from the weight column as they stand; for
    // example, C is 150 despite its count of 4.
    QCOMPARE(list.netWeight, h->netWeight + 150 + 471 + 4 + 20);

    // The table: a line per group, the total, the plans of the nested group.
    grid::DataGrid table;
    // The five group lines fill rows 1 to 5, so the total line is row 6.
    const int total = fillTable(list, table);
    QCOMPARE(total, 6);
    QCOMPARE(table.text(bcTypeSpec, total), kTotalCaption.toString());
    QVERIFY(table.colVisible(bcCost));
    // The cutting-plan heading comes two rows below the total.
    QCOMPARE(table.text(bcTypeSpec, total + 2), QStringLiteral("切割方案：HN型钢HN400*200*8*13 Q345B"));
    // Plan lines name the parts they cut, such as A1 and A2.
    QVERIFY(table.text(bcBars, total + 3).contains(QStringLiteral("(A")));
}

void TestBuyList::settingsKeepTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stock.ini"));
    // Stock.ini is written and read as GBK bytes.
    QStringEncoder gbk("GBK");
    // The comment line, the unknown Vendor key and the unknown [Other] section must all come
    // through the save.
    const QString before = QStringLiteral("; 本公司常用定尺\r\n[Stock]\r\nKerf=2\r\nVendor=宝钢\r\n[Lengths]\r\nH型钢=12,9\r\n角钢=9,6\r\n[Other]\r\nx=1\r\n");
    QVERIFY(testsupport::writeFile(path, gbk.encode(before)));
    StockSettings s;
    QVERIFY(s.load(path));
    QCOMPARE(s.kerfMM, 2.0);
    QCOMPARE(s.stockFor(QStringLiteral("H型钢")), (std::vector<double>{12, 9}));
    s.kerfMM = 3.5;
    s.lengths.remove(QStringLiteral("角钢"));
    // "按需" is stored as given; once reloaded, it yields no stock lengths.
    s.lengths.insert(QStringLiteral("槽钢"), QStringLiteral("按需"));
    s.prices.insert(QStringLiteral("H型钢|Q355B"), 4300);
    QString error;
    QVERIFY2(s.save(path, &error), qPrintable(error));
    const QByteArray bytes = testsupport::readFile(path);
    QStringDecoder fromGbk("GBK");
    const QString after = fromGbk.decode(bytes);
    // The save keeps the comment and key order and rewrites Kerf in place.
    QVERIFY2(after.startsWith(QStringLiteral("; 本公司常用定尺\r\n[Stock]\r\nKerf=3.5\r\nVendor=宝钢\r\n")), qPrintable(after));
    QVERIFY(after.contains(QStringLiteral("H型钢=12,9\r\n")));
    QVERIFY(after.contains(QStringLiteral("[Other]\r\nx=1\r\n")));
    QVERIFY(after.contains(QStringLiteral("槽钢=按需")));
    StockSettings again;
    again.load(path);
    QVERIFY(again.stockFor(QStringLiteral("槽钢")).empty());
    // The removed type falls back to the default lengths 12, 9 and 6.
    QCOMPARE(again.stockFor(QStringLiteral("角钢")), (std::vector<double>{12, 9, 6}));
    QCOMPARE(again.priceFor(QStringLiteral("H型钢"), QStringLiteral("Q355B")), std::optional<double>(4300));
    // Neither a "type|grade" price nor a type-only price exists here, so the result is empty.
    QCOMPARE(again.priceFor(QStringLiteral("H型钢"), QStringLiteral("Q235B")), std::optional<double>());
    // Nothing but the file itself in the folder: the save went through a renamed temporary.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stock.ini")});
}

void TestBuyList::settingsDefaults_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("madeToLength");
    QTest::newRow("H") << "HN型钢" << false;
    QTest::newRow("angle") << "等边角钢" << false;
    QTest::newRow("C") << "C型钢" << true;
    QTest::newRow("Z") << "Z型钢" << true;
    QTest::newRow("colour sheet") << "彩板" << true;
}

void TestBuyList::settingsDefaults()
{
    QFETCH(QString, type);
    QFETCH(bool, madeToLength);
    StockSettings s;
    // Loading a file that does not exist still succeeds and leaves the defaults in place.
    QVERIFY(s.load(QStringLiteral("/nonexistent/Stock.ini")));
    // An empty stock list means the type is bought made to length.
    QCOMPARE(s.stockFor(type).empty(), madeToLength);
    if (!madeToLength)
        QCOMPARE(s.stockFor(type), (std::vector<double>{12, 9, 6}));
}

QTEST_GUILESS_MAIN(TestBuyList)
#include "tst_buylist.moc"
