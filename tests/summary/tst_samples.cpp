// The shipped sample projects: their steel summary after one F9 (what scripts/run.sh opens)
// against figures worked out by hand, the summary against the sheet's own total, and every
// steel row's unit weight, unit and area against the shipped library.

#include "platform/AppOptions.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "steel/SteelLibrary.h"
#include "summary/SteelSummary.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace steelsummary;

namespace {

// One group of the summary: type + specification, grade, total weight (Kg).
struct Group {
    QString typeSpec;
    QString grade;
    QString weight;
};
using Groups = QList<Group>;

// Loads a shipped sample from the test data folder into g. On failure the loader's error text is
// printed, so the failing check has a reason. Only LoadResult::Ok counts as success.
bool loadSample(const QString& name, grid::DataGrid& g)
{
    QString error;
    const auto st = sheetfiles::loadSheet(testsupport::sourceData(name), g, error);
    if (st != sheetfiles::LoadResult::Ok)
        qWarning("%s", qPrintable(error));
    return st == sheetfiles::LoadResult::Ok;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a whole list of expected groups in each data row.
Q_DECLARE_METATYPE(Groups)

class TestSamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaryAfterOneRefresh_data();
    void summaryAfterOneRefresh();
    void steelIsTheLibrarys_data();
    void steelIsTheLibrarys();
};

// Each data row gives a sample file, its expected summary groups in the order aggregate writes
// them, and the grand total. Figures are compared as text with trailing zeros dropped. For
// example, C160 gives 6.1 × 5.873 = 35.8253, rounded to 35.825, and 35.825 × 120 = 4299.000, which
// is shown as 4299.
void TestSamples::summaryAfterOneRefresh_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Groups>("groups");
    QTest::addColumn<QString>("total");

    // Row weight = quantity (5 decimals) × pieces × unit weight, to 3 decimals; the group adds
    // row weight × members. 24 m span, 8 bays of 6 m, 9 frames.
    QTest::newRow("门式刚架厂房") << QStringLiteral("门式刚架厂房.csv")
        << Groups{
               {QStringLiteral("C型钢C160*60*20*2.5"), QStringLiteral("Q235B"), QStringLiteral("4299")},  // 6.1 × 5.873 = 35.825; × 120
               {QStringLiteral("C型钢C200*70*20*2.5"), QStringLiteral("Q355B"), QStringLiteral("6193.584")},  // 6.1 × 7.051 = 43.011; × 144
               {QStringLiteral("HN型钢HN300*150*6.5*9"), QStringLiteral("Q235B"), QStringLiteral("1216.264")},  // 8.28 × 36.723 = 304.066; × 4
               {QStringLiteral("HN型钢HN400*200*8*13"), QStringLiteral("Q355B"), QStringLiteral("8811.648")},  // 7.48 × 65.446 = 489.536; × 18
               // √(12² + 1.2²) − 0.2 = 11.85985 m; × 74.913 = 888.457; × 18
               {QStringLiteral("HN型钢HN450*200*9*14"), QStringLiteral("Q355B"), QStringLiteral("15992.226")},
               {QStringLiteral("等边角钢∟50*4"), QStringLiteral("Q235B"), QStringLiteral("187.2")},  // 0.85 × 3.059 = 2.6; × 72
               {QStringLiteral("等边角钢∟75*6"), QStringLiteral("Q235B"), QStringLiteral("480.656")},  // 8.7 × 2 × 6.906 = 120.164; × 4
               // 0.035904 → 0.0359 × 4 × 78.5 = 11.273, × 18; 0.04009 × 6 × 78.5 = 18.882, × 18;
               // 0.0225 × 2 × 78.5 = 3.533, × 24
               {QStringLiteral("钢板-10"), QStringLiteral("Q235B"), QStringLiteral("627.582")},
               {QStringLiteral("钢板-16"), QStringLiteral("Q235B"), QStringLiteral("43.96")},  // 0.0875 × 125.6 = 10.99; × 4
               // (0.15 × 157 = 23.55) + (0.1625 × 157 = 25.513) + (0.175 × 2 × 157 = 54.95), × 18
               {QStringLiteral("钢板-20"), QStringLiteral("Q355B"), QStringLiteral("1872.234")},
               {QStringLiteral("钢板-8"), QStringLiteral("Q235B"), QStringLiteral("75.36")},  // 0.075 × 4 × 62.8 = 18.84; × 4
               {QStringLiteral("焊接钢管φ114*4"), QStringLiteral("Q235B"), QStringLiteral("1510.32")},  // 5.8 × 10.85 = 62.93; × 24
               {QStringLiteral("圆钢φ12"), QStringLiteral("Q235B"), QStringLiteral("204.624")},  // 1.6 × 0.888 = 1.421; × 144
               // (√72 + 0.3 = 8.78528) × 4 × 2.468 = 86.728; × 4
               {QStringLiteral("圆钢φ20"), QStringLiteral("Q235B"), QStringLiteral("346.912")},
           }
        << QStringLiteral("41861.57");

