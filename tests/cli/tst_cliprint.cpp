// varnek-cli print: the PDF has the printed texts as searchable text, every row once, the
// headings and page numbers on every page, and the paper Report.ini asks for. Read back with
// poppler's pdftotext and pdfinfo.

#include "support/TestSupport.h"

#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using testsupport::CliRun;
using testsupport::writeFile;

namespace {

// A take-off of `rows` part rows under one member row; each part names itself in column 2.
void fillSheet(grid::DataGrid& g, int rows)
{
    // The layout comes from setupNewSheet. Row 0 is left as the header, row 1 becomes the member
    // row, and parts fill rows 2 to rows + 1.
    setupNewSheet(g);
    g.setRowCount(rows + 2);
    g.setText(scMemberName, 1, QStringLiteral("GJ-1 刚架梁"));
    g.setText(scPartNo, 1, QStringLiteral("*"));
    for (int r = 2; r < rows + 2; ++r) {
        // Names are zero-padded to four digits, from R0002 upward, so a fixed-width pattern can
        // find them in the PDF text.
        g.setText(scMemberName, r, QStringLiteral("R%1").arg(r, 4, 10, QLatin1Char('0')));
        g.setText(scPartNo, r, QString::number(r - 1));
        g.setText(scLengthFormula, r, QStringLiteral("12.5*0.25"));
    }
}

} // namespace

