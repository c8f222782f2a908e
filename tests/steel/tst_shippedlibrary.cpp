// The shipped GcData.XML checked against the section tables it was generated from: every unit
// weight is computed again here from the dimensions, independently of the generating script.

#include "support/TestSupport.h"

#include "platform/CsvText.h"
#include "steel/SteelLibrary.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <functional>

// The shipped library is loaded once in initTestCase and shared by every test; table() reads one
// reference CSV per call, and typeNamed finds a type by its display name.
class TestShippedLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void savedAsItIsWritten();
    void typesAndGrades();
    void everyRowShippedAndRecomputed_data();
    void everyRowShippedAndRecomputed();
    void coldFormedMatchesPublishedWeights();

private:
    using Row = QHash<QString, QString>;
    QList<Row> table(const QString& name);
    const SteelType* typeNamed(const QString& name) const;

    SteelLibrary m_lib;
    QString m_reference;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

// Dimensions in mm give kg/m: the centre-line strip length times t is the cross-section in mm²,
// and 7.85 / 1000 converts it at 7.85 g/cm³. H=100, b=50, C=20, t=2 give r=5, strip 232 − 8.584 =
// 223.416 and 3.5076 kg/m.
double coldFormedKg(double H, double b, double C, double t)
{
    // Centre line of the bent strip, four 90-degree bends at an inner radius of 2t.
    const double r = 2 * t + t / 2;
    // Each 90-degree bend swaps two straight lengths r for an arc of πr/2, taking (2 − π/2)·r off
    // the straight sum.
    const double strip = (H - t) + 2 * (b - t) + 2 * (C - t / 2) - 4 * (2 - kPi / 2) * r;
    return strip * t * 7.85 / 1000;
}

double published6723(const QString& check)
{
    static const QRegularExpression re(QStringLiteral("GB/T 6723 table \\S+ ([\\d.]+)"));
    const QRegularExpressionMatch m = re.match(check);
    // "GB/T 6723 table 3 4.22" yields 4.22; no match yields 0, which the caller treats as "nothing
    // published".
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

} // namespace

void TestShippedLibrary::initTestCase()
{
    m_reference = QStringLiteral(VARNEK_REFERENCE_DIR "/steel-sections");
    // Without the reference tables the whole class is skipped instead of failed.
    if (!QFile::exists(m_reference + QStringLiteral("/h_sections.csv")))
        QSKIP(qPrintable(QStringLiteral("reference tables not found at %1 (configure with -DVARNEK_REFERENCE_DIR=...)")
                             .arg(m_reference)));
    // The library file is loaded once here, and the tests that follow read only m_lib.
    QVERIFY2(m_lib.LoadSteelLibrary(testsupport::sourceData(QStringLiteral("GcData.XML"))), qPrintable(m_lib.errorString()));
}

