/*
 * Tests the steel summary. aggregate groups a sheet's steel rows by type, specification and grade
 * into a summary grid that ends with a total row. fillDetail lists the sheet rows behind one
 * summary row, and detailSheetRow maps a detail row back to its sheet row. projectName takes the
 * bare file name from a caption. loadRows writes each test sheet as CSV and reads it back through
 * the program's own loader, so the summary sees texts exactly as a user's file would give them,
 * and summaryLines flattens a summary into one line per row for comparison.
 */
#include "platform/CsvText.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "summary/SteelSummary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace steelsummary;

namespace {

// A sheet row as the summary sees it: part number, type, specification, grade, quantity,
// count value, total weight, total area, member count.
QStringList row(const QString& partNo, const QString& type, const QString& spec, const QString& grade,
                const QString& qty = {}, const QString& count = {}, const QString& weight = {},
                const QString& area = {}, const QString& members = {})
{
    // Sized to every sheet column so each index is valid; columns not named here stay empty.
    QStringList f(kSheetColCount);
    f[scPartNo] = partNo;
    f[scType] = type;
    f[scSpec] = spec;
    f[scGrade] = grade;
    f[scQuantity] = qty;
    f[scCountValue] = count;
    f[scTotalWeight] = weight;
    f[scTotalArea] = area;
    f[scMemberCount] = members;
    return f;
}

// The rows go through a CSV file and the program's own sheet loader, as a user's file would.
void loadRows(const std::vector<QStringList>& rows, grid::DataGrid& sheet)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<QStringList> lines;
    QStringList titles;
    // The first CSV line carries each column's title from the sheet layout, and the given rows
    // follow it.
    for (int c = 0; c < kSheetColCount; ++c)
        titles << QString::fromUtf16(sheetColumn(c).title);
    lines.push_back(titles);
    lines.insert(lines.end(), rows.begin(), rows.end());
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv::write(lines, true));
    f.close();
    QString error;
    // The temporary file only needs to exist until this load returns; the directory is removed
    // when the function ends.
    QCOMPARE(sheetfiles::loadSheet(path, sheet, error), sheetfiles::LoadResult::Ok);
}

// "类型规格|牌号|总长|总重量|总面积" per summary row, the total row last.
QStringList summaryLines(const grid::DataGrid& sum)
{
    // Starts past the title row; the total row, being last, is included.
    QStringList out;
    for (int r = 1; r < sum.rowCount(); ++r)
        out << QStringList{sum.text(smTypeSpec, r), sum.text(smGrade, r), sum.text(smLength, r), sum.text(smWeight, r),
                           sum.text(smArea, r)}
                   .join(u'|');
    return out;
}

// Records the last maximum, the last progress value and whether hiding was called, so a test can
// check how aggregate reported its progress.
class Progress : public IRefreshReporter {
public:
    void showStatus(const QString&) override {}
    void showProgress(int maximum) override { shown = maximum; }
    void setProgress(int value) override { last = value; }
    void hideProgress() override { hidden = true; }
    int shown = -1;
    int last = -1;
    bool hidden = false;
};

const QString kH = QStringLiteral("H型钢");
const QString kHN = QStringLiteral("HN200*100*5.5*8");

} // namespace

using Rows = std::vector<QStringList>;
Q_DECLARE_METATYPE(Rows)

class TestSteelSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aggregate_data();
    void aggregate();
    void layout();
    void progressAndSheetUntouched();
    void detail();
    void projectName_data();
    void projectName();
};

