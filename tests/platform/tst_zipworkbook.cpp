// .xlsx and .ods workbooks: LibreOffice's, read the same as its .xls of the same book; our own
// .xlsx writer's; hand-made parts (inline strings, prefixes, 1904 dates, merges); and hostile
// archives (truncated, zip bombs, entries with paths, encrypted, not a zip) refused with a
// message naming the file.

#include "platform/WorkbookZip.h"
#include "platform/XlsFile.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Wraps a fragment in a table cell element; the caller's fragment must supply the attributes, the
// closing '>' of the start tag and any content, as text, number and formula do.
QString cell(const QString& inner) { return QStringLiteral("<table:table-cell ") + inner + QStringLiteral("</table:table-cell>"); }
QString text(const QString& t) { return cell(QStringLiteral("office:value-type=\"string\"><text:p>%1</text:p>").arg(t)); }
QString number(const QString& v, const QString& style = {})
{
    // The value fills both office:value and the shown paragraph, since arg replaces every %1; for
    // example number("3.5") yields office:value="3.5" with the paragraph 3.5. The style attribute
    // is written only when a style name is given.
    return cell((style.isEmpty() ? QString() : QStringLiteral("table:style-name=\"%1\" ").arg(style))
                + QStringLiteral("office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p>").arg(v));
}
QString formula(const QString& f, const QString& style = {})
{
    // A formula cell carries no value type or cached result, so its value comes from LibreOffice
    // computing it during conversion. The "of:" prefix is followed by the caller's text, which
    // already starts with '='.
    return cell((style.isEmpty() ? QString() : QStringLiteral("table:style-name=\"%1\" ").arg(style))
                + QStringLiteral("table:formula=\"of:%1\">").arg(f));
}
QString row(const QStringList& cells) { return QStringLiteral("<table:table-row>") + cells.join(QString()) + QStringLiteral("</table:table-row>"); }

// Two sheets: numbers with formats, formulas of every result kind, a date, a boolean, a merge
// that hides a text; the second long enough for a large string table.
QByteArray workbook()
{
    QString rows1;
    rows1 += row({text("构件名称"), text("长度"), text("个数"), text("重量"), text("说明")});
    // Row index 1: B2*C2 is 3.5*2 = 7 and the concatenation gives 钢柱GZ-1合计, the values checked in
    // libreOffice. The &amp; and &quot; escapes are needed because the formula sits inside an XML
    // attribute.
    rows1 += row({text("钢柱GZ-1"), number("3.5"), number("2"), formula("=[.B2]*[.C2]"), formula("=[.A2]&amp;&quot;合计&quot;")});
    // C3>B3 compares 0.2 with 0.1, giving the boolean TRUE checked at column 4 of row index 2.
    rows1 += row({text("钢梁GL-2"), number("0.1"), number("0.2"), formula("=[.B3]+[.C3]"), formula("=[.C3]&gt;[.B3]")});
    // Style "two" maps to N2, two decimals with grouping, so 1234.5678 shows as 1,234.57. Style
    // "pct" maps to NP, one decimal, so 0.256 shows as 25.6%. The sum is 7 + 0.3, and 1/0 produces
    // the #DIV/0! error.
    rows1 += row({text("H400×200×8×13"), number("1234.5678", "two"), number("0.256", "pct"), formula("=SUM([.D2:.D3])", "two"), formula("=1/0")});
    // Row index 4: a styled date, a boolean without a style, a string spanning two columns, and a
    // covered cell whose text is hidden under that span. Column 4 holds -10.
    rows1 += row({cell(QStringLiteral("table:style-name=\"day\" office:value-type=\"date\" office:date-value=\"2024-03-05\"><text:p>2024/3/5</text:p>")),
                  cell(QStringLiteral("office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p>")),
                  cell(QStringLiteral("table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>合并</text:p>")),
                  QStringLiteral("<table:covered-table-cell office:value-type=\"string\"><text:p>藏在合并下</text:p></table:covered-table-cell>"),
                  number("-10")});
    QString rows2;
    // 400 distinct long rows, each with a mixed-script and a latin string, so that the converted
    // .xlsx gets a shared string table far larger than one short sheet would.
    for (int r = 0; r < 400; ++r)
        rows2 += row({text(QStringLiteral("第%1行").arg(r + 1) + QString(30, QChar(u'钢'))), number(QString::number(r * 3)),
                      text(QStringLiteral("latin text %1 ").arg(r) + QString(20, u'x'))});
    // A flat ODF document, written as book.fods. Its automatic styles tie the cell style names
    // two, pct and day to the number styles N2, NP and ND, and %1 and %2 receive the rows of the
    // two sheets.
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
        "<number:date-style style:name=\"ND\"><number:year number:style=\"long\"/><number:text>/</number:text><number:month/><number:text>/</number:text><number:day/></number:date-style>"
        "<style:style style:name=\"two\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"pct\" style:family=\"table-cell\" style:data-style-name=\"NP\"/>"
        "<style:style style:name=\"day\" style:family=\"table-cell\" style:data-style-name=\"ND\"/>"
        "</office:automatic-styles>"
        "<office:body><office:spreadsheet>"
        "<table:table table:name=\"明细\">%1</table:table>"
        "<table:table table:name=\"Sheet2\">%2</table:table>"
        "</office:spreadsheet></office:body></office:document>\n").arg(rows1, rows2);
    return doc.toUtf8();
}

