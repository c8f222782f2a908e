// Workbooks written by LibreOffice, read by our .xls reader: texts, Chinese, formula results
// (numbers, texts, booleans), number formats, two worksheets, long shared-string tables.

#include "platform/XlsFile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// inner must close the opening tag itself, with '>', as text, number and formula do.
QString cell(const QString& inner) { return QStringLiteral("<table:table-cell ") + inner + QStringLiteral("</table:table-cell>"); }
// t goes into the XML unescaped, so callers pass texts without & or <.
QString text(const QString& t) { return cell(QStringLiteral("office:value-type=\"string\"><text:p>%1</text:p>").arg(t)); }
QString number(const QString& v, const QString& style = {})
{
    // The same string serves as the cell's value and as its shown paragraph; a style name is added
    // only when given.
    return cell((style.isEmpty() ? QString() : QStringLiteral("table:style-name=\"%1\" ").arg(style))
                + QStringLiteral("office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p>").arg(v));
}
QString formula(const QString& f, const QString& style = {})
{
    // A formula cell has no value; LibreOffice works out the result while converting, so f must
    // already be XML-escaped, as with &amp; and &quot; below.
    return cell((style.isEmpty() ? QString() : QStringLiteral("table:style-name=\"%1\" ").arg(style))
                + QStringLiteral("table:formula=\"of:%1\">").arg(f));
}
QString row(const QStringList& cells) { return QStringLiteral("<table:table-row>") + cells.join(QString()) + QStringLiteral("</table:table-row>"); }

// Two sheets; the second has so many long texts that the string table needs CONTINUE records.
QByteArray workbook()
{
    QString rows1;
    rows1 += row({text("构件名称"), text("长度"), text("个数"), text("重量"), text("说明")});
    // Results read back: B2*C2 = 3.5 * 2 = 7, and A2 joined with "合计" gives "钢柱GZ-1合计".
    rows1 += row({text("钢柱GZ-1"), number("3.5"), number("2"), formula("=[.B2]*[.C2]"), formula("=[.A2]&amp;&quot;合计&quot;")});
    // B3+C3 = 0.1 + 0.2, shown as "0.3"; 0.2 > 0.1 gives TRUE.
    rows1 += row({text("钢梁GL-2"), number("0.1"), number("0.2"), formula("=[.B3]+[.C3]"), formula("=[.C3]&gt;[.B3]")});
    // "two" shows 1234.5678 as "1,234.57"; "pct" shows 0.256 as "25.6%"; SUM(D2:D3) = 7 + 0.3,
    // shown as "7.30"; 1/0 gives "#DIV/0!".
    rows1 += row({text("H400×200×8×13"), number("1234.5678", "two"), number("0.256", "pct"), formula("=SUM([.D2:.D3])", "two"), formula("=1/0")});
    QString rows2;
    // 400 rows of 3 cells, 1200 in all, each text over 30 characters, so the string table outgrows
    // one record.
    for (int r = 0; r < 400; ++r)
        rows2 += row({text(QStringLiteral("第%1行").arg(r + 1) + QString(30, QChar(u'钢'))), number(QString::number(r * 3)),
                      text(QStringLiteral("latin text %1 ").arg(r) + QString(20, u'x'))});
    // The two-argument arg() fills %1 and %2 in one pass and doesn't rescan the inserted rows; the
    // lone % in the percentage style has no digit after it and stays as it is.
    const QString doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
        " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:automatic-styles>"
        "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>"
        "<number:percentage-style style:name=\"NP\"><number:number number:decimal-places=\"1\" number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>"
        "<style:style style:name=\"two\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"pct\" style:family=\"table-cell\" style:data-style-name=\"NP\"/>"
        "</office:automatic-styles>"
        "<office:body><office:spreadsheet>"
        "<table:table table:name=\"明细\">%1</table:table>"
        "<table:table table:name=\"Sheet2\">%2</table:table>"
        "</office:spreadsheet></office:body></office:document>\n").arg(rows1, rows2);
    // A flat ODF spreadsheet in one UTF-8 file, written as book.fods.
    return doc.toUtf8();
}

} // namespace

// initTestCase converts the spreadsheet once into book.xls; each slot reads that file.
class TestXlsImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_xls;
    QString m_log;

private Q_SLOTS:
    void initTestCase()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A skip in initTestCase skips the whole test case.
        if (soffice.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        const QString fods = m_dir.filePath(QStringLiteral("book.fods"));
        QFile f(fods);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(workbook());
        f.close();
        // Once for the whole file, with a profile folder of its own.
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        // LibreOffice names the output after its input, book.xls, in m_dir.
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
                           QStringLiteral("--outdir"), m_dir.path(), fods});
        QVERIFY(lo.waitForFinished(300000));
        m_log = QString::fromUtf8(lo.readAll());
        m_xls = m_dir.filePath(QStringLiteral("book.xls"));
        // The log is shown when the conversion left no file.
        QVERIFY2(QFile::exists(m_xls), qPrintable(m_log));
    }

    void firstSheet_data()
    {
        // Row and column are zero-based, as the reader's cells are.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("shown");
        QTest::newRow("heading") << 0 << 0 << "构件名称";
        QTest::newRow("number") << 1 << 1 << "3.5";
        QTest::newRow("formula number") << 1 << 3 << "7";
        QTest::newRow("formula text") << 1 << 4 << "钢柱GZ-1合计";
        QTest::newRow("formula sum of decimals") << 2 << 3 << "0.3";
        QTest::newRow("formula boolean") << 2 << 4 << "TRUE";
        QTest::newRow("Chinese and multiplication signs") << 3 << 0 << "H400×200×8×13";
        QTest::newRow("grouped two decimals") << 3 << 1 << "1,234.57";
        QTest::newRow("percent") << 3 << 2 << "25.6%";
        QTest::newRow("formula with format") << 3 << 3 << "7.30";
        QTest::newRow("formula error") << 3 << 4 << "#DIV/0!";
    }
    void firstSheet()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, shown);
        xls::Worksheet ws;
        QString error;
        QVERIFY2(xls::readWorksheet(m_xls, 0, ws, error), qPrintable(error));
        QCOMPARE(ws.name, QStringLiteral("明细"));
        QCOMPARE(ws.rowCount, 4);
        QString got;
        for (const xls::Cell& c : ws.cells)
            if (c.row == row && c.col == col)
                got = c.text;
        QCOMPARE(got, shown);
    }

    void secondSheet()
    {
        xls::Worksheet ws;
        QString error;
        QVERIFY2(xls::readWorksheet(m_xls, 1, ws, error), qPrintable(error));
        QCOMPARE(ws.name, QStringLiteral("Sheet2"));
        QCOMPARE(ws.rowCount, 400);
        // 400 rows of 3 cells each.
        QCOMPARE(ws.cells.size(), size_t(1200));
        for (const xls::Cell& c : ws.cells) {
            const int r = c.row;
            const QString want = c.col == 0 ? QStringLiteral("第%1行").arg(r + 1) + QString(30, QChar(u'钢'))
                : c.col == 1 ? QString::number(r * 3)
                             : QStringLiteral("latin text %1 ").arg(r) + QString(20, u'x');
            QCOMPARE(c.text, want);
        }
        // Index 2 asks for a third worksheet; the message counts from 1.
        QVERIFY(!xls::readWorksheet(m_xls, 2, ws, error));
        QVERIFY(error.contains(QStringLiteral("没有第 3 个工作表")));
    }
};

QTEST_GUILESS_MAIN(TestXlsImport)
#include "tst_xlsimport.moc"
