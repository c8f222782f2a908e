// The .xls reader and writer: our own round trip, bad input, number formats, and the files
// we write as LibreOffice and xlrd read them.

#include "platform/XlsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A sheet with what the export writes: Chinese texts, numbers and number-like texts, a
// string long enough to be cut over CONTINUE records, colours, a bold heading row, a hidden
// column, a merged range.
void fillSample(grid::DataGrid& g)
{
    // The grid is sized columns first, then rows (setText takes column, row): 6 columns and 8
    // rows, which hold the heading, four data rows and three long-text rows.
    g.reset(6, 8);
    // Row 0; xlrdReadsWhatWeWrite expects this row's cell in column 1 to be bold and row 1's not,
    // though nothing here sets a font.
    const QStringList heading = {"序号", "构件名称", "计算公式", "数量", "备注", "ID"};
    for (int c = 0; c < heading.size(); ++c)
        g.setText(c, 0, heading[c]);
    // Rows 1 to 4 mix texts that plainNumber accepts ("12.5", "-0.125", "0") with number-like
    // texts that it refuses ("007", "1.50", "5.", "1e5", "+3"); the readers must give both kinds
    // back with their exact text.
    const QStringList rows[] = {
        {"1", "钢柱GZ-1", "3×[a*b]", "12.5", "007", "x1"},
        {"2", "H400×200", "10÷2", "-0.125", "1.50", ""},
        {"3", "Latin é", "=A1", "123456789", "5.", "1e5"},
        {"4", "", "", "0", "-7", "+3"},
    };
    // Row 4 leaves columns 1 and 2 empty, so the readers also meet cells with no text.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            g.setText(c, r + 1, rows[r][c]);
    // Long texts and many of them: the shared strings outgrow one record.
    for (int r = 5; r < 8; ++r)
        g.setText(4, r, QString(3000 + r, QChar(u'钢')) + QString::number(r));
    // setCellColor takes column, row and a colour value; these cells check that colours don't
    // disturb the texts read back.
    g.setCellColor(1, 1, 0x0000FF00);
    g.setCellColor(2, 4, 0x00F0CAA6);
    g.setColWidth(1, 120);
    // xlrdReadsWhatWeWrite expects column 5 to be reported hidden; LibreOffice's CSV still lists
    // its texts.
    g.setColVisible(5, false);
    // Given as first column, first row, last column, last row, inclusive: columns 1–3 of rows 6–7.
    // xlrd reports it as (6, 8, 1, 4), rows then columns, with exclusive ends.
    g.mergeCells({1, 6, 3, 7});
}