// ---- a zip writer of our own, so that the test can make archives no real writer makes

quint32 crc32(const QByteArray& data)
{
    // The table is filled lazily on first use. table[1] serves as the filled flag because entry 0
    // is zero for this polynomial while entry 1 is not.
    static quint32 table[256];
    if (!table[1])
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    // CRC-32 starts from all ones and inverts the result, so an empty input gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// One archive member as zipOf should write it, including fields the test can set to values that
// disagree with the data.
struct Entry {
    QString name;
    QByteArray data;
    bool deflate = false;
    // The general-purpose bit flags written into both headers; hostile_data sets bit 0, the zip
    // encryption bit, without encrypting anything.
    quint16 flags = 0;
    qint64 declared = -1;  // the inflated size the headers give, when it is to lie
};

// Zip headers are little-endian; le32 writes the low half first.
void le16(QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void le32(QByteArray& b, quint32 v) { le16(b, v & 0xFFFF); le16(b, v >> 16); }

// Writes each entry's local header and body in turn while collecting matching central directory
// headers. It then appends the directory and the end record, which points back at it. The result
// has no zip64 records.
QByteArray zipOf(const QList<Entry>& entries)
{
    QByteArray out, dir;
    for (const Entry& e : entries) {
        // qCompress gives a zlib stream after a length: the raw deflate data is inside.
        const QByteArray z = e.deflate ? qCompress(e.data, 9) : QByteArray();
        // Of the qCompress output, 6 leading bytes are dropped (the 4-byte length and the 2-byte
        // zlib header) along with the 4-byte Adler-32 trailer, leaving raw deflate data as zip
        // method 8 expects.
        const QByteArray body = e.deflate ? z.mid(6, z.size() - 10) : e.data;
        const QByteArray name = e.name.toUtf8();
        // Offset of this entry's local header, which its central header must record.
        const quint32 offset = quint32(out.size());
        // One lambda writes both header kinds so that they always carry the same fields. The
        // central form adds a "made by" version before the shared fields and, after the name
        // lengths, the comment length, disk number, attributes and local-header offset.
        auto header = [&](QByteArray& b, bool central) {
            le32(b, central ? 0x02014b50 : 0x04034b50);
            if (central)
                le16(b, 20);
            le16(b, 20);
            // Bit 0x0800 marks the name as UTF-8, which the CJK and path names in the tests need.
            le16(b, e.flags | 0x0800);
            le16(b, e.deflate ? 8 : 0);
            le32(b, 0);
            // The CRC covers the inflated data, not the stored body.
            le32(b, crc32(e.data));
            le32(b, quint32(body.size()));
            // Both headers give the same declared size, so they agree with each other while
            // disagreeing with the data. That is the case "sizes that lie" needs.
            le32(b, quint32(e.declared >= 0 ? e.declared : e.data.size()));
            le16(b, quint32(name.size()));
            le16(b, 0);
            if (central) {
                le16(b, 0); le16(b, 0); le16(b, 0); le32(b, 0); le32(b, offset);
            }
            b.append(name);
        };
        header(out, false);
        out.append(body);
        header(dir, true);
    }
    // The central directory starts where the last body ends; the end record stores this offset and
    // the directory's size.
    const quint32 dirAt = quint32(out.size());
    out.append(dir);
    // End-of-central-directory record: zero disk numbers, the entry count twice (this disk and
    // total), directory size and offset, and an empty comment.
    le32(out, 0x06054b50);
    le16(out, 0); le16(out, 0);
    le16(out, quint32(entries.size())); le16(out, quint32(entries.size()));
    le32(out, quint32(dir.size())); le32(out, dirAt);
    le16(out, 0);
    return out;
}

// A minimal .xlsx around one worksheet part and optional shared strings and styles.
QList<Entry> xlsxParts(const QByteArray& sheet, const QByteArray& strings = {}, const QByteArray& styles = {},
                       const QByteArray& workbookPr = {})
{
    // The workbook relationships always point at the sheet. Shared strings and styles are linked
    // only when given, with styles under an absolute target, so the reader has to resolve both
    // relative and absolute targets.
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!strings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"/xl/styles.xml\"/>";
    rels += "</Relationships>";
    // The order matters to hostile_data: index 4 is the worksheet part, which locked[4] and lie[4]
    // change. The sheet and shared strings are deflated; every other part is stored.
    QList<Entry> e{
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                            " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + workbookPr
                                + "<x:sheets><x:sheet name=\"手工\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheet, true},
    };
    if (!strings.isEmpty())
        e.append(Entry{"xl/sharedStrings.xml", strings, true});
    if (!styles.isEmpty())
        e.append(Entry{"xl/styles.xml", styles});
    return e;
}

// The tail follows sheetData inside the worksheet, for example a mergeCells element.
QByteArray sheetXml(const QByteArray& rows, const QByteArray& tail = {})
{
    return "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>" + rows
        + "</x:sheetData>" + tail + "</x:worksheet>";
}

// Looks up a cell by row and column by a linear scan. A missing cell and an empty one both come
// back as an empty string.
QString at(const xls::Worksheet& ws, int row, int col)
{
    for (const xls::Cell& c : ws.cells)
        if (c.row == row && c.col == col)
            return c.text;
    return {};
}

} // namespace

class TestZipWorkbook : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each stays empty when soffice is not found, and the LibreOffice-dependent checks test this
    // to skip.
    QString m_xls, m_xlsx, m_ods;

    // Points LibreOffice at a user profile inside the temporary directory rather than the user's
    // own, then converts the flat document into m_dir under the same base name.
    bool convert(const QString& soffice, const QString& fods, const QString& to, QString& log)
    {
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), to, QStringLiteral("--outdir"),
                           m_dir.path(), fods});
        // Waits up to 300000 ms, that is five minutes. Only finishing is reported, not the exit
        // code, so initTestCase also checks that each output file exists.
        const bool ok = lo.waitForFinished(300000);
        // Merged channels put errors and normal output into one log, shown if an expected file is
        // missing.
        log += QString::fromUtf8(lo.readAll());
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without soffice the function returns before any conversion, leaving m_xls, m_xlsx and
        // m_ods empty.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return;  // the LibreOffice cases skip
        const QString fods = testsupport::writeFile(m_dir, QStringLiteral("book.fods"), workbook());
        QVERIFY(!fods.isEmpty());
        // One run per format: LibreOffice converts to one format at a time.
        QString log;
        QVERIFY(convert(soffice, fods, QStringLiteral("xls:MS Excel 97"), log));
        QVERIFY(convert(soffice, fods, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), log));
        QVERIFY(convert(soffice, fods, QStringLiteral("ods"), log));
        m_xls = m_dir.filePath(QStringLiteral("book.xls"));
        m_xlsx = m_dir.filePath(QStringLiteral("book.xlsx"));
        m_ods = m_dir.filePath(QStringLiteral("book.ods"));
        for (const QString& f : {m_xls, m_xlsx, m_ods})
            QVERIFY2(QFile::exists(f), qPrintable(log));
    }

    void libreOffice_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("ods") << "ods";
    }
    // Every cell of both worksheets as the .xls of the same book gives it, and a few by name.
    void libreOffice()
    {
        QFETCH(QString, format);
        if (m_xls.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        // The data tag chooses which converted archive is compared against the .xls reference.
        const QString path = format == QLatin1String("xlsx") ? m_xlsx : m_ods;
        QStringList names;
        QString error;
        // Names are read from the bytes; the path is passed only for use in messages.
        QVERIFY2(xls::worksheetNames(testsupport::readFile(path), names, error, path), qPrintable(error));
        QCOMPARE(names, QStringList({QStringLiteral("明细"), QStringLiteral("Sheet2")}));
        for (int i = 0; i < 2; ++i) {
            xls::Worksheet want, got;
            // The .xls of the same book, read by the other reader, is the reference that each
            // sheet is compared against cell by cell.
            QVERIFY2(xls::readWorksheet(m_xls, i, want, error), qPrintable(error));
            QVERIFY2(xls::readWorksheet(path, i, got, error), qPrintable(error));
            QCOMPARE(got.name, want.name);
            QCOMPARE(got.rowCount, want.rowCount);
            QCOMPARE(got.colCount, want.colCount);
            // The .xls reader keeps what LibreOffice leaves under a merge (hidden there); these
            // readers show a merge by its first cell.
            std::erase_if(want.cells, [&](const xls::Cell& c) { return i == 0 && c.row == 4 && c.col == 3; });
            QCOMPARE(got.cells.size(), want.cells.size());
            // The comparison is one-way from the reference, but the equal sizes checked above rule
            // out extra cells in the archive's result.
            for (const xls::Cell& c : want.cells)
                QVERIFY2(at(got, c.row, c.col) == c.text,
                         qPrintable(QStringLiteral("(%1,%2) %3 / %4").arg(c.row).arg(c.col).arg(at(got, c.row, c.col), c.text)));
        }
        xls::Worksheet ws;
        QVERIFY(xls::readWorksheet(path, 0, ws, error));
        QCOMPARE(at(ws, 1, 3), QStringLiteral("7"));              // a formula's cached number
        QCOMPARE(at(ws, 1, 4), QStringLiteral("钢柱GZ-1合计"));   // ... text
        QCOMPARE(at(ws, 2, 4), QStringLiteral("TRUE"));           // ... boolean
        QCOMPARE(at(ws, 3, 1), QStringLiteral("1,234.57"));
        QCOMPARE(at(ws, 3, 2), QStringLiteral("25.6%"));
        QCOMPARE(at(ws, 3, 4), QStringLiteral("#DIV/0!"));
        QCOMPARE(at(ws, 4, 0), QStringLiteral("2024/3/5"));
        QCOMPARE(at(ws, 4, 1), QStringLiteral("1"));  // LibreOffice takes a boolean without its style for 1
        QCOMPARE(at(ws, 4, 2), QStringLiteral("合并"));
        QCOMPARE(at(ws, 4, 3), QString());                        // under the merge
        QCOMPARE(at(ws, 4, 4), QStringLiteral("-10"));
        // Index 2 is past the two sheets. The message names the sheet one-based, as number 3.
        QVERIFY(!xls::readWorksheet(path, 2, ws, error));
        QVERIFY(error.contains(QStringLiteral("没有第 3 个工作表")));
    }

    // What our own writer makes comes back as it was written (digits of a number column kept).
    void ourWriter()
    {
        // Texts are set as (column, row), and the checks below read them with at(ws, row, column):
        // setText(0, 1, "-10") comes back at at(ws, 1, 0).
        grid::DataGrid g;
        g.reset(4, 3);
        g.setText(0, 0, QStringLiteral("规格"));
        g.setText(1, 0, QStringLiteral("单重"));
        g.setText(0, 1, QStringLiteral("-10"));
        g.setText(1, 1, QStringLiteral("78.500"));
        g.setText(2, 1, QStringLiteral("钢板"));
        g.setText(0, 2, QStringLiteral("H200×100"));
        g.setText(1, 2, QStringLiteral("12"));
        g.setText(2, 2, QStringLiteral("合并"));
        // The merged range is anchored at the cell holding 合并. Its text reads back at that anchor
        // at (2,2).
        g.mergeCells({2, 2, 3, 2});
        const QString path = m_dir.filePath(QStringLiteral("ours.xlsx"));
        QString error;
        // Column 0 is written as text and column 1 as numbers. "78.500" must still read back with
        // its trailing zeros, as checked below.
        QVERIFY2(xls::writeXlsx(g, QStringLiteral("工程量明细表"), path, error,
                                {xls::ColumnKind::Text, xls::ColumnKind::Number}), qPrintable(error));
        xls::Worksheet ws;
        QVERIFY2(xls::readWorksheet(path, 0, ws, error), qPrintable(error));
        QCOMPARE(ws.name, QStringLiteral("工程量明细表"));
        QCOMPARE(ws.rowCount, 3);
        QCOMPARE(ws.colCount, 3);
        QCOMPARE(at(ws, 2, 2), QStringLiteral("合并"));
        QCOMPARE(at(ws, 1, 0), QStringLiteral("-10"));
        QCOMPARE(at(ws, 1, 1), QStringLiteral("78.500"));
        QCOMPARE(at(ws, 1, 2), QStringLiteral("钢板"));
        QCOMPARE(at(ws, 2, 0), QStringLiteral("H200×100"));
        QCOMPARE(at(ws, 2, 1), QStringLiteral("12"));
    }

    // Parts other producers write: prefixed names, inline strings, cells without addresses,
    // formula texts and errors, 1904 dates, phonetic guides, text under a merge.
    void handMade()
    {
        // Row 1's cells have no addresses, so they fall in A1 to D1 by order. Row 2 is absent, so
        // row index 1 stays empty. The last row has no r attribute and follows row 3 as row index
        // 3. C3 and D3 have formulas, but their cached values are what read back.
        const QByteArray rows =
            "<x:row r=\"1\"><x:c t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> 钢柱 </x:t></x:is></x:c>"
            "<x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"b\"><x:v>0</x:v></x:c><x:c t=\"e\"><x:v>#N/A</x:v></x:c></x:row>"
            "<x:row r=\"3\"><x:c r=\"B3\" s=\"1\"><x:v>0</x:v></x:c><x:c r=\"C3\" s=\"2\"><x:f>A1</x:f><x:v>0.5</x:v></x:c>"
            "<x:c r=\"D3\" t=\"str\"><x:f>A1</x:f><x:v>算出</x:v></x:c><x:c r=\"E3\" s=\"3\"><x:v>2.5</x:v></x:c></x:row>"
            "<x:row><x:c r=\"A4\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"B4\" t=\"s\"><x:v>1</x:v></x:c></x:row>";
        // String 0 is split into runs that are joined as H型钢, and its phonetic guide is left out.
        // String 1 fills A4.
        const QByteArray strings = "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                   "<x:si><x:r><x:t>H</x:t></x:r><x:r><x:t>型钢</x:t></x:r><x:rPh><x:t>カタ</x:t></x:rPh></x:si>"
                                   "<x:si><x:t>首格</x:t></x:si></x:sst>";
        // cellXfs index 1 uses built-in format 14 (a date), index 2 uses 9 (a whole percent), and
        // index 3 uses the custom 0.000. So 0 becomes 1904/1/1 under the 1904 system, 0.5 becomes
        // 50%, and 2.5 becomes 2.500.
        const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                  "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"0.000\"/></numFmts>"
                                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"9\"/><xf numFmtId=\"170\"/></cellXfs></styleSheet>";
        // The merge A4:B5 hides B4's text. rowCount is still 4, the last row holding data, though
        // the merge reaches row 5.
        const QByteArray book = zipOf(xlsxParts(sheetXml(rows, "<x:mergeCells><x:mergeCell ref=\"A4:B5\"/></x:mergeCells>"),
                                                strings, styles, "<x:workbookPr date1904=\"1\"/>"));
        xls::Worksheet ws;
        QString error;
        QVERIFY2(xls::readWorksheet(book, 0, ws, error, QStringLiteral("手工.xlsx")), qPrintable(error));
        QCOMPARE(ws.name, QStringLiteral("手工"));
        QCOMPARE(at(ws, 0, 0), QStringLiteral(" 钢柱 "));
        QCOMPARE(at(ws, 0, 1), QStringLiteral("H型钢"));
        QCOMPARE(at(ws, 0, 2), QStringLiteral("FALSE"));
        QCOMPARE(at(ws, 0, 3), QStringLiteral("#N/A"));
        QCOMPARE(at(ws, 2, 1), QStringLiteral("1904/1/1"));
        QCOMPARE(at(ws, 2, 2), QStringLiteral("50%"));
        QCOMPARE(at(ws, 2, 3), QStringLiteral("算出"));
        QCOMPARE(at(ws, 2, 4), QStringLiteral("2.500"));
        QCOMPARE(at(ws, 3, 0), QStringLiteral("首格"));
        QCOMPARE(at(ws, 3, 1), QString());
        QCOMPARE(ws.rowCount, 4);
        QCOMPARE(ws.colCount, 5);
    }

    void hostile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A well-formed one-cell archive that the truncated row cuts in half.
        const QByteArray fine = zipOf(xlsxParts(sheetXml("<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>")));
        const QString damaged = QStringLiteral("工作簿“%1”已损坏或不完整，无法读取（%2）");
        // Half the bytes lose the end record and central directory, hence the "directory not
        // found" message.
        QTest::newRow("truncated") << fine.left(fine.size() / 2) << "截断.xlsx"
                                   << damaged.arg("截断.xlsx", "找不到压缩包的目录，文件可能被截断");
        QTest::newRow("not a zip") << QByteArray("名称,数量\n钢柱,1\n") << "表.xlsx"
                                   << "文件“表.xlsx”不是 Excel 工作簿（*.xlsx）或 OpenDocument 电子表格（*.ods），无法读取";
        // A valid zip with none of the workbook parts, refused as not a spreadsheet even under an
        // .ods name.
        QTest::newRow("zip of something else") << zipOf({{"readme.txt", "hello"}}) << "包.ods"
                                               << "文件“包.ods”不是 Excel 工作簿（*.xlsx）或 OpenDocument 电子表格（*.ods），无法读取";
        QList<Entry> path = xlsxParts(sheetXml({}));
        path.append(Entry{"../../escape.xml", "<x/>"});
        QTest::newRow("entry with a path out") << zipOf(path) << "路径.xlsx"
                                               << damaged.arg("路径.xlsx", "压缩包内有指向工作簿以外位置的条目“../../escape.xml”");
        QList<Entry> absolute = xlsxParts(sheetXml({}));
        absolute.append(Entry{"/etc/passwd", "x"});
        QTest::newRow("absolute entry") << zipOf(absolute) << "绝对.xlsx"
                                        << damaged.arg("绝对.xlsx", "压缩包内有指向工作簿以外位置的条目“/etc/passwd”");
        QList<Entry> locked = xlsxParts(sheetXml({}));
        // Sets the encryption bit on the worksheet part (index 4); the data itself stays plain.
        locked[4].flags = 1;
        QTest::newRow("encrypted entry") << zipOf(locked) << "加密.xlsx" << "工作簿“加密.xlsx”设有密码保护（已加密），无法读取";
        // One part of 40 MB of blanks: its declared sizes give it away before inflating.
        QTest::newRow("bomb by its sizes")
            << zipOf(xlsxParts(sheetXml(QByteArray(40 << 20, ' ')))) << "炸弹.xlsx"
            << damaged.arg("炸弹.xlsx", "压缩包内“xl/worksheets/sheet1.xml”的压缩比异常，疑为恶意文件");
        // Two parts each small enough to pass alone: the bytes counted while inflating stop it.
        QTest::newRow("bomb by the count")
            << zipOf(xlsxParts(sheetXml(QByteArray(24 << 20, ' ')), "<sst>" + QByteArray(24 << 20, ' ') + "</sst>")) << "合计.xlsx"
            << damaged.arg("合计.xlsx", "压缩包内“xl/worksheets/sheet1.xml”解压后的数据量与文件大小不成比例，疑为恶意文件");
        // Both headers of the sheet say 3 bytes: the data disagrees.
        QList<Entry> lie = xlsxParts(sheetXml("<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>"));
        // Both headers of the sheet declare 3 inflated bytes, while the CRC and body are of the
        // full data.
        lie[4].declared = 3;
        const QByteArray lying = zipOf(lie);
        QTest::newRow("sizes that lie") << lying << "谎报.xlsx"
                                        << damaged.arg("谎报.xlsx", "压缩包内“xl/worksheets/sheet1.xml”的数据不完整或校验不符");
        // A worksheet whose elements are never closed, stored through the normal parts so that
        // only the XML parse fails.
        QTest::newRow("damaged XML") << zipOf(xlsxParts("<x:worksheet><x:sheetData>")) << "坏.xlsx"
                                     << damaged.arg("坏.xlsx", "“xl/worksheets/sheet1.xml”第 25 字节处的内容有误：Start-end tags mismatch");
        const QByteArray repeated = "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\"><office:body>"
                                    "<office:spreadsheet><table:table table:name=\"A\"><table:table-row table:number-rows-repeated=\"1048576\">"
                                    "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>钢</text:p>"
                                    "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
        // 1048576 repeated rows of 16384 repeated cells come to 17179869184 cells, far over the
        // 20000000 limit named in the message.
        QTest::newRow("repeated cells")
            << zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", repeated}}) << "重复.ods"
            << damaged.arg("重复.ods", "工作表“A”的单元格超过 20000000 个");
        // The empty bytes are a marker; hostile replaces them with an oversized buffer.
        QTest::newRow("too big") << QByteArray() << "大.xlsx" << "工作簿“大.xlsx”大于 200 MB，无法读取";
    }
    void hostile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, message);
        if (bytes.isEmpty()) {
            // The buffer is built only when this row runs: a local-header signature followed by
            // zeros, one byte over kMaxWorkbookBytes.
            bytes = QByteArray("PK\x03\x04", 4);
            bytes.resize(workbookzip::kMaxWorkbookBytes + 1);
        }
        xls::Worksheet ws;
        // A preset name shows that a refused read leaves the worksheet as it was.
        ws.name = QStringLiteral("不变");
        QString error;
        QVERIFY(!xls::readWorksheet(bytes, 0, ws, error, name));
        QCOMPARE(error, message);
        QCOMPARE(ws.name, QStringLiteral("不变"));
        // The names alone need no worksheet part: the refusals found in one come with it only.
        const QByteArray tag(QTest::currentDataTag());
        // These four rows are refused only when the worksheet or shared strings are read, so
        // reading the names alone must give the same message only for the other rows.
        if (tag != "bomb by the count" && tag != "sizes that lie" && tag != "damaged XML" && tag != "repeated cells") {
            QStringList names;
            QVERIFY(!xls::worksheetNames(bytes, names, error, name));
            QCOMPARE(error, message);
        }
    }

    // varnek-cli import and sheet take .xlsx and .ods as they take .xls; a bad archive is
    // exit 2 with the message and no output.
    void commandLine()
    {
        // The command-line runs get their own temporary home directory.
        QTemporaryDir home;
        grid::DataGrid g;
        testsupport::fillNamedCells(g, 4, 5);
        const QString book = m_dir.filePath(QStringLiteral("named.xlsx"));
        QString error;
        QVERIFY2(xls::writeXlsx(g, QStringLiteral("Sheet1"), book, error), qPrintable(error));
        const QString out = m_dir.filePath(QStringLiteral("imported.VKD"));
        // Imports rows 2-3, mapping field 2 from column B and field 17 from column D. The checks
        // expect B2 and D3 in the loaded sheet, in the member-name column of row 1 and the remark
        // column of row 2.
        testsupport::CliRun run = testsupport::cli({QStringLiteral("import"), book, QStringLiteral("--rows"), QStringLiteral("2-3"),
                                                    QStringLiteral("--map"), QStringLiteral("2=B"), QStringLiteral("--map"),
                                                    QStringLiteral("17=D"), QStringLiteral("-o"), out}, home.path());
        QVERIFY2(run.code == 0, qPrintable(run.err));
        grid::DataGrid back;
        QCOMPARE(sheetfiles::loadSheet(out, back, error), sheetfiles::LoadResult::Ok);
        QCOMPARE(back.text(scMemberName, 1), QStringLiteral("B2"));
        QCOMPARE(back.text(scRemark, 2), QStringLiteral("D3"));

        // The .ods exists only when LibreOffice converted the book in initTestCase.
        if (!m_ods.isEmpty()) {
            run = testsupport::cli({QStringLiteral("sheet"), m_ods}, home.path());
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY2(run.out.contains(QStringLiteral("钢柱GZ-1")), qPrintable(run.out));
        }

        // The output is removed so that the last check shows the failing runs wrote nothing.
        QFile::remove(out);
        // The first 300 bytes of the written .xlsx keep the leading local header but lose the
        // central directory.
        const QString bad = testsupport::writeFile(m_dir, QStringLiteral("截断.xlsx"), testsupport::readFile(book).left(300));
        run = testsupport::cli({QStringLiteral("import"), bad, QStringLiteral("--map"), QStringLiteral("2=B"), QStringLiteral("-o"), out},
                               home.path());
        // Exit code 2 with the reader's message on standard error.
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("已损坏或不完整，无法读取（找不到压缩包的目录，文件可能被截断）")), qPrintable(run.err));
        run = testsupport::cli({QStringLiteral("sheet"), bad}, home.path());
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("找不到压缩包的目录")), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestZipWorkbook)
#include "tst_zipworkbook.moc"
