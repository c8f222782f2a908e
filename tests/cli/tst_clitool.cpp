// varnek-cli tool: the calculators, the section-area lookup and the formula templates from
// a script, with the exit codes scripts rely on.

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the command-line program with "tool" put in front of the arguments. `home` is passed
// through as the directory that holds AreaData.XML and AreaExp.XML, which is how initTestCase and
// dataFileProblems use it. The result carries the exit code and the standard output and standard
// error texts.
testsupport::CliRun tool(const QStringList& args, const QString& home)
{
    return testsupport::cli(QStringList{"tool"} + args, home);
}

} // namespace

// Drives the tool subcommands unit-weight, surface, area and template from outside the program.
// results checks exact output with exit 0. refused checks the exit code and an error fragment.
// help checks parameter descriptions, and dataFileProblems covers missing or broken data files.
class TestCliTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void results_data();
    void results();
    void refused_data();
    void refused();
    void help_data();
    void help();
    void dataFileProblems();

private:
    // Created once for the whole run, so every data row of every test reads the same copies of the
    // data files.
    QTemporaryDir m_home; // the shipped data files
};

void TestCliTool::initTestCase()
{
    // A failure in initTestCase stops the test case here, instead of letting every row fail later
    // on missing files.
    QVERIFY(m_home.isValid());
    // Both files are needed: area rows read AreaData.XML and template rows read AreaExp.XML, as
    // dataFileProblems shows by expecting each name in its own error.
    for (const char* name : {"AreaData.XML", "AreaExp.XML"})
        QVERIFY(QFile::copy(testsupport::sourceData(name), m_home.filePath(name)));
}

void TestCliTool::results_data()
{
    // `out` is compared whole, so the trailing newlines and the printed rounding (21.643, and 6.28
    // with no trailing zero) are part of what each row pins down.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("hot-rolled H") << QStringList{"unit-weight", "h", "h=200", "b=100", "tw=5.5", "t=8"} << "21.643\n";
    QTest::newRow("I-beam") << QStringList{"unit-weight", "i", "h=200", "b=100", "tw=5.5", "t=8"} << "20.504\n";
    QTest::newRow("C") << QStringList{"unit-weight", "c", "h=160", "b=60", "c=20", "t=2.5"} << "6.28\n";
    QTest::newRow("Z, names in any case") << QStringList{"unit-weight", "Z", "H=160", "B=60", "C=20", "T=2.5"}
                                          << "5.966\n";
    // A tapered page prints two lines, weight first and surface second, matching the two results
    // its help text lists.
    QTest::newRow("tapered: weight, surface")
        << QStringList{"unit-weight", "tapered", "h1=300", "h2=300", "b=150", "t2=6", "t1=10", "L=6000"}
        << "226.08\n7.008\n";
    // An empty value such as "h=" counts as 0 and still gives a result. A non-numeric value is
    // refused with exit 2 instead, as the rows at the end of refused_data expect.
    QTest::newRow("empty box counts as 0") << QStringList{"unit-weight", "c", "h=", "b=0", "c=0", "t=2"} << "0\n";
    // No L or n is given here, so the heading reports one member of 6 m. The round row below shows
    // L=12 and n=2 replacing both defaults in the heading.
    QTest::newRow("surface H, defaults 6 and 1") << QStringList{"surface", "h", "h=200", "b=100", "tw=5.5", "t=8"}
                                                 << "1根6米 H型钢表面积约为：\n4.734\n";
    QTest::newRow("surface C(Z)") << QStringList{"surface", "cz", "h=160", "b=60", "c=20", "t=2.5"}
                                  << "1根6米 C(Z)型钢表面积约为：\n3.87\n";
    QTest::newRow("surface round, L and n") << QStringList{"surface", "round", "L=12", "n=2", "D=100"}
                                            << "2条12米 圆钢(管)表面积约为：\n7.54\n";
    QTest::newRow("surface angle") << QStringList{"surface", "angle", "A=50", "B=50", "d=8"}
                                   << "1支6米 角钢表面积约为：\n1.2\n";
    QTest::newRow("surface plate") << QStringList{"surface", "plate", "W=1000", "H=10"} << "1块钢板表面积约为：\n12.14\n";
    QTest::newRow("area") << QStringList{"area", "工字钢", "工10"} << "工10\n截面面积：14.345 cm²\n";
    // The model is matched by value, not by the text typed: "HW100x100x6.0x8" is found and echoed
    // as the stored "HW100*100*6*8".
    QTest::newRow("area, H as typed") << QStringList{"area", "HW型钢", "HW100x100x6.0x8"}
                                      << "HW100*100*6*8\n截面面积：21.589 cm²\n";
    // A family can be named by its key instead of its name; the output then shows only the model
    // and its area.
    QTest::newRow("area, family by key") << QStringList{"area", "13", "φ20"} << "φ20\n截面面积：3.142 cm²\n";
    // A template run prints the formula with the values put in, then the value: 200*300/1000000
    // gives 0.06.
    QTest::newRow("template") << QStringList{"template", "矩形板", "a=200", "b=300"} << "200*300/1000000\n0.06\n";
    // Parameter names are case sensitive, so d and D are separate inputs. Traced:
    // 3.1415926*(90000-40000)/4/1000000 is about 0.03927.
    QTest::newRow("template, D and d differ") << QStringList{"template", "圆环板", "d=200", "D=300"}
                                              << "3.1415926*(300^2-200^2)/4/1000000\n0.03927\n";
}