// Gives an empty array when the file can't be opened; badInput_data checks for that, while
// everyTruncation just runs no rounds.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The system's Python, where python3-xlrd is installed (a PATH may name another first).
QString python3()
{
    // An absolute path is tried first; findExecutable returns an empty string when no python3 is
    // found, which the xlrd tests take as a reason to skip.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace

// initTestCase writes the sample once as .xls and .xlsx and, when soffice is found, converts both
// to CSV; QtTest runs it before every other slot, and those slots read m_xls and the CSV paths.
class TestXlsFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The grid every output file is written from and every read-back is compared with.
    grid::DataGrid m_sample;
    QString m_xls, m_xlsx;
    QString m_loXlsCsv, m_loXlsxCsv;  // LibreOffice's CSV of each, empty when it is missing
    // LibreOffice's merged stdout and stderr, shown when its CSV can't be opened.
    QString m_loLog;

private Q_SLOTS:
    void initTestCase()
    {
        // QTemporaryDir removes the folder and all the files below when the test object is
        // destroyed.
        QVERIFY(m_dir.isValid());
        fillSample(m_sample);
        m_xls = m_dir.filePath(QStringLiteral("out.xls"));
        // The two base names differ, so LibreOffice's conversions land as out.csv and outx.csv in
        // one folder without overwriting each other.
        m_xlsx = m_dir.filePath(QStringLiteral("outx.xlsx"));
        QString error;
        // A failure here ends initTestCase, and QtTest then runs none of the other slots.
        QVERIFY2(xls::writeXls(m_sample, QStringLiteral("工程量明细表"), m_xls, error), qPrintable(error));
        QVERIFY2(xls::writeXlsx(m_sample, QStringLiteral("工程量明细表"), m_xlsx, error), qPrintable(error));

        // LibreOffice once for the whole file, with a profile folder of its own.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // The CSV paths stay empty, which libreOfficeReadsWhatWeWrite takes as a reason to skip.
        if (soffice.isEmpty())
            return;
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false"),
                           QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("lo")), m_xls, m_xlsx});
        // The timeout is in milliseconds, five minutes; the exit code isn't checked, since a
        // missing CSV shows up when the test opens it, together with m_loLog.
        QVERIFY(lo.waitForFinished(300000));
        m_loLog = QString::fromUtf8(lo.readAll());
        m_loXlsCsv = m_dir.filePath(QStringLiteral("lo/out.csv"));
        m_loXlsxCsv = m_dir.filePath(QStringLiteral("lo/outx.csv"));
    }

    void roundTrip()
    {
        xls::Worksheet ws;
        QString error;
        // Reads worksheet 0 of the file; the cells come back sparse, each with its column, row and
        // text.
        QVERIFY2(xls::readWorksheet(m_xls, 0, ws, error), qPrintable(error));
        QCOMPARE(ws.rowCount, m_sample.rowCount());
        QCOMPARE(ws.colCount, m_sample.colCount());
        grid::DataGrid back;
        // Empty texts have no cell, so rebuilding into a grid of the same size lets empty sample
        // cells compare equal as empty strings.
        back.reset(ws.colCount, ws.rowCount);
        for (const xls::Cell& c : ws.cells)
            back.setText(c.col, c.row, c.text);
        for (int r = 0; r < m_sample.rowCount(); ++r)
            for (int c = 0; c < m_sample.colCount(); ++c)
                QCOMPARE(back.text(c, r), m_sample.text(c, r));
        QStringList names;
        // worksheetNames works on bytes; the last argument is the name used in its messages.
        QVERIFY(xls::worksheetNames(readBytes(m_xls), names, error, m_xls));
        QCOMPARE(names, QStringList{QStringLiteral("工程量明细表")});
    }

    // A kill -9 during an .xlsx export leaves its scratch folder behind; the next export
    // removes those of processes that have ended, and only those, and leaves none of its own.
    void xlsxScratchOfKilledExports()
    {
        QTemporaryDir tmp;
        // TMPDIR points at a private folder so the export's scratch folders, and the ones planted
        // here, are the only entries it holds.
        const QByteArray savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QProcess ended;
        // Waiting until `true` has exited makes deadPid the id of a process that has ended.
        ended.start(QStringLiteral("true"), QStringList{});
        QVERIFY(ended.waitForStarted());
        const qint64 deadPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        // Three folders: one named after the ended process, one after this running process, and
        // one with another prefix that the cleanup must not touch.
        const QString dead = QStringLiteral("varnek-xlsx-%1-Ab12Cd").arg(deadPid);
        const QString live = QStringLiteral("varnek-xlsx-%1-Xy34Zw").arg(QCoreApplication::applicationPid());
        const QString other = QStringLiteral("varnek-cli-Qq56Rr");
        for (const QString& d : {dead, live, other}) {
            QVERIFY(QDir(tmp.path()).mkdir(d));
            QFile part(tmp.filePath(d + QStringLiteral("/book.xlsx")));
            // Each folder gets a file inside, so the cleanup must remove a folder with its
            // contents; the literal is four bytes long before its terminating null.
            QVERIFY(part.open(QIODevice::WriteOnly) && part.write("PK\x03\x04") == 4);
        }
        QString error;
        const bool ok = xls::writeXlsx(m_sample, QStringLiteral("工程量明细表"), m_dir.filePath(QStringLiteral("again.xlsx")), error);
        // Restored before QVERIFY2, because a failed check returns from the slot and would leave
        // TMPDIR pointing at a folder about to be deleted.
        qputenv("TMPDIR", savedTmp);
        QVERIFY2(ok, qPrintable(error));
        // Hidden is included so dot-named leftovers count too; the export's own scratch folder
        // would show up here, which is how "leaves none of its own" is checked.
        QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Both lists are sorted, so the comparison doesn't depend on listing order.
        left.sort();
        QStringList expected{live, other};
        expected.sort();
        QCOMPARE(left, expected);
    }

    // More rows than a worksheet holds: the rest goes on in a second worksheet under the
    // heading row, nothing is lost.
    void longSheetGoesOn()
    {
        grid::DataGrid g;
        // 2 columns and 65546 rows: the heading plus rows numbered 1 to 65545.
        g.reset(2, 65536 + 10);
        g.setText(0, 0, QStringLiteral("序号"));
        for (int r = 1; r < g.rowCount(); ++r)
            g.setText(0, r, QString::number(r));
        // A merged range lying wholly past the first worksheet's rows; the file must still write
        // and read.
        g.mergeCells({0, 65540, 1, 65541});
        // Produces the workbook in memory; no file is written.
        const QByteArray bytes = xls::gridToXls(g, QStringLiteral("工程量明细表"));
        QStringList names;
        QString error;
        QVERIFY2(xls::worksheetNames(bytes, names, error, QStringLiteral("long.xls")), qPrintable(error));
        // The worksheet that goes on takes the name of the first with "(2)" appended.
        QCOMPARE(names, (QStringList{QStringLiteral("工程量明细表"), QStringLiteral("工程量明细表(2)")}));
        xls::Worksheet first, second;
        QVERIFY(xls::readWorksheet(bytes, 0, first, error, QStringLiteral("long.xls")));
        QVERIFY(xls::readWorksheet(bytes, 1, second, error, QStringLiteral("long.xls")));
        // The first worksheet holds rows 0–65535: the heading and numbers 1 to 65535.
        QCOMPARE(first.rowCount, 65536);
        // Only column 0 has texts, so there is one cell per row, and back() is the last row's cell
        // if cells come in row order.
        QCOMPARE(first.cells.back().text, QStringLiteral("65535"));
        // 11 rows: the repeated heading, then numbers 65536 to 65545.
        QCOMPARE(second.rowCount, 11);
        QCOMPARE(second.cells.front().text, QStringLiteral("序号"));
        QCOMPARE(second.cells[1].text, QStringLiteral("65536"));
        QCOMPARE(second.cells.back().text, QStringLiteral("65545"));
    }

    // A number column writes decimals as numbers whose format shows the same digits and
    // keeps every other text; a text column keeps numbers' texts. Read back by our reader (the
    // same texts) and by xlrd (the cell kinds and formats).
    void columnKinds()
    {
        // The text written, whether a Number column stores it as a number, and the format xlrd
        // should then report for it.
        struct Case { const char* text; bool number; const char* format; };
        const Case cases[] = {
            {"78.500", true, "0.000"}, {"4480.604", true, "0.000"}, {"12", true, "0"}, {"-0.50", true, "0.00"},
            {"007", true, "000"}, {"0.06912", true, "0.00000"}, {"公式错误", false, ""}, {"1e5", false, ""},
            {"5.", false, ""}, {".5", false, ""}, {"+3", false, ""}, {"１２", false, ""}, {"3*2", false, ""},
        };
        const int n = int(std::size(cases));
        grid::DataGrid g;
        g.reset(3, n + 1);
        g.setText(1, 0, QStringLiteral("单重"));
        g.setText(2, 0, QStringLiteral("规格"));
        for (int i = 0; i < n; ++i) {
            g.setText(1, i + 1, QString::fromUtf8(cases[i].text));
            g.setText(2, i + 1, QString::fromUtf8(cases[i].text));
        }
        const QString path = m_dir.filePath(QStringLiteral("kinds.xls"));
        QString error;
        // One kind per column: 0 Auto (it holds no texts), 1 Number, 2 Text.
        const xls::ColumnKinds kinds{xls::ColumnKind::Auto, xls::ColumnKind::Number, xls::ColumnKind::Text};
        QVERIFY2(xls::writeXls(g, QStringLiteral("Sheet1"), path, error, kinds), qPrintable(error));
        xls::Worksheet ws;
        QVERIFY2(xls::readWorksheet(path, 0, ws, error), qPrintable(error));
        // Column 0 is empty, so there are 2 * (n + 1) cells: a heading and n texts in each of
        // columns 1 and 2.
        QCOMPARE(int(ws.cells.size()), 2 * (n + 1));
        for (const xls::Cell& c : ws.cells)
            QCOMPARE(c.text, g.text(c.col, c.row));

        if (python3().isEmpty())
            QSKIP("python3 missing");
        QProcess py;
        // For each data row from 1, the script prints xlrd's cell type and format string for
        // columns 1 and 2; in xlrd, type 1 is text and type 2 is a number.
        py.start(python3(), {QStringLiteral("-c"), QStringLiteral(
            "import sys, json, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
            "s = b.sheet_by_index(0)\n"
            "fmt = lambda r, c: b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str\n"
            "print(json.dumps([[[s.cell_type(r, c), fmt(r, c)] for c in (1, 2)] for r in range(1, s.nrows)]))\n"), path});
        QVERIFY(py.waitForFinished(60000));
        // Only a missing xlrd module skips; any other failure leaves no JSON, and the size check
        // below fails.
        if (py.exitCode() != 0 && py.readAllStandardError().contains("No module named 'xlrd'"))
            QSKIP("python3-xlrd is not installed");
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), n);
        for (int i = 0; i < n; ++i) {
            const QJsonArray number = rows[i].toArray()[0].toArray();
            const QJsonArray text = rows[i].toArray()[1].toArray();
            QVERIFY2(number[0].toInt() == (cases[i].number ? 2 : 1), cases[i].text);
            if (cases[i].number)
                QCOMPARE(number[1].toString(), QString::fromUtf8(cases[i].format));
            // In the Text column every case is a text cell, including "12" and "78.500".
            QVERIFY2(text[0].toInt() == 1, cases[i].text);
        }
    }

    void plainNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        // Only these first three rows are plain numbers; each false row is either no number at all
        // or would not read back the same if stored as one, e.g. "007" as 7, "1.50" as 1.5, "-0"
        // as 0.
        QTest::newRow("integer") << "12" << true;
        QTest::newRow("decimal") << "12.5" << true;
        QTest::newRow("negative") << "-0.125" << true;
        QTest::newRow("leading zeros") << "007" << false;
        QTest::newRow("trailing zero") << "1.50" << false;
        QTest::newRow("trailing point") << "5." << false;
        QTest::newRow("plus") << "+3" << false;
        QTest::newRow("exponent") << "1e5" << false;
        QTest::newRow("minus zero") << "-0" << false;
        QTest::newRow("formula") << "3*2" << false;
        QTest::newRow("full-width digits") << "１２" << false;
    }
    void plainNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        double v = 0;
        // v is only an output here; the slot checks just the result.
        QCOMPARE(xls::plainNumber(text, v), number);
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        // 0.1 + 0.2 is slightly above 0.3 as a double; General still shows "0.3".
        QTest::newRow("general") << 0.1 + 0.2 << "General" << "0.3";
        QTest::newRow("general integer") << 123456.0 << "General" << "123456";
        QTest::newRow("general big") << 1.5e12 << "General" << "1.5E+12";
        QTest::newRow("two decimals") << 2.345 << "0.00" << "2.35";
        // Halves are rounded away from zero, so -2.5 gives -3, not -2.
        QTest::newRow("half away from zero") << -2.5 << "0" << "-3";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("percent") << 0.125 << "0.0%" << "12.5%";
        // With a second section for negatives, the minus sign is dropped and the brackets shown
        // instead; with a single section, as in "colour tag", the sign stays and the colour tag
        // prints nothing.
        QTest::newRow("negative section") << -5.0 << "0.00;(0.00)" << "(5.00)";
        QTest::newRow("literal") << 3.0 << "0\"吨\"" << "3吨";
        QTest::newRow("colour tag") << -1.0 << "[Red]0.0" << "-1.0";
        QTest::newRow("scientific") << 12345.0 << "0.00E+00" << "1.23E+04";
        QTest::newRow("date") << 45000.0 << "yyyy-mm-dd" << "2023-03-15";
        // Half a day is 12:00, and 1/24/60 of a day is one minute, so the time shows as 12:01.
        QTest::newRow("time") << 0.5 + 1.0 / 24 / 60 << "hh:mm" << "12:01";
        QTest::newRow("text format") << 7.0 << "@" << "7";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(xls::formatNumber(value, format), shown);
    }

    // Every bad file is refused with a message naming it; nothing is read.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("message");
        // Depends on initTestCase having written m_xls.
        const QByteArray good = readBytes(m_xls);
        QVERIFY(!good.isEmpty());
        QTest::newRow("text file") << QByteArray("序号,名称\r\n1,钢柱\r\n") << 0 << "不是 Excel 97-2003 工作簿";
        QTest::newRow("empty") << QByteArray() << 0 << "不是 Excel 97-2003 工作簿";
        QTest::newRow("zip without a directory") << QByteArray("PK\x03\x04", 4) + QByteArray(600, 'x') << 0 << "已损坏或不完整，无法读取（找不到压缩包的目录";
        // Sheet index 1 of a one-sheet file; the message counts from 1, hence "第 2 个".
        QTest::newRow("sheet beyond") << good << 1 << "只有 1 个工作表，没有第 2 个工作表";
        QTest::newRow("truncated container") << good.left(700) << 0 << "已损坏或不完整";
        QTest::newRow("header only") << good.left(8) << 0 << "已损坏或不完整";
        // The workbook stream cut or corrupted inside the compound file.
        {
            QByteArray enc = good;
            // FILEPASS in place of CODEPAGE: an encrypted workbook.
            const qsizetype at = enc.indexOf(QByteArray("\x42\x00\x02\x00\xB0\x04", 6));
            // A match at 0 or none at all would leave the row testing an unchanged file, so the
            // pattern must be found past the start.
            QVERIFY(at > 0);
            enc[at] = '\x2F';
            QTest::newRow("encrypted") << enc << 0 << "加密";
        }
        {
            QByteArray bad = good;
            // The shared string table claims more bytes than there are.
            const qsizetype at = bad.indexOf(QByteArray("\xFC\x00", 2));
            QVERIFY(at > 0);
            // The two bytes after the matched pair are overwritten, the size the existing comment
            // describes.
            bad[at + 2] = '\xFF';
            bad[at + 3] = '\x7F';
            QTest::newRow("record longer than the stream") << bad << 0 << "已损坏或不完整";
        }
        {
            QByteArray bad = good;
            // A LABELSST naming a string that is not there.
            const qsizetype at = bad.indexOf(QByteArray("\xFD\x00\x0A\x00", 4));
            QVERIFY(at > 0);
            // The byte 13 bytes past the start of the match is overwritten, giving the index the
            // comment describes.
            bad[at + 4 + 9] = '\x7F';
            QTest::newRow("string index beyond the table") << bad << 0 << "引用了不存在的第";
        }
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sheet);
        QFETCH(QString, message);
        xls::Worksheet ws;
        // A marker name shows whether a failed read leaves the worksheet untouched.
        ws.name = QStringLiteral("untouched");
        QString error;
        QVERIFY(!xls::readWorksheet(bytes, sheet, ws, error, QStringLiteral("x.xls")));
        QVERIFY2(error.contains(message), qPrintable(error));
        // Every message must name the file as passed in, here "x.xls".
        QVERIFY(error.contains(QStringLiteral("x.xls")));
        QCOMPARE(ws.name, QStringLiteral("untouched"));
    }

    // Every truncation of a good file fails cleanly or reads a subset; none crashes.
    void everyTruncation()
    {
        const QByteArray good = readBytes(m_xls);
        // Prefixes grow in steps of 97 bytes, from the empty file up to just below the full size;
        // a prefix that reads is accepted without checking its cells, and only a failure with no
        // message fails.
        for (qsizetype n = 0; n < good.size(); n += 97) {
            xls::Worksheet ws;
            QString error;
            if (!xls::readWorksheet(good.left(n), 0, ws, error, QStringLiteral("t.xls")))
                QVERIFY(!error.isEmpty());
        }
    }

    void libreOfficeReadsWhatWeWrite_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::newRow("xls") << m_loXlsCsv;
        QTest::newRow("xlsx") << m_loXlsxCsv;
    }
    void libreOfficeReadsWhatWeWrite()
    {
        QFETCH(QString, csv);
        // Both CSV paths are set together in initTestCase, so checking the first decides both
        // rows.
        if (m_loXlsCsv.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        QFile f(csv);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(m_loLog));
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"));
        // Trailing empty lines are dropped, so a final line end doesn't count as a row.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // One CSV line per sample row, 8 in all; this holds only while no sample text contains a
        // line end.
        QCOMPARE(lines.size(), m_sample.rowCount());
        for (int r = 0; r < m_sample.rowCount(); ++r) {
            QStringList want;
            for (int c = 0; c < m_sample.colCount(); ++c) {
                QString t = m_sample.text(c, r);
                // CSV quoting: a field with a comma or a quote is wrapped in quotes, and its inner
                // quotes are doubled.
                if (t.contains(u',') || t.contains(u'"'))
                    t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
                want << t;
            }
            // Number-like texts must appear exactly as written, e.g. "007" and "1.50".
            QCOMPARE(lines[r], want.join(u','));
        }
    }

    // xlrd reads the cell values and tells numbers from texts.
    void xlrdReadsWhatWeWrite()
    {
        if (python3().isEmpty())
            QSKIP("python3 missing");
        QProcess py;
        // The script prints the sheet name, each cell's type and value, the merged ranges, a
        // hidden flag per column (0 when colinfo_map has no entry) and the bold flag of column 1's
        // font in rows 0 and 1.
        py.start(python3(), {QStringLiteral("-c"), QStringLiteral(
            "import sys, json, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
            "s = b.sheet_by_index(0)\n"
            "cells = [[[s.cell_type(r, c), s.cell_value(r, c)] for c in range(s.ncols)] for r in range(s.nrows)]\n"
            "print(json.dumps({'name': s.name, 'cells': cells, 'merged': s.merged_cells,\n"
            "  'hidden': [s.colinfo_map[c].hidden if c in s.colinfo_map else 0 for c in range(s.ncols)],\n"
            "  'bold': [b.font_list[b.xf_list[s.cell_xf_index(r, 1)].font_index].bold for r in (0, 1)]}))\n"), m_xls});
        QVERIFY(py.waitForFinished(60000));
        if (py.exitCode() != 0 && py.readAllStandardError().contains("No module named 'xlrd'"))
            QSKIP("python3-xlrd is not installed");
        const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
        QCOMPARE(o.value("name").toString(), QStringLiteral("工程量明细表"));
        const QJsonArray rows = o.value("cells").toArray();
        QCOMPARE(rows.size(), m_sample.rowCount());
        for (int r = 0; r < m_sample.rowCount(); ++r) {
            const QJsonArray row = rows[r].toArray();
            for (int c = 0; c < m_sample.colCount(); ++c) {
                const QString text = m_sample.text(c, r);
                const QJsonArray cell = row[c].toArray();
                double v;
                // plainNumber decides the expectation: its texts must come back as number cells
                // with the same value; other texts are compared as strings, e.g. "007" stays
                // "007".
                if (xls::plainNumber(text, v)) {
                    QCOMPARE(cell[0].toInt(), 2);  // XL_CELL_NUMBER
                    QCOMPARE(cell[1].toDouble(), v);
                } else {
                    QCOMPARE(cell[1].toString(), text);
                }
            }
        }
        // Rows 6–7 and columns 1–3, with exclusive ends, as merged in fillSample.
        QCOMPARE(o.value("merged").toArray().first().toArray(), (QJsonArray{6, 8, 1, 4}));
        QCOMPARE(o.value("hidden").toArray()[5].toInt(), 1);
        // The heading row is expected bold and the first data row not.
        QCOMPARE(o.value("bold").toArray(), (QJsonArray{1, 0}));
    }
};

// Runs the slots in declaration order under a QCoreApplication, with no GUI; the class is declared
// in this .cpp, so its moc output is included below.
QTEST_GUILESS_MAIN(TestXlsFile)
#include "tst_xlsfile.moc"
