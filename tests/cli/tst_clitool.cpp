// varnek-cli tool: the calculators, the section-area lookup and the formula templates from
// a script, with the exit codes scripts rely on.

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

testsupport::CliRun tool(const QStringList& args, const QString& home)
{
    return testsupport::cli(QStringList{"tool"} + args, home);
}

} // namespace

class TestCliTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void results_data();
    void results();
    void refused_data();
    void refused();
    void dataFileProblems();

private:
    QTemporaryDir m_home; // the shipped data files
};

void TestCliTool::initTestCase()
{
    QVERIFY(m_home.isValid());
    for (const char* name : {"AreaData.XML", "AreaExp.XML"})
        QVERIFY(QFile::copy(testsupport::sourceData(name), m_home.filePath(name)));
}

void TestCliTool::results_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("hot-rolled H") << QStringList{"unit-weight", "h", "h=200", "b=100", "tw=5.5", "t=8"} << "21.643\n";
    QTest::newRow("I-beam") << QStringList{"unit-weight", "i", "h=200", "b=100", "tw=5.5", "t=8"} << "20.504\n";
    QTest::newRow("C") << QStringList{"unit-weight", "c", "h=160", "b=60", "c=20", "t=2.5"} << "6.28\n";
    QTest::newRow("Z, names in any case") << QStringList{"unit-weight", "Z", "H=160", "B=60", "C=20", "T=2.5"}
                                          << "5.966\n";
    QTest::newRow("tapered: weight, surface")
        << QStringList{"unit-weight", "tapered", "h1=300", "h2=300", "b=150", "t2=6", "t1=10", "L=6000"}
        << "226.08\n7.008\n";
    QTest::newRow("letters count as 0") << QStringList{"unit-weight", "c", "h=abc", "b=0", "c=0", "t=2"} << "0\n";
    QTest::newRow("surface H, defaults 6 and 1") << QStringList{"surface", "h", "h=200", "b=100", "tw=5.5", "t=8"}
                                                 << "1根6米 H型钢表面积约为：\n4.734\n";
    QTest::newRow("surface C(Z)") << QStringList{"surface", "cz", "h=160", "b=60", "c=20", "t=2.5"}
                                  << "1根6米 C(Z)型钢表面积约为：\n3.87\n";
    QTest::newRow("surface round, L and n") << QStringList{"surface", "round", "L=12", "n=2", "D=100"}
                                            << "2条12米 圆钢(管)表面积约为：\n7.54\n";
    QTest::newRow("surface angle") << QStringList{"surface", "angle", "A=50", "B=50", "d=8"}
                                   << "1支6米 角钢表面积约为：\n1.2\n";
    QTest::newRow("surface plate") << QStringList{"surface", "plate", "W=1000", "H=10"} << "1块钢板表面积约为：\n12.14\n";
    QTest::newRow("count typed as letters") << QStringList{"surface", "plate", "n=two", "W=1000", "H=10"}
                                            << "two块钢板表面积约为：\n0\n";
    QTest::newRow("area") << QStringList{"area", "工字钢", "工10"} << "工10\n截面面积：14.345 cm²\n";
    QTest::newRow("area, H as typed") << QStringList{"area", "HW型钢", "HW100x100x6.0x8"}
                                      << "HW100*100*6*8\n截面面积：21.589 cm²\n";
    QTest::newRow("area, family by key") << QStringList{"area", "13", "φ20"} << "φ20\n截面面积：3.142 cm²\n";
    QTest::newRow("template") << QStringList{"template", "矩形板", "a=200", "b=300"} << "200*300/1000000\n0.06\n";
    QTest::newRow("template, empty value is 0") << QStringList{"template", "矩形板", "a=200"} << "200*0/1000000\n0\n";
    QTest::newRow("template, D and d differ") << QStringList{"template", "圆环板", "d=200", "D=300"}
                                              << "3.1415926*(300^2-200^2)/4/1000000\n0.03927\n";
}

void TestCliTool::results()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const testsupport::CliRun r = tool(args, m_home.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, 0);
}

void TestCliTool::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("no tool") << QStringList{} << 2 << "" << "usage:";
    QTest::newRow("unknown tool") << QStringList{"volume"} << 2 << "" << "unknown tool 'volume'";
    QTest::newRow("unknown weight page") << QStringList{"unit-weight", "t", "h=1"} << 2 << ""
                                         << "unknown page 't' (pages: h, tapered, c, z, i)";
    QTest::newRow("unknown name") << QStringList{"unit-weight", "h", "h=200", "d=3"} << 2 << ""
                                  << "unknown name 'd' for page h (names: h b tw t)";
    QTest::newRow("not NAME=VALUE") << QStringList{"unit-weight", "h", "200"} << 2 << "" << "expected NAME=VALUE";
    QTest::newRow("guard box empty") << QStringList{"unit-weight", "h", "h=200", "b=100", "tw=5.5"} << 2 << ""
                                     << "computes nothing while tw or t is empty";
    QTest::newRow("unknown surface page") << QStringList{"surface", "tapered"} << 2 << "" << "unknown page 'tapered'";
    QTest::newRow("unknown surface name") << QStringList{"surface", "round", "r=5"} << 2 << ""
                                          << "unknown name 'r' for page round (names: L n D)";
    QTest::newRow("overflow") << QStringList{"unit-weight", "tapered", "h1=1", "h2=1e3000"} << 1 << "" << "公式错误";
    QTest::newRow("unknown family") << QStringList{"area", "木材", "a"} << 2 << "" << "unknown family '木材'";
    QTest::newRow("unknown model") << QStringList{"area", "工字钢", "工11"} << 2 << ""
                                   << "unknown model '工11' in family '工字钢'";
    QTest::newRow("area needs two") << QStringList{"area", "工字钢"} << 2 << "" << "FAMILY and MODEL";
    QTest::newRow("unknown shape") << QStringList{"template", "五角星"} << 2 << "" << "unknown shape '五角星'";
    QTest::newRow("template name in other case") << QStringList{"template", "矩形板", "A=1"} << 2 << ""
                                                 << "unknown name 'A' for shape 矩形板 (names: a b)";
    QTest::newRow("template value not a number") << QStringList{"template", "矩形板", "a=x", "b=2"} << 1
                                                 << "x*2/1000000\n" << "公式错误";
}

void TestCliTool::refused()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const testsupport::CliRun r = tool(args, m_home.path());
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestCliTool::dataFileProblems()
{
    QTemporaryDir empty;
    testsupport::CliRun r = tool({"area", "工字钢", "工10"}, empty.path());
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("AreaData.XML"), qPrintable(r.err));
    r = tool({"template", "矩形板"}, empty.path());
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("AreaExp.XML"), qPrintable(r.err));

    QFile f(empty.filePath("AreaExp.XML"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<r><Area><GList Name=\"a\"\n");
    f.close();
    r = tool({"template", "a"}, empty.path());
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("AreaExp.XML") && r.err.contains("第 1 行，第 25 列"), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCliTool)
#include "tst_clitool.moc"