// An empty standard error is required as well as exit 0, so a warning printed alongside a good
// result fails the row.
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
    // Exit code 2 marks usage errors: an unknown tool, page, name or shape, a malformed argument,
    // or a value that is not a number. Only the overflow row expects 1.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("no tool") << QStringList{} << 2 << "" << "用法：";
    QTest::newRow("unknown tool") << QStringList{"volume"} << 2 << "" << "没有“volume”这个工具";
    QTest::newRow("unknown weight page") << QStringList{"unit-weight", "t", "h=1"} << 2 << ""
                                         << "没有“t”这一页（可用的页：h、tapered、c、z、i）";
    QTest::newRow("unknown name") << QStringList{"unit-weight", "h", "h=200", "d=3"} << 2 << ""
                                  << "h 页没有参数“d”（参数：h b tw t）";
    QTest::newRow("not NAME=VALUE") << QStringList{"unit-weight", "h", "200"} << 2 << "" << "参数应为 名称=数值，而不是“200”";
    QTest::newRow("guard box empty") << QStringList{"unit-weight", "h", "h=200", "b=100", "tw=5.5"} << 2 << ""
                                     << "h 页在 tw 或 t 为空时不计算";
    QTest::newRow("unknown surface page") << QStringList{"surface", "tapered"} << 2 << "" << "没有“tapered”这一页";
    QTest::newRow("unknown surface name") << QStringList{"surface", "round", "r=5"} << 2 << ""
                                          << "round 页没有参数“r”（参数：L n D）";
    // 1e3000 is beyond the range of a double; this is the only row expecting exit code 1 and a
    // formula error rather than a usage error.
    QTest::newRow("overflow") << QStringList{"unit-weight", "tapered", "h1=1", "h2=1e3000"} << 1 << "" << "公式错误";
    QTest::newRow("unknown family") << QStringList{"area", "木材", "a"} << 2 << "" << "没有“木材”这一类别";
    QTest::newRow("unknown model") << QStringList{"area", "工字钢", "工11"} << 2 << ""
                                   << "类别“工字钢”中没有型号“工11”";
    QTest::newRow("area needs two") << QStringList{"area", "工字钢"} << 2 << "" << "需要类别和型号";
    QTest::newRow("unknown shape") << QStringList{"template", "五角星"} << 2 << "" << "没有“五角星”这一形状";
    QTest::newRow("template name in other case") << QStringList{"template", "矩形板", "A=1"} << 2 << ""
                                                 << "形状 矩形板 没有参数“A”（参数：a b）";
    // A value the calculators would read as 0 is refused, not turned into a result of 0.
    QTest::newRow("dimension not a number") << QStringList{"unit-weight", "c", "h=abc", "b=0", "c=0", "t=2"} << 2 << ""
                                            << "参数 h 的值“abc”不是数字";
    QTest::newRow("count not a number") << QStringList{"surface", "plate", "n=two", "W=1000", "H=10"} << 2 << ""
                                        << "参数 n 的值“two”不是数字";
    QTest::newRow("length with a comma") << QStringList{"surface", "round", "L=1,5", "D=100"} << 2 << ""
                                         << "参数 L 的值“1,5”不是数字";
    QTest::newRow("template value not a number") << QStringList{"template", "矩形板", "a=x", "b=2"} << 2 << ""
                                                 << "参数 a 的值“x”不是数字";
    // A missing template parameter is refused with its description, while a calculator page takes
    // an empty box as 0.
    QTest::newRow("template parameter left out") << QStringList{"template", "矩形板", "a=200"} << 2 << ""
                                                 << "形状 矩形板 缺少参数 b（宽(mm)）";
    QTest::newRow("template parameter empty") << QStringList{"template", "圆环板", "D=300", "d="} << 2 << ""
                                              << "缺少参数 d（内径(mm)）";
}

// Standard output is compared exactly, and is empty in every row, so a refused run may print no
// partial result. Standard error is only searched for the fragment.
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

// Help names every parameter with its unit, so nobody types metres into a millimetre box.
void TestCliTool::help_data()
{
    // Each listed fragment must appear somewhere in standard output; neither their order nor other
    // lines are checked. A fragment ending in "\n" also pins that nothing follows on that line.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("tools") << QStringList{"--help"}
                           << QStringList{"都是 mm", "surface 的 L 是构件长度，单位 m", "n 是件数"};
    QTest::newRow("weight page") << QStringList{"unit-weight", "h", "--help"}
                                 << QStringList{"varnek-cli tool unit-weight h：热扎H型钢", "  tw  腹板厚度(tw)，mm（为空时不计算）",
                                                "  b   翼缘宽(b)，mm\n", "结果：理论重量 (Kg/m)"};
    QTest::newRow("tapered length in mm") << QStringList{"unit-weight", "tapered", "--help"}
                                          << QStringList{"  L   变截长度(L)，mm", "结果：理论重量 (Kg/个)；表面积 (m2)"};
    QTest::newRow("every weight page") << QStringList{"unit-weight", "--help"}
                                       << QStringList{"unit-weight h：", "unit-weight tapered：", "unit-weight i："};
    // "-h" is accepted as well as "--help".
    QTest::newRow("surface page") << QStringList{"surface", "angle", "-h"}
                                  << QStringList{"  L   构件长度，m（默认 6）", "  n   件数（根、支、块，默认 1）", "  A   长边宽，mm",
                                                 "  d   边厚，mm"};
    QTest::newRow("template shape") << QStringList{"template", "带孔矩形板", "--help"}
                                    << QStringList{"参数（都必须给出）", "  n   孔数\n", "  d   孔径(mm)"};
}

void TestCliTool::help()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    const testsupport::CliRun r = tool(args, m_home.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    for (const QString& l : lines)
        QVERIFY2(r.out.contains(l), qPrintable(r.out));
}

// Run against an empty directory, area fails naming AreaData.XML and template fails naming
// AreaExp.XML, both with exit 2.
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