    // The steel platform sample has fourteen groups, and its total 6555.569 is exactly the sum of
    // their listed weights.
    QTest::newRow("钢平台") << QStringLiteral("钢平台.csv")
        << Groups{
               {QStringLiteral("HN型钢HN250*125*6*9"), QStringLiteral("Q235B"), QStringLiteral("1009.928")},  // 4.35 × 29.021 = 126.241; × 8
               {QStringLiteral("HN型钢HN300*150*6.5*9"), QStringLiteral("Q235B"), QStringLiteral("638.979")},  // 5.8 × 36.723 = 212.993; × 3
               {QStringLiteral("HW型钢HW200*200*8*12"), QStringLiteral("Q235B"), QStringLiteral("1250.79")},  // 4.18 × 49.872 = 208.465; × 6
               {QStringLiteral("槽钢[16a"), QStringLiteral("Q235B"), QStringLiteral("219.429")},  // 4.5 / sin 45° = 6.36396; × 2 × 17.24
               {QStringLiteral("等边角钢∟63*5"), QStringLiteral("Q235B"), QStringLiteral("118.488")},  // 6.14186 × 2 × 4.823 = 59.244; × 2
               {QStringLiteral("钢板-10"), QStringLiteral("Q235B"), QStringLiteral("24.492")},  // 0.052 × 2 × 78.5 = 8.164; × 3
               {QStringLiteral("钢板-16"), QStringLiteral("Q235B"), QStringLiteral("47.1")},  // 0.0625 × 125.6 = 7.85; × 6
               {QStringLiteral("钢板-20"), QStringLiteral("Q235B"), QStringLiteral("84.78")},  // 0.09 × 157 = 14.13; × 6
               {QStringLiteral("钢板-4"), QStringLiteral("Q235B"), QStringLiteral("72.848")},  // 23.2 × 0.1 × 31.4
               {QStringLiteral("钢板-5"), QStringLiteral("Q235B"), QStringLiteral("172.7")},  // 0.2 × 22 × 39.25
               // (54 − 0.96 = 53.04) × 47.1 = 2498.184; 0.54 × 4 × 47.1 = 101.736
               {QStringLiteral("钢板-6"), QStringLiteral("Q235B"), QStringLiteral("2599.92")},
               // 0.015 × 4 × 62.8 = 3.768, × 6; 0.05 × 4 × 62.8 = 12.56, × 2; 0.03 × 2 × 62.8 = 3.768, × 8
               {QStringLiteral("钢板-8"), QStringLiteral("Q235B"), QStringLiteral("77.872")},
               {QStringLiteral("焊接钢管φ33.5*3"), QStringLiteral("Q235B"), QStringLiteral("52.339")},  // 23.2 × 2.256
               // 23.2 × 3.841 = 89.111; 1.05 × 24 × 3.841 = 96.793
               {QStringLiteral("焊接钢管φ48*3.5"), QStringLiteral("Q235B"), QStringLiteral("185.904")},
           }
        << QStringLiteral("6555.569");
}

