// The shipped tool data against the section tables it is generated from: every number of
// the five surface-area lookup tables and of AreaData.XML, and every template of
// AreaExp.XML evaluated with sample values.

#include "platform/CsvText.h"
#include "platform/XmlDocument.h"
#include "support/TestSupport.h"
#include "tools/AreaData.h"
#include "tools/AreaExp.h"
#include "tools/AreaFormula.h"
#include "tools/SurfaceLookup.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>

namespace {

using Row = QHash<QString, QString>;

// A reference table as rows keyed by column title; empty when the table is absent.
std::vector<Row> readTable(const QString& name)
{
    // The reference CSVs live under steel-sections in the test reference data. A file that cannot
    // be opened gives an empty table, and each caller turns that into a skip.
    QFile f(testsupport::referenceData(QStringLiteral("steel-sections/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const std::vector<QStringList> records = csv::parse(f.readAll());
    std::vector<Row> rows;
    // Record 0 is the header row. Data starts at record 1, and each cell is keyed by the title
    // above it.
    for (size_t i = 1; i < records.size(); ++i) {
        Row row;
        // A short record lacks the trailing keys, and cells past the header are dropped. Reading a
        // missing key later gives an empty string.
        for (qsizetype c = 0; c < records[0].size() && c < records[i].size(); ++c)
            row.insert(records[0][c], records[i][c]);
        rows.push_back(row);
    }
    return rows;
}

double number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Text that does not parse becomes NaN, so any tolerance check on it fails instead of passing
    // as 0.
    return ok ? v : std::nan("");
}

// "21.589 cm²" → 21.589
double areaNumber(const QString& text)
{
    // An area must end with exactly " cm²", or the value is NaN and its comparison fails.
    // chopped(4) removes the space, c, m and ².
    if (!text.endsWith(QStringLiteral(" cm²")))
        return std::nan("");
    return number(text.chopped(4));
}

QString dim(const QString& text)
{
    // Normalises a number for the ＃ model names, so 302.0 becomes 302. Fifteen significant digits
    // keep any real decimals.
    return QString::number(number(text), 'g', 15);
}

} // namespace

class TestToolData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lookupTables_data();
    void lookupTables();
    void lookupValuesFitTheirTitles();
    void areaData();
    void templates_data();
    void templates();
    void everyTemplateSampled();

private:
    // Loaded once in initTestCase and shared by templates and everyTemplateSampled.
    AreaExp m_exp;
};

void TestToolData::initTestCase()
{
    // If this load fails, initTestCase fails and none of the other test functions run.
    QVERIFY2(m_exp.load(testsupport::sourceData("AreaExp.XML")), qPrintable(m_exp.errorString()));
}

void TestToolData::lookupTables_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    // index is the position in surfacelookup::tables(). rows is the table's row count, which must
    // also equal the reference CSV's.
    QTest::newRow("H") << 0 << "H型钢" << "h_beams.csv" << 33;
    QTest::newRow("I") << 1 << "工字钢" << "i_beams.csv" << 45;
    QTest::newRow("equal angles") << 2 << "等边角钢" << "equal_angles.csv" << 82;
    QTest::newRow("unequal angles") << 3 << "不等边角钢" << "unequal_angles.csv" << 65;
    QTest::newRow("channels") << 4 << "槽钢" << "channels.csv" << 41;
}

