#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QObject>
#include <QTest>

using namespace testsupport;

// What F9 writes, byte for byte, as the program wrote it before its recalculation was made
// faster: the CSV, the document and the .xls workbook of a recalculated sheet. The inputs
// are the sample take-off and a generated one (bench/gen_takeoff.py, 25 blocks with
// summary rows) with rows of numbers near every rounding edge, formula errors and totals
// too large to show appended. A change in how the sheet computes or rounds shows here as
// a changed file; if it is meant, store the new output and say why in the commit.
class TestCliRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outputsAreAsStored_data();
    void outputsAreAsStored();
    void secondRefreshIsAsStored();
};

void TestCliRefresh::outputsAreAsStored_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const QString d = QStringLiteral("refresh/");
    for (const QString& ext : {QStringLiteral("csv"), QStringLiteral("VKD"), QStringLiteral("xls")}) {
        QTest::addRow("generated %s", qPrintable(ext))
            << testData(d + QStringLiteral("takeoff.csv")) << testData(d + QStringLiteral("takeoff.f9.") + ext);
        QTest::addRow("sample %s", qPrintable(ext))
            << testData(QStringLiteral("sample.csv")) << testData(d + QStringLiteral("sample.f9.") + ext);
    }
}

void TestCliRefresh::outputsAreAsStored()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.") + QFileInfo(expected).suffix());
    const CliRun run = cli({QStringLiteral("sheet"), input, QStringLiteral("--refresh"), QStringLiteral("-o"), out},
                           dir.filePath(QStringLiteral("home")));
    QCOMPARE(run.code, 0);
    const QByteArray want = readFile(expected);
    QVERIFY(!want.isEmpty());
    const QByteArray got = readFile(out);
    // Compared as a whole, but the first differing byte is what one wants to see.
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    if (got != want)
        qWarning("first difference at byte %lld: got …%s… expected …%s…", qlonglong(at),
                 got.mid(std::max<qsizetype>(at - 40, 0), 120).constData(),
                 want.mid(std::max<qsizetype>(at - 40, 0), 120).constData());
    QVERIFY(got == want);
}

void TestCliRefresh::secondRefreshIsAsStored()
{
    // F9 over a recalculated sheet: cells that already hold their text are left as they are.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString once = dir.filePath(QStringLiteral("once.csv"));
    const QString twice = dir.filePath(QStringLiteral("twice.csv"));
    QCOMPARE(cli({QStringLiteral("sheet"), testData(QStringLiteral("refresh/takeoff.csv")), QStringLiteral("--refresh"),
                  QStringLiteral("-o"), once},
                 home)
                 .code,
             0);
    QCOMPARE(cli({QStringLiteral("sheet"), once, QStringLiteral("--refresh"), QStringLiteral("-o"), twice}, home).code, 0);
    QVERIFY(readFile(twice) == readFile(testData(QStringLiteral("refresh/takeoff.f9f9.csv"))));
}

QTEST_GUILESS_MAIN(TestCliRefresh)
#include "tst_clirefresh.moc"
