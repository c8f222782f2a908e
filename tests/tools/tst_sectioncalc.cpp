// The section calculators: fixed formulas through the evaluator, the fillet table,
// guards, and the result texts of the surface-area page.

#include "tools/SectionCalc.h"

#include <QTest>

using namespace sectioncalc;

// Checks the section calculators without any widgets. computeUnitWeight turns a weight page and
// its box texts into a status, result texts and values. computeSurface turns a length, a count and
// dimensions into an area text and a sentence, and xsForHeight gives the fillet term for a section
// height. Each test takes its rows from a _data function through QFETCH, and the two metatype
// declarations let the page enums travel in those columns. pagesByKey checks that the page tables
// agree with their lookups by key and by enum.
Q_DECLARE_METATYPE(sectioncalc::WeightPage)
Q_DECLARE_METATYPE(sectioncalc::SurfacePage)

class TestSectionCalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unitWeight_data();
    void unitWeight();
    void fillet_data();
    void fillet();
    void surface_data();
    void surface();
    void pagesByKey();
};

void TestSectionCalc::unitWeight_data()
{
    QTest::addColumn<WeightPage>("page");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("texts");
    const int ok = CalcResult::Computed;
    const int guarded = CalcResult::Guarded;
    QTest::newRow("hot-rolled H") << WeightPage::HotRolledH << QStringList{"200", "100", "5.5", "8"} << ok
                                  << QStringList{"21.643"};
    // Same section as the row above. The 1.139 gap (21.643 − 20.504) is the fillet term that
    // fillet() checks: 0.169 × (4 − 3.1415926) × 7.85 for h = 200.
    QTest::newRow("I-beam omits the fillets") << WeightPage::IBeam << QStringList{"200", "100", "5.5", "8"} << ok
                                              << QStringList{"20.504"};
    QTest::newRow("C") << WeightPage::C << QStringList{"160", "60", "20", "2.5"} << ok << QStringList{"6.28"};
    QTest::newRow("Z") << WeightPage::Z << QStringList{"160", "60", "20", "2.5"} << ok << QStringList{"5.966"};
    QTest::newRow("tapered, weight and surface")
        << WeightPage::TaperedH << QStringList{"300", "300", "150", "6", "10", "6000"} << ok
        << QStringList{"226.08", "7.008"};
    // (h2-h1)^2 with h2 < h1 and a slope: both formulas use the sloped flange length.
    QTest::newRow("tapered, sloped") << WeightPage::TaperedH << QStringList{"300", "600", "200", "6", "10", "4000"}
                                     << ok << QStringList{"210.556", "6.677"};
    // b reads as 0, which leaves 9.083. The status stays Computed because b is not a guard box.
    QTest::newRow("letters count as 0") << WeightPage::HotRolledH << QStringList{"200", "abc", "5.5", "8"} << ok
                                        << QStringList{"9.083"};
    // An empty guard box gives Guarded with no texts and no values, so a caller has nothing new to
    // show and keeps its old results.
    QTest::newRow("empty t keeps the result") << WeightPage::HotRolledH << QStringList{"200", "100", "5.5", ""}
                                              << guarded << QStringList{};
    QTest::newRow("empty tw") << WeightPage::IBeam << QStringList{"200", "100", "", "8"} << guarded << QStringList{};
    QTest::newRow("C needs c") << WeightPage::C << QStringList{"160", "60", "", "2.5"} << guarded << QStringList{};
    // Only three boxes are given. The missing fourth box counts as empty and trips the t guard.
    QTest::newRow("Z needs t") << WeightPage::Z << QStringList{"160", "60", "20"} << guarded << QStringList{};
    QTest::newRow("tapered needs h2") << WeightPage::TaperedH << QStringList{"300", "", "150", "6", "10", "6000"}
                                      << guarded << QStringList{};
    // h and b are not guards on the C page, so empty ones are computed as 0 instead of blocking
    // the result.
    QTest::newRow("empty h is no guard") << WeightPage::C << QStringList{"", "", "20", "2"} << ok
                                         << QStringList{"0.628"};
    // An overflow fails in the evaluator; the page keeps its results.
    QTest::newRow("evaluator fault") << WeightPage::TaperedH << QStringList{"1", "1e3000", "1", "1", "1", "1"}
                                     << int(CalcResult::Failed) << QStringList{};
}

void TestSectionCalc::unitWeight()
{
    QFETCH(WeightPage, page);
    QFETCH(QStringList, boxes);
    QFETCH(int, status);
    QFETCH(QStringList, texts);
    const CalcResult r = computeUnitWeight(page, boxes);
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.texts, texts);
    // Guarded and failed results carry no values, so in every row the value count must equal the
    // text count.
    QCOMPARE(r.values.size(), size_t(texts.size()));
}

void TestSectionCalc::fillet_data()
{
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("xs");
    // The rows straddle each step of the table. 175 still gives 0.1 while 175.5 gives 0.169, 250.1
    // moves to 0.256, and past 912 the term is 0.
    QTest::newRow("0") << 0.0 << 0.1;
    QTest::newRow("175") << 175.0 << 0.1;
    QTest::newRow("175.5") << 175.5 << 0.169;
    QTest::newRow("250") << 250.0 << 0.169;
    QTest::newRow("250.1") << 250.1 << 0.256;
    QTest::newRow("400") << 400.0 << 0.256;
    QTest::newRow("506") << 506.0 << 0.4;
    QTest::newRow("606") << 606.0 << 0.576;
    QTest::newRow("912") << 912.0 << 0.784;
    QTest::newRow("912.5") << 912.5 << 0.0;
    QTest::newRow("1000") << 1000.0 << 0.0;
}