// Each expected line joins type+spec, grade, length, weight and area with bars. The total line has
// the caption, an empty grade and an empty length. An empty sheet still gets a total of 0 weight
// and 0 area.
void TestSteelSummary::aggregate_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("expected");
    const QString total = QStringLiteral("合   计||");

    QTest::newRow("empty sheet") << Rows{} << QStringList{total + QStringLiteral("|0|0")};
    // Length is quantity × count × members, with a blank member count meaning one: 6 × 2 × 1 + 6 ×
    // 1 × 3 = 30. Weight and area are multiplied by members too: 100 + 50 × 3 = 250 and 1.5 + 0.5
    // × 3 = 3.
    QTest::newRow("member counts")
        << Rows{row({}, kH, kHN, QStringLiteral("Q235B"), QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("100"),
                    QStringLiteral("1.5")),
                row({}, kH, kHN, QStringLiteral("Q235B"), QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("50"),
                    QStringLiteral("0.5"), QStringLiteral("3"))}
        << QStringList{QStringLiteral("H型钢HN200*100*5.5*8|Q235B|30|250|3"), total + QStringLiteral("|250|3")};
    // Blanks around type, specification, grade and weight are ignored, so both rows form one group
    // with weight 1 + 2 = 3.
    QTest::newRow("blanks around texts")
        << Rows{row({}, kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("1")),
                row({}, QStringLiteral(" ") + kH + u' ', kHN + QStringLiteral("  "), QStringLiteral(" Q235B"), {}, {}, QStringLiteral(" 2 "))}
        << QStringList{QStringLiteral("H型钢HN200*100*5.5*8|Q235B|0|3|0"), total + QStringLiteral("|3|0")};
    // Grades are sorted within a type and specification, with the blank grade after all named
    // ones.
    QTest::newRow("grades, the empty one last")
        << Rows{row({}, kH, kHN, {}, {}, {}, QStringLiteral("1")),
                row({}, kH, kHN, QStringLiteral("Q345B"), {}, {}, QStringLiteral("2")),
                row({}, kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("4"))}
        << QStringList{QStringLiteral("H型钢HN200*100*5.5*8|Q235B|0|4|0"), QStringLiteral("H型钢HN200*100*5.5*8|Q345B|0|2|0"),
                       QStringLiteral("H型钢HN200*100*5.5*8||0|1|0"), total + QStringLiteral("|7|0")};
    // A member row holds the sum of its parts: counting it as well would double the steel.
    QTest::newRow("member and summary rows excluded")
        << Rows{row(QStringLiteral("*"), kH, kHN, QStringLiteral("Q235B"), QStringLiteral("1"), QStringLiteral("1"),
                    QStringLiteral("1000")),
                row(QStringLiteral("**"), kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("500")),
                row(QStringLiteral("1"), kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("10")),
                row(QStringLiteral("*"), QStringLiteral("钢板"), QStringLiteral("-10"), {}, {}, {}, QStringLiteral("7"))}
        << QStringList{QStringLiteral("H型钢HN200*100*5.5*8|Q235B|0|10|0"), total + QStringLiteral("|10|0")};
    // A type without a specification and a specification without a type are both left out. 钢板 with
    // a one-blank specification is kept and shown as 钢板 alone.
    QTest::newRow("type without specification, chapter with both")
        << Rows{row({}, kH, {}, QStringLiteral("Q235B"), {}, {}, QStringLiteral("10")),
                row({}, {}, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("20")),
                row({}, QStringLiteral("钢板"), QStringLiteral(" "), {}, {}, {}, QStringLiteral("3"))}
        << QStringList{QStringLiteral("钢板||0|3|0"), total + QStringLiteral("|3|0")};
    // Non-numeric texts count as zero, except the member count, which then counts as one. The
    // first row adds 2 × 0 length and 0 weight and area. The second row adds 2 × 3 × 1 = 6 length,
    // 5 weight and 1 area.
    QTest::newRow("texts that are not numbers")
        << Rows{row({}, kH, kHN, {}, QStringLiteral("2"), {}, TSheetCalc::kFormulaError, QStringLiteral("x"),
                    QStringLiteral("abc")),
                row({}, kH, kHN, {}, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1"),
                    QStringLiteral("abc"))}
        << QStringList{QStringLiteral("H型钢HN200*100*5.5*8||6|5|1"), total + QStringLiteral("|5|1")};
    // Group figures are rounded to three decimals before the total adds them. Each weight 1.0004
    // shows as 1 and the total is 3, where the raw 3.0012 would give 3.001. The length 1 × 2.00015
    // shows as 2, and each area 0.0004 shows as 0.
    QTest::newRow("total adds the rounded groups")
        << Rows{row({}, kH, QStringLiteral("A"), {}, QStringLiteral("1"), QStringLiteral("2.00015"), QStringLiteral("1.0004"),
                    QStringLiteral("0.0004")),
                row({}, kH, QStringLiteral("B"), {}, {}, {}, QStringLiteral("1.0004"), QStringLiteral("0.0004")),
                row({}, kH, QStringLiteral("C"), {}, {}, {}, QStringLiteral("1.0004"), QStringLiteral("0.0004"))}
        << QStringList{QStringLiteral("H型钢A||2|1|0"), QStringLiteral("H型钢B||0|1|0"), QStringLiteral("H型钢C||0|1|0"),
                       total + QStringLiteral("|3|0")};
    // Types are ordered by their GBK encoding, not by Unicode: H型钢, 槽钢, 钢板, 角钢, 圆钢. Specifications
    // compare character by character, so HN1000*300 comes before HN200*100.
    QTest::newRow("GBK order")
        << Rows{row({}, QStringLiteral("圆钢"), QStringLiteral("Φ20"), {}, {}, {}, QStringLiteral("1")),
                row({}, QStringLiteral("角钢"), QStringLiteral("L50*5"), {}, {}, {}, QStringLiteral("1")),
                row({}, kH, QStringLiteral("HN200*100"), {}, {}, {}, QStringLiteral("1")),
                row({}, QStringLiteral("钢板"), QStringLiteral("-10"), {}, {}, {}, QStringLiteral("1")),
                row({}, kH, QStringLiteral("HN1000*300"), {}, {}, {}, QStringLiteral("1")),
                row({}, QStringLiteral("槽钢"), QStringLiteral("[10"), {}, {}, {}, QStringLiteral("1"))}
        << QStringList{QStringLiteral("H型钢HN1000*300||0|1|0"), QStringLiteral("H型钢HN200*100||0|1|0"),
                       QStringLiteral("槽钢[10||0|1|0"), QStringLiteral("钢板-10||0|1|0"),
                       QStringLiteral("角钢L50*5||0|1|0"), QStringLiteral("圆钢Φ20||0|1|0"), total + QStringLiteral("|6|0")};
    // A grade typed into the specification joins to the same text as a graded row: each row
    // still counts once, in its own group.
    QTest::newRow("joined texts that coincide")
        << Rows{row({}, QStringLiteral("钢板"), QStringLiteral("-10"), QStringLiteral("Q235"), {}, {}, QStringLiteral("5")),
                row({}, QStringLiteral("钢板"), QStringLiteral("-10Q235"), {}, {}, {}, QStringLiteral("7"))}
        << QStringList{QStringLiteral("钢板-10|Q235|0|5|0"), QStringLiteral("钢板-10Q235||0|7|0"), total + QStringLiteral("|12|0")};
}