// Loads the sample, recalculates it once with default-constructed options, then summarises it into
// a separate grid. The expected figures are those produced after that single RefreshAll.
void TestSamples::summaryAfterOneRefresh()
{
    QFETCH(QString, sample);
    QFETCH(Groups, groups);
    QFETCH(QString, total);

    grid::DataGrid g;
    QVERIFY(loadSample(sample, g));
    TAppOptions options;
    TSheetCalc calc(g, options);
    calc.RefreshAll();

    grid::DataGrid sum;
    // aggregate returns the number of groups without the total row. Row 0 holds the titles, so
    // group i sits at row i + 1.
    QCOMPARE(aggregate(g, sum), int(groups.size()));
    for (int i = 0; i < groups.size(); ++i) {
        const int r = i + 1;
        QCOMPARE(sum.text(smTypeSpec, r), groups[i].typeSpec);
        QCOMPARE(sum.text(smGrade, r), groups[i].grade);
        QCOMPARE(sum.text(smWeight, r), groups[i].weight);
    }
    // The total row follows directly after the last group.
    const int totalRow = int(groups.size()) + 1;
    QVERIFY(isTotalRow(sum, totalRow));
    QCOMPARE(sum.text(smWeight, totalRow), total);

    // The sheet's own grand total, its last summary row, says the same.
    int last = -1;
    // Scans past the title row and keeps the last row of summary kind, which is the sheet's grand
    // total.
    for (int r = 1; r < g.rowCount(); ++r)
        if (rowKind(g, r) == rkSummary)
            last = r;
    QVERIFY(last > 0);
    QCOMPARE(g.text(scTotalWeight, last), total);
}

void TestSamples::steelIsTheLibrarys_data()
{
    QTest::addColumn<QString>("sample");
    QTest::newRow("门式刚架厂房") << QStringLiteral("门式刚架厂房.csv");
    QTest::newRow("钢平台") << QStringLiteral("钢平台.csv");
}

// Checks the samples as loaded, without a refresh, against the shipped GcData.XML. Each steel
// row's type must be a library type whose ID is in the SID column. Its specification must exist
// under that type with the same unit weight, unit and area. Its grade must be a library grade.
void TestSamples::steelIsTheLibrarys()
{
    QFETCH(QString, sample);
    SteelLibrary lib;
    QVERIFY(lib.LoadSteelLibrary(testsupport::sourceData(QStringLiteral("GcData.XML"))));
    QStringList grades;
    for (const SteelGrade& gr : lib.steelGrades())
        grades.append(gr.Name);

    grid::DataGrid g;
    QVERIFY(loadSample(sample, g));
    int rows = 0;
    for (int r = 1; r < g.rowCount(); ++r) {
        // Only item rows with a type are checked; member rows, summary rows and rows with a blank
        // type are skipped.
        if (rowKind(g, r) != rkItem || g.text(scType, r).isEmpty())
            continue;
        ++rows;
        // Names the row in any failure message.
        const QString where = QStringLiteral("row %1: %2 %3").arg(r).arg(g.text(scType, r), g.text(scSpec, r));
        QString typeId;
        // The first library type with the row's name gives the ID, because later types of the same
        // name are ignored once typeId is set.
        for (const SteelType& t : lib.steelTypes())
            if (t.Name == g.text(scType, r) && typeId.isEmpty())
                typeId = t.ID;
        QVERIFY2(!typeId.isEmpty(), qPrintable(where));
        QCOMPARE(g.text(scSID, r), typeId);
        bool found = false;
        // Every spec of that type with the same text is compared, so duplicates must agree too.
        for (const SteelSpec& s : lib.steelSpecsOf(typeId)) {
            if (s.Spec != g.text(scSpec, r))
                continue;
            found = true;
            QCOMPARE(g.text(scUnitWeight, r), s.Heft);
            QCOMPARE(g.text(scWeightUnit, r), s.Units);
            QCOMPARE(g.text(scSurfaceArea, r), s.Area);
        }
        QVERIFY2(found, qPrintable(where));
        QVERIFY2(grades.contains(g.text(scGrade, r)), qPrintable(where + u' ' + g.text(scGrade, r)));
    }
    // Requiring more than ten checked rows keeps the test from passing on a sheet whose rows were
    // all skipped.
    QVERIFY(rows > 10);
}

// Runs without a GUI application object, since no widget is created.
QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