void TestSectionCalc::fillet()
{
    QFETCH(double, h);
    QFETCH(double, xs);
    QCOMPARE(double(xsForHeight(h)), xs);
    // The weight shows the fillet term: the same section with and without it.
    const QString hText = QString::number(h);
    // Hot-rolled H adds the fillet term and I-beam leaves it out, so the difference between their
    // weights isolates that term. At h = 912.5 the two weights must be equal.
    const CalcResult withXs = computeUnitWeight(WeightPage::HotRolledH, {hText, "100", "5.5", "8"});
    const CalcResult plain = computeUnitWeight(WeightPage::IBeam, {hText, "100", "5.5", "8"});
    QCOMPARE(withXs.status, CalcResult::Computed);
    // The 1e-9 bound allows only rounding, so the factor (4 − 3.1415926) × 7.85 must match the
    // calculator's exactly.
    QVERIFY(qAbs(double(withXs.values[0] - plain.values[0]) - xs * (4 - 3.1415926) * 7.85) < 1e-9);
}

void TestSectionCalc::surface_data()
{
    QTest::addColumn<SurfacePage>("page");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("dims");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("text");
    // 0.789 m² per metre (2 × 0.2 + 4 × 0.1 − 2 × 0.0055, in metres) times the 6 m length gives
    // 4.734.
    QTest::newRow("H") << SurfacePage::H << "6" << "1" << QStringList{"200", "100", "5.5", "8"} << "4.734"
                       << "1根6米 H型钢表面积约为：";
    // t changes from 8 to 80 and the area is unchanged, so the thickness box does not enter the H
    // formula.
    QTest::newRow("H ignores t") << SurfacePage::H << "6" << "1" << QStringList{"200", "100", "5.5", "80"} << "4.734"
                                 << "1根6米 H型钢表面积约为：";
    QTest::newRow("C(Z)") << SurfacePage::CZ << "6" << "1" << QStringList{"160", "60", "20", "2.5"} << "3.87"
                          << "1根6米 C(Z)型钢表面积约为：";
    // π × 0.1 m × 6 m = 1.885.
    QTest::newRow("round") << SurfacePage::Round << "6" << "1" << QStringList{"100"} << "1.885"
                           << "1条6米 圆钢(管)表面积约为：";
    QTest::newRow("angle") << SurfacePage::Angle << "6" << "1" << QStringList{"50", "50", "5"} << "1.2"
                           << "1支6米 角钢表面积约为：";
    QTest::newRow("angle, thickness does not enter") << SurfacePage::Angle << "6" << "1"
                                                     << QStringList{"50", "50", "8"} << "1.2"
                                                     << "1支6米 角钢表面积约为：";
    QTest::newRow("plate") << SurfacePage::Plate << "6" << "1" << QStringList{"1000", "10"} << "12.14"
                           << "1块钢板表面积约为：";
    // A count that is not a number makes the area 0, but the text is copied into the sentence
    // exactly as typed.
    QTest::newRow("count of letters is 0, text as typed")
        << SurfacePage::H << "6" << "abc" << QStringList{"200", "100", "5.5", "8"} << "0"
        << "abc根6米 H型钢表面积约为：";
    // The blanks in the length stay in the sentence. The area is π × 0.048 × 12 × 3 = 5.429.
    QTest::newRow("length typed with blanks") << SurfacePage::Round << " 12 " << "3" << QStringList{"48"} << "5.429"
                                              << "3条 12 米 圆钢(管)表面积约为：";
    // With no dimension texts every dimension reads as 0, and the sentence still uses the given
    // count and length.
    QTest::newRow("empty dimensions") << SurfacePage::CZ << "6" << "1" << QStringList{} << "0"
                                      << "1根6米 C(Z)型钢表面积约为：";
}

void TestSectionCalc::surface()
{
    QFETCH(SurfacePage, page);
    QFETCH(QString, length);
    QFETCH(QString, count);
    QFETCH(QStringList, dims);
    QFETCH(QString, area);
    QFETCH(QString, text);
    const SurfaceResult r = computeSurface(page, length, count, dims);
    // Every row of this table computes. Surface pages have no guarded or failed case here.
    QCOMPARE(r.status, CalcResult::Computed);
    QCOMPARE(r.areaText, area);
    QCOMPARE(r.resultText, text);
}

void TestSectionCalc::pagesByKey()
{
    // Each weight page must be found again by its own key and by its enum. Its parallel lists
    // (formulas, results, units; labels, inputs) must have matching lengths.
    for (const WeightPageInfo& p : weightPages()) {
        QCOMPARE(findWeightPage(p.key), &p);
        QCOMPARE(&weightPage(p.page), &p);
        QCOMPARE(p.formulas.size(), p.results.size());
        QCOMPARE(p.formulas.size(), p.units.size());
        QCOMPARE(p.labels.size(), p.inputs.size());
    }
    for (const SurfacePageInfo& p : surfacePages()) {
        // Surface keys are looked up after upper-casing, so findSurfacePage must not depend on the
        // case of the key.
        QCOMPARE(findSurfacePage(p.key.toUpper()), &p);
        QCOMPARE(&surfacePage(p.page), &p);
        QCOMPARE(p.labels.size(), p.inputs.size());
    }
    // Unknown keys give null, and tapered is not the key of any surface page.
    QVERIFY(!findWeightPage("x"));
    QVERIFY(!findSurfacePage("tapered"));
}

QTEST_GUILESS_MAIN(TestSectionCalc)
#include "tst_sectioncalc.moc"