void TestToolData::lookupTables()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(int, rows);
    const surfacelookup::Table& table = surfacelookup::tables().at(size_t(index));
    QCOMPARE(table.caption, caption);
    QCOMPARE(int(table.rows.size()), rows);
    // Both header rows have one title per column, and widths holds one entry fewer than there are
    // columns.
    QCOMPARE(table.header0.size(), table.header1.size());
    QCOMPARE(size_t(table.header0.size()), table.widths.size() + 1);
    for (const QStringList& r : table.rows)
        QCOMPARE(r.size(), table.header0.size());

    const std::vector<Row> ref = readTable(QStringLiteral("lookup/") + file);
    // The table's own shape is checked above, before this skip, so it is tested even without the
    // reference files.
    if (ref.empty())
        QSKIP("reference tables not present");
    QCOMPARE(int(ref.size()), rows);
    // Actual sizes of the H sections, to read the ＃ names.
    std::map<std::tuple<QString, QString, QString>, Row> hSections;
    // Keyed by nominal name and both thicknesses, so rows that share a nominal name but differ in
    // thickness stay apart.
    for (const Row& r : readTable("h_sections.csv"))
        hSections[{r["nominal"], r["t1"], r["t2"]}] = r;
    for (int i = 0; i < rows; ++i) {
        const QStringList& got = table.rows[size_t(i)];
        const Row& want = ref[size_t(i)];
        if (index == 0) {
            // H rows hold model, t1, t2, m²/m, m²/t. The other tables hold model, m²/t, m²/m.
            QCOMPARE(got.mid(1), (QStringList{want["t1"], want["t2"], want["m2_per_m"], want["m2_per_t"]}));
            if (got[0] != want["model"]) {
                const Row& s = hSections[{want["model"], want["t1"], want["t2"]}];
                // When the shipped name differs from the reference, it must be the first two
                // letters of the nominal name, then ＃, then the real h*b, as in HM＃594*302.
                QCOMPARE(got[0], want["model"].left(2) + QStringLiteral("＃") + dim(s["h"]) + u'*' + dim(s["b"]));
            }
        } else {
            QCOMPARE(got, (QStringList{want["model"], want["m2_per_t"], want["m2_per_m"]}));
        }
    }
}

void TestToolData::lookupValuesFitTheirTitles()
{
    // Each surface per tonne is the surface per metre over the weight per metre, so the
    // columns hold what their titles say: 工10 shows about 38.36 m²/t, not its 11.261 kg/m.
    const std::vector<Row> iBeams = readTable("i_beams.csv");
    if (iBeams.empty())
        QSKIP("reference tables not present");
    const surfacelookup::Table& table = surfacelookup::tables().at(1);
    QCOMPARE(table.header1, (QStringList{"型号", "M2/t", "㎡/m"}));
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const QStringList& r = table.rows[i];
        QCOMPARE(r[0], iBeams[i]["designation"]);
        const double perTon = number(r[1]);
        const double perMetre = number(r[2]);
        // Per tonne = per metre ÷ kg/m × 1000. The 0.006 bound leaves room only for the rounding
        // of the printed values.
        QVERIFY2(std::fabs(perTon - perMetre / number(iBeams[i]["kg_m"]) * 1000) < 0.006, qPrintable(r.join(' ')));
    }
    const surfacelookup::Table& h = surfacelookup::tables().at(0);
    QCOMPARE(h.header0, (QStringList{"型号", "腹厚", "边厚", "表面积", "表面积"}));
    QCOMPARE(h.header1, (QStringList{"型号", "t1", "t2", "M2/m", "M2/t"}));
    QCOMPARE(h.rows.back()[0], "HM＃594*302");
}