// Besides the lines themselves, the last summary row must be recognised as the total row.
void TestSteelSummary::aggregate()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, expected);
    grid::DataGrid sheet;
    loadRows(rows, sheet);
    grid::DataGrid sum;
    steelsummary::aggregate(sheet, sum);
    QCOMPARE(summaryLines(sum), expected);
    QVERIFY(isTotalRow(sum, sum.rowCount() - 1));
}

void TestSteelSummary::layout()
{
    grid::DataGrid sheet;
    // A blank before the type and one after the specification check that the hidden columns keep
    // the raw texts.
    loadRows({row({}, QStringLiteral(" ") + kH, kHN + u' ', QStringLiteral("Q235B"), {}, {}, QStringLiteral("1"))}, sheet);
    grid::DataGrid sum;
    steelsummary::aggregate(sheet, sum);
    QCOMPARE(sum.colCount(), kSumColCount);
    QCOMPARE(sum.text(smLength, 0), QStringLiteral("总长(m)或面积(m2)"));
    // Type and specification each have a hidden column of their own; the joined text is the one
    // that shows.
    QVERIFY(!sum.colVisible(smType) && !sum.colVisible(smSpec) && sum.colVisible(smArea));
    QCOMPARE(sum.colWidth(smTypeSpec), 200);
    QCOMPARE(sum.colAlign(smWeight), grid::HAlign::Right);
    QVERIFY(sum.colWordWrap(smGrade));
    QCOMPARE(sum.defaultRowHeight(), 22);
    // The hidden columns keep the sheet's texts as they are, for the detail.
    QCOMPARE(sum.text(smType, 1), QStringLiteral(" ") + kH);
    QCOMPARE(sum.text(smSpec, 1), kHN + u' ');

    grid::DataGrid detail;
    // setupReGrid lays out an empty detail grid: column titles in row 0, widths, row height and
    // which columns show.
    setupReGrid(detail);
    QCOMPARE(detail.colCount(), kDetailColCount);
    QCOMPARE(detail.text(7, 0), QStringLiteral("长度m(面积m2)计算公式"));
    QCOMPARE(detail.text(20, 0), QStringLiteral("构件数"));
    QVERIFY(!detail.colVisible(10) && !detail.colVisible(18) && !detail.colVisible(19) && detail.colVisible(20));
    QCOMPARE(detail.colWidth(7), 180);
    QCOMPARE(detail.defaultRowHeight(), 20);

    // A second run over a changed sheet leaves nothing of the first.
    loadRows({}, sheet);
    steelsummary::aggregate(sheet, sum);
    QCOMPARE(summaryLines(sum), QStringList{QStringLiteral("合   计|||0|0")});
}

