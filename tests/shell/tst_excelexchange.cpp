// The print copy (options, Report.ini), the Excel import into a sheet, and varnek-cli's
// export and import commands.

#include "platform/XlsFile.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small take-off: a member row with two part rows, a second member with one part.
void fillTakeoff(grid::DataGrid& g)
{
    // The take-off is written over a new sheet's layout, so row 0 keeps that layout's heading,
    // which buildPrintGrid compares with the print copy.
    setupNewSheet(g);
    // The row count and every text below are set between this beginUpdate and the endUpdate at the
    // end, as one batch.
    g.beginUpdate();
    // Seven rows: heading row 0, filled rows 1 to 5, and row 6 left empty, which is why the "as
    // typed" print case lists six part numbers ending in "".
    g.setRowCount(7);
    // Row 1 "*" and row 4 " * " (with blanks) are the member rows. Row 2 holds the operator pair
    // the print replacement changes ("*" in the length, "/" in the count). Row 3 swaps them to
    // show that the others stay.
    const struct { int row, col; const char* text; } cells[] = {
        {1, scMemberName, "钢柱"}, {1, scPartNo, "*"}, {1, scCountFormula, "2"},
        {2, scPartNo, "1"}, {2, scLengthFormula, "3*[a*b]"}, {2, scCountFormula, "10/2"},
        {3, scPartNo, "2"}, {3, scLengthFormula, "10/2"}, {3, scCountFormula, "4*2"},
        {4, scMemberName, "钢梁"}, {4, scPartNo, " * "},
        {5, scPartNo, "3"}, {5, scLengthFormula, "1.5"},
    };
    // setText takes column before row; fromUtf8 keeps the Chinese member names intact.
    for (const auto& c : cells)
        g.setText(c.col, c.row, QString::fromUtf8(c.text));
    g.endUpdate();
}

} // namespace

using testsupport::cli;
using testsupport::CliRun;
using testsupport::writeFile;

class TestExcelExchange : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Written once in initTestCase inside m_dir, and read by both importRows and
    // cliExportAndImport.
    QString m_book;  // columns A-N, rows 1-6: "A1".."N6"