// The first record is the header, and each later record becomes a header-to-cell hash; cells
// beyond the shorter of header and row are dropped. A missing file gives an empty list.
QList<TestShippedLibrary::Row> TestShippedLibrary::table(const QString& name)
{
    QFile f(m_reference + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const std::vector<QStringList> records = csv::parse(f.readAll());
    QList<Row> rows;
    for (size_t i = 1; i < records.size(); ++i) {
        Row r;
        for (qsizetype c = 0; c < records[0].size() && c < records[i].size(); ++c)
            r.insert(records[0][c], records[i][c]);
        rows.append(r);
    }
    return rows;
}

// Returns a pointer into m_lib's type list, or null when no type has that name.
const SteelType* TestShippedLibrary::typeNamed(const QString& name) const
{
    for (const SteelType& t : m_lib.steelTypes())
        if (t.Name == name)
            return &t;
    return nullptr;
}

void TestShippedLibrary::savedAsItIsWritten()
{
    // A save by the program rewrites the file byte for byte, so an addition shows as one line.
    QFile f(testsupport::sourceData(QStringLiteral("GcData.XML")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole serialized document must equal the file's bytes, line endings and layout included.
    QCOMPARE(m_lib.document().toBytes(), f.readAll());
}

void TestShippedLibrary::typesAndGrades()
{
    const QStringList names{QStringLiteral("HW型钢"), QStringLiteral("HM型钢"),   QStringLiteral("HN型钢"),
                            QStringLiteral("HT型钢"), QStringLiteral("工字钢"),   QStringLiteral("槽钢"),
                            QStringLiteral("等边角钢"), QStringLiteral("不等边角钢"), QStringLiteral("C型钢"),
                            QStringLiteral("Z型钢"),  QStringLiteral("焊接钢管"), QStringLiteral("无缝钢管"),
                            QStringLiteral("钢板"),   QStringLiteral("圆钢")};
    QSet<QString> ids;
    QSet<QString> codes;
    // Both the count and the order of types are fixed by this list.
    QCOMPARE(m_lib.steelTypes().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const SteelType& t = m_lib.steelTypes()[i];
        QCOMPARE(t.Name, names[i]);
        QVERIFY(t.SID.size() <= 2);
        ids.insert(t.ID);
        codes.insert(t.SID);
    }
    // Equal set sizes prove that the IDs and the codes are unique across types.
    QCOMPARE(ids.size(), names.size());
    QCOMPARE(codes.size(), names.size());

    QStringList grades;
    QSet<QString> gradeCodes;
    for (const SteelGrade& g : m_lib.steelGrades()) {
        grades.append(g.Name);
        gradeCodes.insert(g.SID);
    }
    // Grade codes are unique only when the set is as large as the list of names.
    QCOMPARE(gradeCodes.size(), grades.size());
    for (const char* g : {"Q235B", "Q355B", "Q345B", "Q390B", "Q420B", "Q460C", "20#", "45#"})
        QVERIFY2(grades.contains(QLatin1String(g)), g);
    QCOMPARE(grades.value(3), QStringLiteral("Q235B"));  // the picker preselects the fourth grade

    // Codes are unique within each type, and no specification lacks its type.
    QSet<QString> seen;
    for (const SteelSpec& s : m_lib.steelSpecs()) {
        QVERIFY2(ids.contains(s.PID), qPrintable(s.Spec));
        // A type ID and a code joined by '/' form the key, so one code may repeat across types but
        // not within a type.
        QVERIFY2(!seen.contains(s.PID + u'/' + s.SID), qPrintable(s.Spec));
        seen.insert(s.PID + u'/' + s.SID);
    }
}

void TestShippedLibrary::everyRowShippedAndRecomputed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filterColumn");
    QTest::addColumn<QString>("filterValue");
    QTest::addColumn<QString>("type");
    // H sections, cold-formed shapes and pipes share one file each, split by a column; an empty
    // filter column takes the whole file.
    for (const char* s : {"HW", "HM", "HN", "HT"})
        QTest::newRow(s) << "h_sections.csv" << "series" << s << QString::fromLatin1(s) + QStringLiteral("型钢");
    QTest::newRow("I") << "i_beams.csv" << "" << "" << "工字钢";
    QTest::newRow("channel") << "channels.csv" << "" << "" << "槽钢";
    QTest::newRow("equal angle") << "equal_angles.csv" << "" << "" << "等边角钢";
    QTest::newRow("unequal angle") << "unequal_angles.csv" << "" << "" << "不等边角钢";
    QTest::newRow("C") << "cold_formed.csv" << "family" << "C" << "C型钢";
    QTest::newRow("Z") << "cold_formed.csv" << "family" << "Z" << "Z型钢";
    QTest::newRow("welded pipe") << "pipes.csv" << "kind" << "welded" << "焊接钢管";
    QTest::newRow("seamless pipe") << "pipes.csv" << "kind" << "seamless" << "无缝钢管";
    QTest::newRow("plate") << "plates.csv" << "" << "" << "钢板";
    QTest::newRow("round bar") << "round_bars.csv" << "" << "" << "圆钢";
}

void TestShippedLibrary::everyRowShippedAndRecomputed()
{
    QFETCH(QString, file);
    QFETCH(QString, filterColumn);
    QFETCH(QString, filterValue);
    QFETCH(QString, type);

    const SteelType* t = typeNamed(type);
    QVERIFY(t);
    const QList<SteelSpec> shipped = m_lib.steelSpecsOf(t->ID);
    QList<Row> rows;
    // The filtered rows keep the file's order and are compared index by index with the shipped
    // specs, so the order must match too.
    for (const Row& r : table(file))
        if (filterColumn.isEmpty() || r.value(filterColumn) == filterValue)
            rows.append(r);
    QVERIFY(!rows.isEmpty());
    QCOMPARE(shipped.size(), rows.size());

    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const SteelSpec& s = shipped[i];
        const auto d = [&](const char* col) { return r.value(QLatin1String(col)).toDouble(); };
        QCOMPARE(s.Spec, r.value(QStringLiteral("designation")));  // every row, in the table's order

        double kg = 0;
        QString units = QStringLiteral("Kg/m");
        QString area = r.value(QStringLiteral("surface_m2_per_m"));
        if (file == QLatin1String("h_sections.csv")) {
            // mm² / 100 gives cm², and 0.785 turns cm² into kg/m. h=100, b=100, t1=6, t2=8, r=8
            // give 1600 + 504 + 54.94 = 2158.94 mm², that is 16.948 kg/m.
            kg = (2 * d("b") * d("t2") + (d("h") - 2 * d("t2")) * d("t1") + (4 - kPi) * d("r") * d("r")) / 100 * 0.785;
        } else if (file == QLatin1String("i_beams.csv") || file == QLatin1String("channels.csv")) {
            // The fillet factor differs between I-beams and channels; both formulas use r and r1
            // the same way.
            const double k = file == QLatin1String("i_beams.csv") ? 0.615 : 0.349;
            kg = (d("h") * d("d") + 2 * d("t") * (d("b") - d("d")) + k * (d("r") * d("r") - d("r1") * d("r1"))) / 100 * 0.785;
        } else if (file.contains(QLatin1String("angles"))) {
            // Equal angles have one leg width b, which then stands for both legs.
            const double B = file.startsWith(QLatin1String("unequal")) ? d("B") : d("b");
            const double r1 = d("d") / 3;
            kg = (d("d") * (B + d("b") - d("d")) + 0.215 * (d("r") * d("r") - 2 * r1 * r1)) / 100 * 0.785;
        } else if (file == QLatin1String("cold_formed.csv")) {
            kg = coldFormedKg(d("H"), d("b"), d("C"), d("t"));
            // Both faces of the strip and its two cut edges.
            const double strip = kg * 1000 / 7.85 / d("t");
            area = QString::number((2 * strip + 2 * d("t")) / 1000, 'f', 3);
        } else if (file == QLatin1String("pipes.csv")) {
            // For D and t in mm this gives kg/m of the tube wall.
            kg = 0.02466 * (d("D") - d("t")) * d("t");
        } else if (file == QLatin1String("plates.csv")) {
            // Plates are weighed per square metre, so units and the area column change with them.
            kg = 7.85 * d("t");
            units = QStringLiteral("Kg/m2");
            area = r.value(QStringLiteral("surface_m2_per_m2"));
        } else if (file == QLatin1String("round_bars.csv")) {
            kg = 0.00617 * d("d") * d("d");
        }
        bool ok = false;
        const double heft = s.Heft.toDouble(&ok);
        QVERIFY2(ok, qPrintable(s.Spec));
        // Three decimals, rounded once from the area in cm2 and once more from kg/m.
        QVERIFY2(std::abs(heft - kg) <= 0.0006,
                 qPrintable(QStringLiteral("%1: shipped %2, recomputed %3").arg(s.Spec, s.Heft).arg(kg, 0, 'f', 4)));
        QCOMPARE(s.Units, units);
        // The area is compared as text, so the shipped number must match this formatting exactly.
        QCOMPARE(s.Area, area);
    }
}

void TestShippedLibrary::coldFormedMatchesPublishedWeights()
{
    int compared = 0;
    for (const Row& r : table(QStringLiteral("cold_formed.csv"))) {
        const double published = published6723(r.value(QStringLiteral("check")));
        // Rows without a published weight are left out of the comparison.
        if (published == 0)
            continue;
        const QString type = r.value(QStringLiteral("family")) + QStringLiteral("型钢");
        const SteelType* t = typeNamed(type);
        QVERIFY(t);
        QString heft;
        for (const SteelSpec& s : m_lib.steelSpecsOf(t->ID))
            if (s.Spec == r.value(QStringLiteral("designation")))
                heft = s.Heft;
        // The gap is relative, so a 1% limit means 0.04 kg/m on a published 4.0.
        const double gap = std::abs(heft.toDouble() - published) / published;
        QVERIFY2(gap < 0.01, qPrintable(QStringLiteral("%1: %2 against GB/T 6723 %3").arg(r.value(QStringLiteral("designation")), heft).arg(published)));
        ++compared;
    }
    // At least one row must have been compared, otherwise the test would pass with nothing
    // checked.
    QVERIFY(compared > 0);
}

QTEST_GUILESS_MAIN(TestShippedLibrary)
#include "tst_shippedlibrary.moc"