// m_dir holds the program folder (m_home) and every document and PDF for the whole class. init()
// clears the ini files, so each test starts from the defaults.
class TestCliPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;
    QString m_pdftotext;
    QString m_pdfinfo;

    // Returns an empty string if pdftotext fails, so content checks then fail instead of reading
    // stale text.
    QString pdfText(const QString& pdf)
    {
        const CliRun r = testsupport::runProgram(m_pdftotext, {pdf, QStringLiteral("-")});
        return r.code == 0 ? r.out : QString();
    }
    // Finds the "Key: value" line in pdfinfo's output and returns the trimmed value. The key is
    // placed into the pattern as given.
    QString pdfInfo(const QString& pdf, const QString& key)
    {
        const CliRun r = testsupport::runProgram(m_pdfinfo, {pdf});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption).match(r.out);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }
    // The document is saved as hall.VKD, which is where the printed project name "hall" comes
    // from. Any old PDF is removed first, so a failed print cannot pass by leaving the previous
    // file behind. Returns an empty string, with result untouched, if saving fails.
    QString printSheet(int rows, CliRun& result)
    {
        grid::DataGrid g;
        fillSheet(g, rows);
        const QString doc = m_dir.filePath(QStringLiteral("hall.VKD"));
        QString error;
        if (!sheetfiles::saveSheet(doc, g, error))
            return QString();
        const QString pdf = m_dir.filePath(QStringLiteral("hall.pdf"));
        QFile::remove(pdf);
        result = testsupport::cli({QStringLiteral("print"), doc, QStringLiteral("-o"), pdf}, m_home);
        return pdf;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        m_pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // QSKIP here skips every test in the class.
        if (m_pdftotext.isEmpty() || m_pdfinfo.isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfinfo) are not installed; scripts/deps.sh installs them");
        m_home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_home));
    }

    // Called before each test, so settings written by one test do not carry over into the next.
    void init()
    {
        QFile::remove(m_home + QStringLiteral("/Report.ini"));
        QFile::remove(m_home + QStringLiteral("/Config.ini"));
    }

    // Many pages: each has the title, the project, its number of the count and the headings;
    // every part row is printed exactly once and in order.
    void multiPagePdf()
    {
        CliRun r;
        // 150 part rows are enough to need at least three pages.
        const QString pdf = printSheet(150, r);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QVERIFY(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("842 x 595")));   // A4 landscape
        // pdftotext separates pages with form feeds, so the pieces should match the page count.
        const QStringList texts = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(texts.size(), pages);
        // The first part row is R0002. Counting up across all pages proves that each row appears
        // exactly once and in order. The final value, 152, is 150 rows plus 2.
        int next = 2;
        for (int i = 0; i < pages; ++i) {
            const QString& t = texts[i];
            QVERIFY2(t.contains(QStringLiteral("钢结构工程量计算表")), qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("工程名称：hall")));
            QVERIFY2(t.contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(pages)), qPrintable(t));
            QVERIFY(t.contains(QStringLiteral("构件名称")));
            const QRegularExpression rowMark(QStringLiteral("R(\\d{4})"));
            for (auto it = rowMark.globalMatch(t); it.hasNext();)
                QCOMPARE(it.next().captured(1).toInt(), next++);
        }
        QCOMPARE(next, 152);
    }

    // Report.ini turns the paper; PrintDeh leaves only the member row.
    void settingsOfTheProgramFolder()
    {
        // Orientation=1 gives a portrait page, 595 x 842 points.
        QVERIFY(writeFile(m_home + QStringLiteral("/Report.ini"), QByteArray("[PageInfo]\r\nOrientation=1\r\n")));
        CliRun r;
        QString pdf = printSheet(10, r);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("595 x 842")));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));

        QVERIFY(writeFile(m_home + QStringLiteral("/Config.ini"), QByteArray("[system]\r\nPrintDeh=1\r\n")));
        pdf = printSheet(10, r);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("GJ-1 刚架梁")));
        // Only the member row is printed, so no part name appears.
        QVERIFY(!text.contains(QStringLiteral("R0002")));
    }

    // A 9 KB document that declares the largest readable sheet prints the rows it holds on
    // one page, with 序号 the row numbers the sheet shows.
    void declaredSizeIsNotPrinted()
    {
        grid::DataGrid g;
        fillSheet(g, 3);
        const QString small = m_dir.filePath(QStringLiteral("small.VKD"));
        QString error;
        QVERIFY2(sheetfiles::saveSheet(small, g, error), qPrintable(error));
        // The saved document's bytes are rewritten to declare a far larger sheet than it holds. An
        // empty result means the rewrite failed.
        const QByteArray huge = testsupport::withDeclaredSize(testsupport::readFile(small), 1048576, 16384);
        QVERIFY(!huge.isEmpty());
        const QString doc = m_dir.filePath(QStringLiteral("huge.VKD"));
        QVERIFY(writeFile(doc, huge));
        const QString pdf = m_dir.filePath(QStringLiteral("huge.pdf"));
        const CliRun r = testsupport::cli({QStringLiteral("print"), doc, QStringLiteral("-o"), pdf}, m_home);
        QVERIFY2(r.code == 0, qPrintable(QString::number(r.code) + r.err));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(pdf);
        // Each row number must be a whole word directly followed by its name. For example, "2"
        // followed by "R0002" shows that the 序号 column holds the sheet's row numbers.
        for (int row = 2; row <= 4; ++row)
            QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)%1\\s+R%2").arg(row).arg(row, 4, 10, QLatin1Char('0')))
                         .match(text).hasMatch(),
                     qPrintable(text));
    }

    // With PrintDeh only member rows print. Row 1 has a name but no "*" part number, unlike the
    // member row in fillSheet, so there is nothing to print.
    void nothingToPrint()
    {
        QVERIFY(writeFile(m_home + QStringLiteral("/Config.ini"), QByteArray("[system]\r\nPrintDeh=1\r\n")));
        grid::DataGrid g;
        setupNewSheet(g);
        g.setRowCount(3);
        g.setText(scMemberName, 1, QStringLiteral("no member"));
        const QString doc = m_dir.filePath(QStringLiteral("empty.VKD"));
        QString error;
        QVERIFY2(sheetfiles::saveSheet(doc, g, error), qPrintable(error));
        const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
        const CliRun r = testsupport::cli({QStringLiteral("print"), doc, QStringLiteral("-o"), pdf}, m_home);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("未发现可以打印的内容")), qPrintable(r.err));
        // A refused print leaves no PDF behind.
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_GUILESS_MAIN(TestCliPrint)
#include "tst_cliprint.moc"