void TestToolData::areaData()
{
    AreaData data;
    QVERIFY2(data.load(testsupport::sourceData("AreaData.XML")), qPrintable(data.errorString()));
    const QStringList families{"HW型钢", "HM型钢", "HN型钢", "HT型钢", "工字钢", "槽钢", "等边角钢", "不等边角钢",
                               "C型钢", "Z型钢", "焊接钢管", "无缝钢管", "圆钢"};
    // The family list is compared in order, element by element.
    QCOMPARE(data.familyNames(), families);
    if (readTable("h_sections.csv").empty())
        QSKIP("reference tables not present");

    // The expected (model, area, tolerance) of each family from the reference.
    std::map<QString, std::vector<std::tuple<QString, double, double>>> expected;
    for (const Row& r : readTable("h_sections.csv"))
        expected[r["series"] + QStringLiteral("型钢")].emplace_back(r["designation"], number(r["area_cm2"]), 0);
    const std::pair<const char*, const char*> plain[] = {{"i_beams.csv", "工字钢"}, {"channels.csv", "槽钢"},
                                                        {"equal_angles.csv", "等边角钢"},
                                                        {"unequal_angles.csv", "不等边角钢"}};
    for (const auto& [file, family] : plain) {
        for (const Row& r : readTable(file))
            expected[family].emplace_back(r["designation"], number(r["area_cm2"]), 0);
    }
    // Cold-formed: the shipped steel library's weight of the same section over 0.785 (its
    // bent-strip cross-section), to two decimals, and within 1 % of the standard's table
    // weight wherever the sources publish one.
    std::map<QString, double> libraryKg;
    xml::XmlDocument library;
    QVERIFY2(library.load(testsupport::sourceData("GcData.XML")), qPrintable(library.errorString()));
    for (pugi::xml_node spec : xml::children(xml::firstChild(library.root(), "Spec"), "SpecList"))
        libraryKg[xml::attributeText(spec, "Spec")] = number(xml::attributeText(spec, "Heft"));
    const QRegularExpression published(QStringLiteral("GB/T 6723 table \\S+ ([0-9.]+)"));
    for (const Row& r : readTable("cold_formed.csv")) {
        QVERIFY2(libraryKg.count(r["designation"]), qPrintable(r["designation"]));
        // Turns the library weight in kg/m into an area in cm²: a section of 0.785 kg/m gives 1
        // cm².
        const double area = libraryKg[r["designation"]] / 0.785;
        // Half a unit of the second decimal, plus 0.0005 of library weight carried through ÷
        // 0.785, about 0.00564 cm² in all.
        expected[r["family"] + QStringLiteral("型钢")].emplace_back(r["designation"], area, 0.005 + 0.0005 / 0.785);
        // Only check texts that name a GB/T 6723 table give a published weight. Other rows skip
        // the 1 % check.
        const QRegularExpressionMatch m = published.match(r["check"]);
        if (m.hasMatch())
            QVERIFY2(std::fabs(area * 0.785 / number(m.captured(1)) - 1) < 0.01, qPrintable(r["designation"]));
    }
    for (const Row& r : readTable("pipes.csv")) {
        const double D = number(r["D"]);
        const double t = number(r["t"]);
        // Ring area in cm² from D and t in mm, π(D − t)t/100. For example D = 60 and t = 3 give π
        // × 57 × 3 / 100 ≈ 5.372 cm², which is about 4.217 kg/m at 0.785.
        const double area = M_PI * (D - t) * t / 100;
        // The area agrees with the table's weight per metre (0.785 kg per cm² and metre).
        QVERIFY(std::fabs(area * 0.785 - number(r["kg_m"])) <= 0.001 + 2e-4 * number(r["kg_m"]));
        // Any kind other than welded is filed as seamless.
        expected[r["kind"] == "welded" ? QStringLiteral("焊接钢管") : QStringLiteral("无缝钢管")].emplace_back(
            r["designation"], area, 0.0005);
    }
    for (const Row& r : readTable("round_bars.csv")) {
        const double d = number(r["d"]);
        // Disc area in cm² from d in mm: d = 10 gives π × 100 / 400 ≈ 0.785 cm².
        expected[QStringLiteral("圆钢")].emplace_back(r["designation"], M_PI * d * d / 400, 0.0005);
    }

    for (const QString& family : families) {
        QString id;
        QVERIFY(data.familyId(family, id));
        const auto& want = expected[family];
        const QStringList types = data.modelTypes(id);
        // Each family must list exactly the reference models, in reference order, with nothing
        // extra.
        QCOMPARE(size_t(types.size()), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const auto& [model, area, tolerance] = want[i];
            QCOMPARE(types[qsizetype(i)], model);
            const AreaData::Model* m = data.findModel(id, model);
            QVERIFY(m);
            const double got = areaNumber(m->area);
            // The 1e-9 slack absorbs binary rounding for the families with tolerance 0.
            QVERIFY2(std::fabs(got - area) <= tolerance + 1e-9,
                     qPrintable(QStringLiteral("%1 %2: %3, expected %4").arg(family, model, m->area).arg(area)));
        }
    }
}

