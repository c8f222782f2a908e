// varnek-cli buy: the raw pieces mode, the buy list of the sample take-off as JSON and files,
// and the refusals with the line they name.

#include "platform/XlsFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prefixes "buy" and passes home on to testsupport::cli. stockIni uses home to point the tool at a
// folder holding its own Stock.ini.
testsupport::CliRun buy(const QStringList& args, const QString& home = QString())
{
    return testsupport::cli(QStringList{QStringLiteral("buy")} + args, home);
}

QString sample()
{
    return testsupport::testData(QStringLiteral("sample.csv"));
}

// Output that is not JSON gives an empty object, so later lookups fail their comparisons instead
// of crashing.
QJsonObject json(const testsupport::CliRun& r)
{
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

} // namespace

class TestCliBuy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rawPieces();
    void sheetCoversSummary();
    void stockIni();
    void files();
    void refused_data();
    void refused();
};

// The pieces file holds "length count" lines. The '#' line and the blank line are skipped. The
// parts add up to 2*(49+42+33+26+23+21+17+15+12+6) = 488, so at least 5 bars of 100 are needed.
// The expected 500 bought equals that bound, so the result is optimal.
void TestCliBuy::rawPieces()
{
    QTemporaryDir dir;
    // First fit decreasing needs 6 bars of 100 here; 5 suffice.
    const QString file = testsupport::writeFile(dir, QStringLiteral("p.txt"),
                                                "# length count\n49 2\n42 2\n33 2\n26 2\n\n23 2\n21 2\n17 2\n15 2\n12 2\n6 2\n");
    testsupport::CliRun r = buy({QStringLiteral("--pieces"), file, QStringLiteral("--stock"), QStringLiteral("100"), QStringLiteral("--json")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QJsonObject root = json(r);
    const QJsonObject g = root.value(QStringLiteral("groups")).toArray().first().toObject();
    // Raw pieces carry no material, so the group has no type.
    QVERIFY(!g.contains(QStringLiteral("type")));
    QCOMPARE(g.value(QStringLiteral("pieces")).toInt(), 20);
    QCOMPARE(g.value(QStringLiteral("partLength")).toInt(), 488);
    QCOMPARE(g.value(QStringLiteral("boughtLength")).toInt(), 500);
    QCOMPARE(g.value(QStringLiteral("lowerBound")).toInt(), 500);
    QCOMPARE(g.value(QStringLiteral("bars")).toArray(), QJsonArray{QJsonObject({{"length", 100}, {"count", 5}})});
    // Each pattern's cuts plus its remnant must fill one bar of 100. Adding times × cuts over all
    // patterns must give all 20 pieces, each placed once.
    int cut = 0;
    for (const QJsonValue p : g.value(QStringLiteral("patterns")).toArray()) {
        int used = 0;
        for (const QJsonValue c : p.toObject().value(QStringLiteral("cuts")).toArray())
            used += c.toInt();
        QCOMPARE(used + p.toObject().value(QStringLiteral("remnant")).toInt(), 100);
        cut += p.toObject().value(QStringLiteral("times")).toInt() * p.toObject().value(QStringLiteral("cuts")).toArray().size();
    }
    QCOMPARE(cut, 20);
    QCOMPARE(root.value(QStringLiteral("total")).toObject().value(QStringLiteral("bars")).toInt(), 5);

    // Kerf in the same units; the text names the bars and the bound.
    r = buy({QStringLiteral("--pieces"), file, QStringLiteral("--stock"), QStringLiteral("100,60"), QStringLiteral("--kerf"), QStringLiteral("1")});
    QCOMPARE(r.code, 0);
    // Without --json the text report names the lower bound ("下限").
    QVERIFY2(r.out.contains(QStringLiteral("下限")), qPrintable(r.out));
}

// Every nested group buys at least the length the steel summary sums for it.
void TestCliBuy::sheetCoversSummary()
{
    // The summary reports each length as a string, keyed here as "typeSpec/grade". The buy groups
    // build the same key from type followed by spec.
    const testsupport::CliRun s = testsupport::cli({QStringLiteral("summary"), sample(), QStringLiteral("--refresh"), QStringLiteral("--json")});
    QCOMPARE(s.code, 0);
    QMap<QString, double> summaryLength;
    for (const QJsonValue v : json(s).value(QStringLiteral("groups")).toArray())
        summaryLength[v[QStringLiteral("typeSpec")].toString() + u'/' + v[QStringLiteral("grade")].toString()] =
            v[QStringLiteral("length")].toString().toDouble();

    const testsupport::CliRun r = buy({sample(), QStringLiteral("--refresh"), QStringLiteral("--json")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QJsonArray groups = json(r).value(QStringLiteral("groups")).toArray();
    // Each summary group has exactly one buy group.
    QCOMPARE(groups.size(), summaryLength.size());
    int nested = 0;
    for (const QJsonValue v : groups) {
        const QJsonObject g = v.toObject();
        const QString key = g[QStringLiteral("type")].toString() + g[QStringLiteral("spec")].toString() + u'/' + g[QStringLiteral("grade")].toString();
        QVERIFY2(summaryLength.contains(key), qPrintable(key));
        QVERIFY(g[QStringLiteral("coversSummary")].toBool());
        if (g[QStringLiteral("kind")].toString() != QStringLiteral("nested"))
            continue;
        ++nested;
        // The summary length is scaled by 1000 to the units of boughtLength, less a tiny allowance
        // for rounding.
        QVERIFY(g[QStringLiteral("boughtLength")].toInteger() >= qint64(summaryLength[key] * 1000 - 1e-6));
        QVERIFY(g[QStringLiteral("boughtLength")].toInteger() >= g[QStringLiteral("lowerBound")].toInteger());
        QVERIFY(g[QStringLiteral("boughtWeight")].toDouble() >= g[QStringLiteral("netWeight")].toDouble());
    }
    // Only nested groups are checked against the bound and weight. The sample is expected to hold
    // exactly three of them.
    QCOMPARE(nested, 3);
    const QJsonObject total = json(r).value(QStringLiteral("total")).toObject();
    QCOMPARE(total[QStringLiteral("netWeight")].toDouble(), 9281.798);   // the summary's total
    // Without a price list there is no cost.
    QVERIFY(total[QStringLiteral("cost")].isNull());
}

// Stock.ini of the program folder: the offer per type, the kerf, and prices that bring costs.
void TestCliBuy::stockIni()
{
    QTemporaryDir home;
    QStringEncoder gbk("GBK");
    // The file is written in GBK. It sets a kerf of 0, offers angles at 6 only, makes round bars
    // to length ("按需") and prices H-beams at 4000.
    const QByteArray ini = gbk.encode(QStringLiteral("[Stock]\r\nKerf=0\r\n[Lengths]\r\n角钢=6\r\n圆钢=按需\r\n[Prices]\r\nH型钢=4000\r\n"));
    QVERIFY(testsupport::writeFile(home.filePath(QStringLiteral("Stock.ini")), ini));
    const testsupport::CliRun r = buy({sample(), QStringLiteral("--refresh"), QStringLiteral("--json")}, home.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QMap<QString, QJsonObject> byType;
    for (const QJsonValue v : json(r).value(QStringLiteral("groups")).toArray())
        byType[v[QStringLiteral("type")].toString()] = v.toObject();
    // Sixteen angles of 7.5 m: with 6 m bars each needs a splice.
    const QJsonObject angle = byType[QStringLiteral("角钢")];
    QCOMPARE(angle[QStringLiteral("splices")].toInt(), 16);
    QVERIFY(angle[QStringLiteral("note")].toString().contains(QStringLiteral("需拼接 16 处")));
    // A made-to-length group buys exactly its part length.
    QCOMPARE(byType[QStringLiteral("圆钢")][QStringLiteral("kind")].toString(), QStringLiteral("madeToLength"));
    QCOMPARE(byType[QStringLiteral("圆钢")][QStringLiteral("boughtLength")].toInt(), byType[QStringLiteral("圆钢")][QStringLiteral("partLength")].toInt());
    const QJsonObject h = byType[QStringLiteral("H型钢")];
    // The cost equals boughtWeight × 4, that is, the price of 4000 divided by 1000.
    QCOMPARE(h[QStringLiteral("cost")].toDouble(), h[QStringLiteral("boughtWeight")].toDouble() * 4);
    // One priced type is enough for the total to carry a cost.
    QVERIFY(!json(r).value(QStringLiteral("total")).toObject()[QStringLiteral("cost")].isNull());
}

void TestCliBuy::files()
{
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("b.csv"));
    QCOMPARE(buy({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), csvPath}).code, 0);
    const QStringList lines = QString::fromUtf8(testsupport::readFile(csvPath)).split(QStringLiteral("\r\n"));
    // The CSV's first line is the header. The total line and the angle's cutting plan each appear
    // exactly once.
    QVERIFY(lines.first().contains(QStringLiteral("采购定尺")));
    QVERIFY(lines.filter(QStringLiteral("合   计")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("切割方案：角钢")).size() == 1);

    const QString xlsPath = dir.filePath(QStringLiteral("b.xls"));
    QCOMPARE(buy({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), xlsPath}).code, 0);
    xls::Worksheet ws;
    QString error;
    QVERIFY2(xls::readWorksheet(xlsPath, 0, ws, error), qPrintable(error));
    QCOMPARE(ws.name, QStringLiteral("材料采购清单"));
    QStringList texts;
    for (const xls::Cell& c : ws.cells)
        texts << c.text;
    // The xls cells include the bar count in the form "9 m × 4" and the total line.
    QVERIFY(texts.contains(QStringLiteral("9 m × 4")));
    QVERIFY(texts.contains(QStringLiteral("合   计")));

    // Without --refresh an xlsx is still written and is not empty.
    QCOMPARE(buy({sample(), QStringLiteral("-o"), dir.filePath(QStringLiteral("b.xlsx"))}).code, 0);
    QVERIFY(QFile(dir.filePath(QStringLiteral("b.xlsx"))).size() > 0);

    const QString pdf = dir.filePath(QStringLiteral("b.pdf"));
    const testsupport::CliRun r = buy({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF checks need poppler's tools. Without them the test is skipped after the files were
    // written and their exit codes checked.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = testsupport::runProgram(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    QVERIFY2(text.contains(QStringLiteral("材料采购清单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("工程名称：sample")));
    QVERIFY(text.contains(QStringLiteral("切割方案")));
    // After the table, a page of pictures: each bar's pieces labelled part and length
    // ("1 7500", where the table's line says "7500(1)"), the remnant, "× N", page numbers on.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    // Table and pictures fill exactly two pages.
    QVERIFY(testsupport::runProgram(pdfinfo, {pdf}).out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString pictures = testsupport::runProgram(pdftotext, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                                 QStringLiteral("2"), pdf, QStringLiteral("-")}).out;
    for (const char* label : {"切割方案：角钢∟75×6 Q235B", "9000 × 16", "1 7500", "余 1497", "9000 × 12", "1 8786", "第2页 共2页"})
        QVERIFY2(pictures.contains(QString::fromUtf8(label)), qPrintable(pictures));
    // The total line belongs only to the table page, not to the pictures.
    QVERIFY(!pictures.contains(QStringLiteral("合   计")));
}

// Each row gives the pieces file content (empty means no --pieces, so the sample sheet is read),
// the arguments and a piece of the expected message. Line numbers count blank lines too, as "not a
// number" shows with its third line.
void TestCliBuy::refused_data()
{
    QTest::addColumn<QByteArray>("pieces");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QByteArray good = "5000 2\n";
    QTest::newRow("zero length") << QByteArray("5000 2\n0 1\n") << QStringList{"--stock", "12000"} << "第 2 行：零件长度必须大于零";
    QTest::newRow("negative length") << QByteArray("-5 1\n") << QStringList{"--stock", "12000"} << "第 1 行：零件长度必须大于零";
    QTest::newRow("not a number") << QByteArray("5000 2\n\nabc 1\n") << QStringList{"--stock", "12000"} << "第 3 行：应为“长度 个数”两个整数";
    QTest::newRow("three fields") << QByteArray("5000 2 3\n") << QStringList{"--stock", "12000"} << "第 1 行";
    QTest::newRow("zero count") << QByteArray("5000 0\n") << QStringList{"--stock", "12000"} << "第 1 行：个数必须大于零";
    QTest::newRow("empty stock") << good << QStringList{"--stock", ""} << "没有可用的定尺长度";
    QTest::newRow("no stock") << good << QStringList{} << "--pieces 需要 --stock";
    QTest::newRow("duplicate stock") << good << QStringList{"--stock", "12000,9000,12000"} << "定尺长度 12000 重复";
    QTest::newRow("stock not a number") << good << QStringList{"--stock", "12m"} << "定尺长度“12m”不是正整数";
    QTest::newRow("negative kerf") << good << QStringList{"--stock", "12000", "--kerf", "-3"} << "锯缝“-3”";
    QTest::newRow("unknown option") << good << QStringList{"--stock", "12000", "--fast"} << "未知选项“--fast”";
    QTest::newRow("sheet: no input") << QByteArray() << QStringList{} << "缺少输入文件";
    QTest::newRow("sheet: bad extension") << QByteArray() << QStringList{"IN", "-o", "x.doc"} << "不支持的文件类型";
    // A sheet-mode stock length only has to be positive, while the raw mode's "12m" is refused for
    // not being a positive integer.
    QTest::newRow("sheet: bad stock") << QByteArray() << QStringList{"IN", "--stock", "12,0"} << "定尺长度“0”不是正数";
    QTest::newRow("sheet: missing file") << QByteArray() << QStringList{"/nonexistent/x.VKD"} << "x.VKD";
}

void TestCliBuy::refused()
{
    QFETCH(QByteArray, pieces);
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QStringList all;
    // --pieces is added only for rows with content, so sheet-mode rows run without it.
    if (!pieces.isEmpty())
        all << QStringLiteral("--pieces") << testsupport::writeFile(dir, QStringLiteral("p.txt"), pieces);
    for (QString a : args)
        all << (a == u"IN" ? sample() : a);
    const testsupport::CliRun r = buy(all);
    // Every refusal exits 2 with the named message and prints nothing on standard output.
    QCOMPARE(r.code, 2);
    QFETCH(QString, message);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliBuy)
#include "tst_clibuy.moc"