private Q_SLOTS:
    void initTestCase()
    {
        grid::DataGrid g;
        // 14 columns by 6 rows, so column A to N and row 1 to 6 each hold their own cell name,
        // which lets the import checks tell exactly which cell landed where.
        testsupport::fillNamedCells(g, 14, 6);
        m_book = m_dir.filePath(QStringLiteral("book.xls"));
        QString error;
        QVERIFY2(xls::writeXls(g, QStringLiteral("Sheet1"), m_book, error), qPrintable(error));
    }

    // The character is replaced only outside brackets, with nesting counted: in "[x*[y*z]*w]" the
    // "*w" is still inside. An unclosed "[" protects nothing after it. Text before a stray "]" is
    // left alone. 【】 are not brackets, and the surrogate pair 𠀀 survives.
    void replaceOutsideBrackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outside only") << "3*[a*b]" << "*" << "3×[a*b]";
        QTest::newRow("nothing to replace") << "10/2" << "*" << "10/2";
        QTest::newRow("nested") << "2*[x*[y*z]*w]*4" << "*" << "2×[x*[y*z]*w]×4";
        QTest::newRow("unbalanced open") << "[a*b" << "*" << "[a×b";
        QTest::newRow("unbalanced close") << "a*b]*c" << "*" << "a*b]×c";
        QTest::newRow("divide") << "6/[x/2]/3" << "/" << "6÷[x/2]÷3";
        QTest::newRow("Chinese around") << "长*宽【注】*𠀀" << "*" << "长×宽【注】×𠀀";
    }
    void replaceOutsideBrackets()
    {
        QFETCH(QString, text);
        QFETCH(QString, ch);
        QFETCH(QString, expected);
        // Only "*" and "/" occur in the data rows; any other character would be given "÷".
        const QString replacement = ch == QLatin1String("*") ? QStringLiteral("×") : QStringLiteral("÷");
        QCOMPARE(ReplaceOutsideBrackets(text, ch[0], replacement), expected);
    }

    void reportSettings()
    {
        // A missing file: all defaults.
        const TReportSettings defaults = LoadReportSettings(m_dir.filePath(QStringLiteral("none.ini")));
        // With no file, every field has its default, e.g. Up 10 and a heading row 21 high.
        QCOMPARE(defaults.Up, 10);
        QCOMPARE(defaults.HeadRowHeight, 21);
        QVERIFY(defaults.BordersLine && defaults.ExtendPrint && !defaults.Portrait);
        const QString ini = m_dir.filePath(QStringLiteral("Report.ini"));
        // Each value probes one parse rule: Down=10.5 is not an integer, Orientation=1 means
        // portrait, CenterHorzAlign=2 is not 1, and HeadSize=abc is not a number.
        QVERIFY(writeFile(ini, QStringLiteral("[PageInfo]\r\nUp=25\r\nDown=10.5\r\nOrientation=1\r\nBordersLine=0\r\n"
                                              "CenterHorzAlign=2\r\n[ReportFormat]\r\nContentFont=黑体\r\nContentSize=12\r\n"
                                              "HeadSize=abc\r\nContentHeight=30\r\n").toLocal8Bit()));
        TReportSettings s = LoadReportSettings(ini);
        QCOMPARE(s.Up, 25);
        // 10.5 fails the integer read, so Down falls back to 6, and HeadSize "abc" likewise falls
        // back to 10.
        QCOMPARE(s.Down, 6);  // not an integer: the default
        QVERIFY(s.Portrait);
        QVERIFY(!s.BordersLine);
        QVERIFY(!s.CenterHorzAlign);  // only 1 turns it on
        QCOMPARE(s.ContentSize, 12);
        QCOMPARE(s.HeadSize, 10);
        // Read afresh: a changed file changes the next printout.
        QVERIFY(writeFile(ini, QByteArray("[PageInfo]\r\nUp=7\r\n")));
        s = LoadReportSettings(ini);
        QCOMPARE(s.Up, 7);
        QCOMPARE(s.ContentSize, 10);
        // Removed so no Report.ini stays in the shared temporary folder.
        QFile::remove(ini);
    }

    // rep sets PrintRep (replace "*" in the length formula and "/" in the count outside brackets).
    // deh sets PrintDeh (keep only the member rows). Under deh, formula2 and count2 are not
    // checked.
    void buildPrintGrid_data()
    {
        QTest::addColumn<bool>("rep");
        QTest::addColumn<bool>("deh");
        QTest::addColumn<QStringList>("partNos");
        QTest::addColumn<QString>("formula2");
        QTest::addColumn<QString>("count2");
        QTest::newRow("as typed") << false << false << QStringList{"*", "1", "2", " * ", "3", ""} << "3*[a*b]" << "10/2";
        QTest::newRow("PrintRep") << true << false << QStringList{"*", "1", "2", " * ", "3", ""} << "3×[a*b]" << "10÷2";
        QTest::newRow("PrintDeh") << false << true << QStringList{"*", " * "} << "" << "";
    }
    void buildPrintGrid()
    {
        QFETCH(bool, rep);
        QFETCH(bool, deh);
        QFETCH(QStringList, partNos);
        QFETCH(QString, formula2);
        QFETCH(QString, count2);
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        // A CSV snapshot taken before the build proves that BuildPrintGrid writes only into the
        // print grid.
        const QByteArray before = sheetfiles::sheetToCsv(sheet, false);
        TAppOptions options;
        options.PrintRep = rep;
        options.PrintDeh = deh;
        grid::DataGrid print;
        TPrintJob job;
        QString error;
        // No Report.ini at that path, so the layout defaults apply. The document name "hall" is
        // the path's base name without its folder or suffix.
        QVERIFY2(BuildPrintGrid(sheet, print, options, QStringLiteral("/p/hall.VKD"), m_dir.filePath("none.ini"), job, error),
                 qPrintable(error));
        QCOMPARE(sheetfiles::sheetToCsv(sheet, false), before);  // the sheet is untouched
        // One row per expected part number plus the heading row 0.
        QCOMPARE(print.rowCount(), partNos.size() + 1);
        for (int r = 1; r < print.rowCount(); ++r)
            QCOMPARE(print.text(scPartNo, r), partNos[r - 1]);
        // Under PrintDeh, print row 2 is the second member row, so the formula cells are not
        // compared.
        if (!deh) {
            QCOMPARE(print.text(scLengthFormula, 2), formula2);
            QCOMPARE(print.text(scCountFormula, 2), count2);
            // Only those two pairs: "/" in the length formula and "*" in the count stay.
            QCOMPARE(print.text(scLengthFormula, 3), QStringLiteral("10/2"));
            QCOMPARE(print.text(scCountFormula, 3), QStringLiteral("4*2"));
        }
        QCOMPARE(print.text(0, 0), sheet.text(0, 0));
        QCOMPARE(job.documentName, QStringLiteral("hall"));
        QCOMPARE(job.headerLeft, QStringLiteral("工程名称：hall"));
        // Report.ini's defaults: body 宋体 10, heading row 21 pixels high.
        QCOMPARE(print.font().name, QStringLiteral("宋体"));
        QCOMPARE(print.rowHeight(0), 21);
        QCOMPARE(print.defaultRowHeight(), 20);
    }

    // With every part number cleared there are no member rows, so PrintDeh leaves nothing to
    // print.
    void nothingToPrint()
    {
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        for (int r = 1; r < sheet.rowCount(); ++r)
            sheet.setText(scPartNo, r, QString());
        TAppOptions options;
        options.PrintDeh = true;
        grid::DataGrid print;
        TPrintJob job;
        QString error;
        QVERIFY(!BuildPrintGrid(sheet, print, options, QStringLiteral("a.VKD"), {}, job, error));
        QCOMPARE(error, QStringLiteral("\"Varnek钢结构算量软件\"未发现可以打印的内容!"));
        const QString out = m_dir.filePath(QStringLiteral("nothing.xls"));
        // ExportSheet refuses on the same rule and creates no file.
        QVERIFY(!ExportSheet(sheet, options, QStringLiteral("a.VKD"), {}, out, error));
        QVERIFY(!QFile::exists(out));
    }

    // With PrintColor off, every cell prints as clWindow. With it on, a cell prints its own color,
    // except in the total-weight column, which still prints clWindow.
    void printColors()
    {
        grid::DataGrid g;
        g.reset(15, 2);
        g.setCellColor(2, 1, 0x0000FF00);
        g.setCellColor(scTotalWeight, 1, 0x0000FFFF);
        TAppOptions options;
        QCOMPARE(GridPrintCellGetColor(g, 2, 1, options), grid::clWindow);
        options.PrintColor = true;
        QCOMPARE(GridPrintCellGetColor(g, 2, 1, options), grid::Color(0x0000FF00));
        QCOMPARE(GridPrintCellGetColor(g, scTotalWeight, 1, options), grid::clWindow);
    }

    // Mapping only 构件名称 to B, rows 2 to 4: three rows right below the current row.
    void importRows()
    {
        grid::DataGrid excel;
        QString error;
        // The preview grid's column 0 stays empty, and Excel column A lands in column 1.
        QVERIFY2(LoadExcelSheet(m_book, 0, excel, error), qPrintable(error));
        QCOMPARE(loadedExcelRows(excel), 6);
        QCOMPARE(excel.text(1, 1), QStringLiteral("A1"));
        QCOMPARE(excel.text(0, 1), QString());

        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const int rows = sheet.rowCount();
        TExcelMapping map;
        // Mapping index 1 is 构件名称. Blanks around the column letter are tolerated.
        map[1] = QStringLiteral(" B ");
        QList<int> seen;
        // Arguments are: current row 1, Excel rows 2 to 4 inclusive, the mapping, and a callback
        // for each imported Excel row. The rows are inserted right below the current row, and the
        // result is the number of rows inserted.
        QCOMPARE(ImportExcelRows(excel, sheet, 1, 2, 4, map, error, [&](int r) { seen << r; }), 3);
        QCOMPARE(seen, (QList<int>{2, 3, 4}));
        QCOMPARE(sheet.rowCount(), rows + 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sheet.text(scMemberName, 2 + i), QStringLiteral("B%1").arg(2 + i));
            QCOMPARE(sheet.text(scQuotaNo, 2 + i), QString());
            QCOMPARE(sheet.text(scPartNo, 2 + i), QString());
        }
        QCOMPARE(sheet.text(scPartNo, 5), QStringLiteral("1"));  // the old row 2 moved down by three

        // An end row beyond the worksheet is cut; several mappings; the 11th column (17).
        map = {};
        map[0] = QStringLiteral("A");
        map[6] = QStringLiteral("G");
        map[10] = QStringLiteral("N");
        grid::DataGrid s2;
        fillTakeoff(s2);
        // With current row 0, the span 0 to 30000 is cut to the worksheet's six rows.
        QCOMPARE(ImportExcelRows(excel, s2, 0, 0, 30000, map, error), 6);
        QCOMPARE(s2.text(1, 6), QStringLiteral("A6"));
        QCOMPARE(s2.text(7, 6), QStringLiteral("G6"));
        QCOMPARE(s2.text(17, 1), QStringLiteral("N1"));
        // A begin row after the end row imports nothing.
        QCOMPARE(ImportExcelRows(excel, s2, 0, 5, 4, map, error), 0);
        // No mapping: the dialog's message, nothing changed.
        const QByteArray before = sheetfiles::sheetToCsv(s2, false);
        // A mapping of only blanks and empty strings counts as no mapping: the result is -1 with
        // the message.
        QCOMPARE(ImportExcelRows(excel, s2, 0, 1, 6, TExcelMapping{{" ", "", "", "", "", "", "", "", "", "", ""}}, error), -1);
        QCOMPARE(error, QStringLiteral("没有对应列的标题字段符号，请重新对应列的关系？"));
        QCOMPARE(sheetfiles::sheetToCsv(s2, false), before);
        // A bad file leaves the preview grid as it was.
        QVERIFY(!LoadExcelSheet(m_dir.filePath(QStringLiteral("missing.xls")), 0, excel, error));
        QVERIFY(!LoadExcelSheet(m_book, 3, excel, error));
        QCOMPARE(excel.text(1, 1), QStringLiteral("A1"));
    }

    void cliExportAndImport()
    {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const QString doc = m_dir.filePath(QStringLiteral("hall.VKD"));
        QString error;
        QVERIFY2(sheetfiles::saveSheet(doc, sheet, error), qPrintable(error));
        // The CLI reads options from the home folder passed to it, so PrintDeh=1 here makes export
        // keep only member rows.
        QVERIFY(writeFile(home + QStringLiteral("/Config.ini"), QByteArray("[system]\r\nPrintDeh=1\r\n")));

        // Export: the print copy (only member rows with PrintDeh) in every exchange format.
        for (const char* ext : {"xls", "xlsx", "csv"}) {
            const QString out = m_dir.filePath(QStringLiteral("out.") + QLatin1String(ext));
            const CliRun run = cli({QStringLiteral("export"), doc, QStringLiteral("-o"), out}, home);
            QVERIFY2(run.code == 0, qPrintable(run.err));
            QVERIFY(QFile::exists(out));
        }
        xls::Worksheet ws;
        QVERIFY2(xls::readWorksheet(m_dir.filePath(QStringLiteral("out.xls")), 0, ws, error), qPrintable(error));
        QCOMPARE(ws.name, QStringLiteral("工程量明细表"));
        // Three rows: the heading and the two member rows.
        QCOMPARE(ws.rowCount, 3);

        // Import into that document below row 1, then recalculated.
        const QString outDoc = m_dir.filePath(QStringLiteral("imported.VKD"));
        // CLI map keys count from 1: "2=B" is mapping index 1 (构件名称) and "7=C" is index 6 (the
        // length formula column). Rows 2 to 3 go in below row 1.
        CliRun run = cli({QStringLiteral("import"), m_book, QStringLiteral("--into"), doc, QStringLiteral("--at"), QStringLiteral("1"),
                          QStringLiteral("--rows"), QStringLiteral("2-3"), QStringLiteral("--map"), QStringLiteral("2=B"),
                          QStringLiteral("--map"), QStringLiteral("7=C"), QStringLiteral("-o"), outDoc}, home);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        grid::DataGrid back;
        QCOMPARE(sheetfiles::loadSheet(outDoc, back, error), sheetfiles::LoadResult::Ok);
        // The two imported rows push the old row 2, part "1", down to row 4.
        QCOMPARE(back.rowCount(), sheet.rowCount() + 2);
        QCOMPARE(back.text(scMemberName, 2), QStringLiteral("B2"));
        QCOMPARE(back.text(scLengthFormula, 3), QStringLiteral("C3"));
        QCOMPARE(back.text(scPartNo, 4), QStringLiteral("1"));

        // No mapping and bad files: exit 2 with the message, no output.
        QFile::remove(outDoc);
        run = cli({QStringLiteral("import"), m_book, QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("没有对应列的标题字段符号，请重新对应列的关系？")), qPrintable(run.err));
        run = cli({QStringLiteral("import"), doc, QStringLiteral("--map"), QStringLiteral("2=B"), QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("不是Excel 97-2003工作簿")), qPrintable(run.err));
        run = cli({QStringLiteral("import"), m_book, QStringLiteral("--sheet"), QStringLiteral("2"), QStringLiteral("--map"),
                   QStringLiteral("2=B"), QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("没有第 2 个工作表")), qPrintable(run.err));
        QVERIFY(!QFile::exists(outDoc));
    }
};

// No widget is shown, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestExcelExchange)
#include "tst_excelexchange.moc"