void TestToolData::templates_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<double>("expected");
    // π is taken as 3.1415926 here. M_PI differs from it by about 1.7e-8 relative, which is more
    // than the 1e-9 tolerance used in templates().
    const double pi = 3.1415926;
    // Values are in millimetres and results in square metres: 200 × 300 mm gives 0.06 m².
    QTest::newRow("矩形板") << "矩形板" << QStringList{"200", "300"} << 0.06;
    QTest::newRow("三角形板") << "三角形板" << QStringList{"400", "300"} << 0.06;
    QTest::newRow("三角形板(三边)") << "三角形板(三边)" << QStringList{"300", "400", "500"} << 0.06;
    QTest::newRow("梯形板") << "梯形板" << QStringList{"200", "400", "300"} << 0.09;
    QTest::newRow("平行四边形板") << "平行四边形板" << QStringList{"500", "200"} << 0.1;
    QTest::newRow("圆形板") << "圆形板" << QStringList{"200"} << pi * 0.01;
    QTest::newRow("圆环板") << "圆环板" << QStringList{"300", "200"} << pi * (0.09 - 0.04) / 4;
    // Radius 1000 mm at 90° gives a quarter of π × 1² m².
    QTest::newRow("扇形板") << "扇形板" << QStringList{"1000", "90"} << pi / 4;
    QTest::newRow("椭圆形板") << "椭圆形板" << QStringList{"400", "200"} << pi * 0.02;
    QTest::newRow("正六边形板") << "正六边形板" << QStringList{"100"} << 3 * std::sqrt(3.0) / 2 * 0.01;
    // Four holes of 20 mm diameter, each π × 0.01² = π × 0.0001 m², taken off a plate of 0.12 m².
    QTest::newRow("带孔矩形板") << "带孔矩形板" << QStringList{"400", "300", "4", "20"} << 0.12 - 4 * pi * 0.0001;
    // Two corners cut as 50 × 40 mm triangles remove 2 × 0.001 = 0.002 m².
    QTest::newRow("切角矩形板") << "切角矩形板" << QStringList{"400", "300", "2", "50", "40"} << 0.12 - 0.002;
    QTest::newRow("弧长") << "弧长" << QStringList{"1000", "180"} << pi;
    QTest::newRow("圆周长") << "圆周长" << QStringList{"1000"} << pi;
    QTest::newRow("矩形周长") << "矩形周长" << QStringList{"400", "300"} << 1.4;
    // 0.789 m² per metre over a 6 m length.
    QTest::newRow("H型钢表面积") << "H型钢表面积" << QStringList{"200", "100", "5.5", "6"} << 0.789 * 6;
    // A perimeter of 2 × (0.4 + 0.3) = 1.4 m times 2 gives 2.8.
    QTest::newRow("箱形截面表面积") << "箱形截面表面积" << QStringList{"400", "300", "2"} << 2.8;
    QTest::newRow("圆管表面积") << "圆管表面积" << QStringList{"100", "6"} << pi * 0.6;
    // Both faces: 2 × 1 × 0.5 × 3 = 3.0.
    QTest::newRow("钢板双面面积") << "钢板双面面积" << QStringList{"1000", "500", "3"} << 3.0;
}

void TestToolData::templates()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, values);
    QFETCH(double, expected);
    const AreaExp::Shape* s = m_exp.findShape(shape);
    QVERIFY(s);
    // The sample gives exactly one value per parameter, and each parameter must have a
    // description.
    QCOMPARE(s->parameters.size(), values.size());
    QCOMPARE(s->descriptions.size(), s->parameters.size());
    for (const QString& name : s->parameters)
        QVERIFY(name.size() >= 1 && name.size() <= areaformula::kMaxNameLength);
    // generate puts the sample values into the shape's template. The resulting text is then read
    // back by the same evaluator.
    const QString formula = AreaExp::generate(*s, values);
    long double value = 0;
    QString error;
    QVERIFY2(areaformula::evaluate(formula, value, error), qPrintable(formula + ' ' + error));
    // The tolerance is relative (1e-9 of the result) for results above 1 and absolute (1e-9) below
    // 1.
    QVERIFY2(std::fabs(double(value) - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(QStringLiteral("%1 = %2").arg(formula).arg(double(value), 0, 'g', 15)));
}

void TestToolData::everyTemplateSampled()
{
    // Every shipped shape has its sample row above, and no two shapes share a name.
    const QStringList names = m_exp.shapeNames();
    // Duplicate names would collapse in the set and make the two sizes differ.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QStringList known{"矩形板", "三角形板", "三角形板(三边)", "梯形板", "平行四边形板", "圆形板", "圆环板",
                            "扇形板", "椭圆形板", "正六边形板", "带孔矩形板", "切角矩形板", "弧长", "圆周长",
                            "矩形周长", "H型钢表面积", "箱形截面表面积", "圆管表面积", "钢板双面面积"};
    // An exact, ordered comparison. Adding, renaming or reordering a shipped shape means updating
    // this list and giving the shape a sample row in templates_data.
    QCOMPARE(names, known);
}

QTEST_GUILESS_MAIN(TestToolData)
#include "tst_tooldata.moc"
