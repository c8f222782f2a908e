// varnek-cli summary: the summary of the sample take-off as text, JSON and files, and the
// refusals scripts rely on.

#include "platform/XlsFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts the summary subcommand in front of the arguments. No program folder is passed, so cli uses
// its default.
testsupport::CliRun summary(const QStringList& args)
{
    return testsupport::cli(QStringList{QStringLiteral("summary")} + args);
}

// Path of the sample take-off, kept with the test data.
QString sample()
{
    return testsupport::testData(QStringLiteral("sample.csv"));
}

} // namespace

class TestCliSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textAndJson();
    void files();
    void refused_data();
    void refused();
};

// Compares the text output without recalculation, then the JSON output with --refresh.
void TestCliSummary::textAndJson()
{
    // Without --refresh the sample's result cells are empty: every figure is 0.
    testsupport::CliRun r = summary({sample()});
    QCOMPARE(r.code, 0);
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One heading line, the eight groups that the JSON below reports, and the total line make 10.
    QCOMPARE(lines.size(), 10);
    QVERIFY(lines.first().startsWith(QStringLiteral("序号  类型规格")));
    QVERIFY(lines.last().contains(QStringLiteral("合   计")));
    // Splitting on spaces breaks "合   计" into 合 and 计. Dropping the first word leaves 计 and the
    // two zero figures for weight and area.
    QCOMPARE(lines.last().split(u' ', Qt::SkipEmptyParts).mid(1), (QStringList{QStringLiteral("计"), QStringLiteral("0"), QStringLiteral("0")}));

    // --refresh recomputes the result cells before summing, so the figures are no longer 0.
    r = summary({sample(), QStringLiteral("--refresh"), QStringLiteral("--json")});
    QCOMPARE(r.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonArray groups = root.value(QStringLiteral("groups")).toArray();
    QCOMPARE(groups.size(), 8);
    const QJsonObject first = groups.first().toObject();
    QCOMPARE(first.value(QStringLiteral("typeSpec")).toString(), QStringLiteral("H型钢HW300×300×10×15"));
    QCOMPARE(first.value(QStringLiteral("grade")).toString(), QStringLiteral("Q235B"));
    QCOMPARE(first.value(QStringLiteral("length")).toString(), QStringLiteral("35.2"));   // GZ-1 counts 4
    QCOMPARE(first.value(QStringLiteral("weight")).toString(), QStringLiteral("3326.4"));
    QCOMPARE(first.value(QStringLiteral("area")).toString(), QStringLiteral("61.96"));
    const QJsonObject total = root.value(QStringLiteral("total")).toObject();
    QCOMPARE(total.value(QStringLiteral("weight")).toString(), QStringLiteral("9281.798"));   // the sheet's own 钢结构合计
    QCOMPARE(total.value(QStringLiteral("area")).toString(), QStringLiteral("227.14"));
}

// The output format follows the extension given with -o, and the upper case .CSV is accepted.
void TestCliSummary::files()
{
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("s.CSV"));
    QCOMPARE(summary({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), csvPath}).code, 0);
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));  // Excel opens it as UTF-8
    // The file uses CRLF line ends and has the same 10 lines as the text output.
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first(), QStringLiteral("序号,类型规格,材料牌号,总长(m)或面积(m2),总重量(Kg),总面积(m2)"));
    // In the total row, the number, grade and length fields are left empty.
    QCOMPARE(lines.last(), QStringLiteral(",合   计,,,9281.798,227.14"));

    const QString xlsPath = dir.filePath(QStringLiteral("s.xls"));
    QCOMPARE(summary({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), xlsPath}).code, 0);
    xls::Worksheet ws;
    QString error;
    // Reads the first worksheet, index 0, of the written workbook.
    QVERIFY2(xls::readWorksheet(xlsPath, 0, ws, error), qPrintable(error));
    QCOMPARE(ws.name, QStringLiteral("钢材汇总表"));
    QCOMPARE(ws.rowCount, 10);
    // Linear search through the stored cells. A cell that is not stored reads as empty.
    auto at = [&](int row, int col) {
        for (const xls::Cell& c : ws.cells)
            if (c.row == row && c.col == col)
                return c.text;
        return QString();
    };
    // Row 9 is the last of the 10 rows, counted from 0.
    QCOMPARE(at(9, 1), QStringLiteral("合   计"));
    QCOMPARE(at(9, 4), QStringLiteral("9281.798"));
    // Column 6 holds the type alone. This is the column that the printout keeps hidden.
    QCOMPARE(at(1, 6), QStringLiteral("H型钢"));

    // The .xlsx output is only checked for existence, and it is written without --refresh.
    QVERIFY(summary({sample(), QStringLiteral("-o"), dir.filePath(QStringLiteral("s.xlsx"))}).code == 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("s.xlsx"))));

    // The printout: title, the page header a preview gives, the total.
    const QString pdf = dir.filePath(QStringLiteral("s.PDF"));
    const testsupport::CliRun r = summary({sample(), QStringLiteral("--refresh"), QStringLiteral("-o"), pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF is already written and checked for exit code 0 at this point, so a skip only drops
    // the text checks.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // -layout keeps the columns in place on each line, so a printed type column would run straight
    // into the type and spec text.
    const testsupport::CliRun layout = testsupport::runProgram(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QCOMPARE(layout.code, 0);
    const QString text = layout.out;
    QVERIFY2(text.contains(QStringLiteral("钢结构工程量汇总表")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("工程名称：sample")));
    QVERIFY(text.contains(QStringLiteral("第1页 共1页")));
    QVERIFY(text.contains(QStringLiteral("9281.798")));
    QVERIFY(!text.contains(QStringLiteral("H型钢H型钢")));  // the hidden type column stays hidden
}

// Each row gives the arguments after "summary" and a piece of text that stderr must contain.
void TestCliSummary::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no input") << QStringList{} << QStringLiteral("summary 缺少输入文件");
    // .VKD is a sheet format, not a summary output. The message lists the extensions that are
    // accepted.
    QTest::newRow("unknown output") << QStringList{sample(), QStringLiteral("-o"), QStringLiteral("/tmp/x.VKD")}
                                    << QStringLiteral("可用的扩展名是 .xls、.xlsx、.csv、.pdf");
    QTest::newRow("missing input") << QStringList{QStringLiteral("/nonexistent/a.csv")} << QStringLiteral("a.csv");
    QTest::newRow("unknown option") << QStringList{sample(), QStringLiteral("--pdf")} << QStringLiteral("--pdf");
}

void TestCliSummary::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const testsupport::CliRun r = summary(args);
    // Every refusal gives exit code 2 and leaves stdout empty, so scripts can rely on both.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliSummary)
#include "tst_clisummary.moc"