void TestSteelSummary::progressAndSheetUntouched()
{
    Rows rows;
    // 3000 rows spread over the seven specifications 0 to 6 make seven groups.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(row({}, kH, QString::number(i % 7), {}, {}, {}, QStringLiteral("1")));
    grid::DataGrid sheet;
    loadRows(rows, sheet);
    // The column and structure revisions taken before the run, together with the change counter,
    // show that aggregate only reads the sheet.
    std::vector<quint64> before;
    for (int c = 0; c < kSheetColCount; ++c)
        before.push_back(sheet.columnRevision(c));
    const quint64 structure = sheet.structureRevision();
    int changes = 0;
    connect(&sheet, &grid::DataGrid::cellValueChanged, this, [&] { ++changes; });

    Progress progress;
    grid::DataGrid sum;
    QCOMPARE(steelsummary::aggregate(sheet, sum, &progress), 7);
    // The progress maximum is the number of data rows, and the last reported value reaches it.
    QCOMPARE(progress.shown, 3000);
    QCOMPARE(progress.last, 3000);
    QVERIFY(progress.hidden);
    for (int c = 0; c < kSheetColCount; ++c)
        QCOMPARE(sheet.columnRevision(c), before[size_t(c)]);
    QCOMPARE(sheet.structureRevision(), structure);
    QCOMPARE(changes, 0);
}

void TestSteelSummary::detail()
{
    grid::DataGrid sheet;
    // Sheet rows 1 to 4 are a member row that is left out, an H row, a plate row, and a second H
    // row whose type, specification and grade differ only by blanks, so it joins the same group.
    loadRows({row(QStringLiteral("*"), kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("9")),
              row(QStringLiteral("1"), kH, kHN, QStringLiteral("Q235B"), {}, {}, QStringLiteral("1")),
              row(QStringLiteral("2"), QStringLiteral("钢板"), QStringLiteral("-10"), {}, {}, {}, QStringLiteral("1")),
              row(QStringLiteral("3"), QStringLiteral(" ") + kH, kHN + u' ', QStringLiteral("Q235B "), {}, {}, QStringLiteral("2"))},
             sheet);
    grid::DataGrid sum;
    steelsummary::aggregate(sheet, sum);
    QCOMPARE(sum.text(smTypeSpec, 1), kH + kHN);

    grid::DataGrid detail;
    // Summary row 1 is the H group, sorted before 钢板. It has two sheet rows, so the detail holds
    // the title row plus two.
    QCOMPARE(fillDetail(sheet, sum, 1, detail), 2);
    QCOMPARE(detail.rowCount(), 3);
    // Column 0 holds the sheet row number of each detail row, here 2 and 4. Sheet columns such as
    // part number and total weight keep their own positions in the detail.
    QCOMPARE(detail.text(0, 1), QStringLiteral("2"));
    QCOMPARE(detail.text(0, 2), QStringLiteral("4"));
    QCOMPARE(detail.text(scPartNo, 2), QStringLiteral("3"));
    QCOMPARE(detail.text(scTotalWeight, 2), QStringLiteral("2"));
    // detailSheetRow maps detail row 2 back to sheet row 4, and maps the title row to -1.
    QCOMPARE(detailSheetRow(detail, 2, sheet), 4);
    QCOMPARE(detailSheetRow(detail, 0, sheet), -1);

    // The total row and rows past the summary give nothing.
    QCOMPARE(fillDetail(sheet, sum, sum.rowCount() - 1, detail), 0);
    QCOMPARE(detail.rowCount(), 1);
    QCOMPARE(fillDetail(sheet, sum, 99, detail), 0);

    // After the sheet changed: no match, and a row number past its end locates nothing.
    grid::DataGrid other;
    // A sheet with only a plate row has nothing for the H group. A detail rebuilt from the first
    // sheet points at row 4, which is past the new sheet's end, so it maps to -1.
    loadRows({row({}, QStringLiteral("钢板"), QStringLiteral("-10"), {}, {}, {}, QStringLiteral("1"))}, other);
    QCOMPARE(fillDetail(other, sum, 1, detail), 0);
    fillDetail(sheet, sum, 1, detail);
    QCOMPARE(detailSheetRow(detail, 2, other), -1);
}

// The folder and the last extension are removed whatever the separator. hall.v2.VKD gives hall.v2,
// a name with no dot stays whole, and a four-letter extension is removed as well.
void TestSteelSummary::projectName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("windows path") << QStringLiteral("D:\\work\\test.VKD") << QStringLiteral("test");
    QTest::newRow("unix path") << QStringLiteral("/home/a/厂房.VKO") << QStringLiteral("厂房");
    QTest::newRow("dots in the name") << QStringLiteral("/x/hall.v2.VKD") << QStringLiteral("hall.v2");
    QTest::newRow("no extension") << QStringLiteral("/x/hall") << QStringLiteral("hall");
    QTest::newRow("long extension") << QStringLiteral("/x/hall.data") << QStringLiteral("hall");
}

void TestSteelSummary::projectName()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(steelsummary::projectName(caption), name);
}

// Runs with no GUI application object; the grids are used without being shown.
QTEST_GUILESS_MAIN(TestSteelSummary)
#include "tst_steelsummary.moc"
