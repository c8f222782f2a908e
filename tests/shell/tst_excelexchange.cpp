// The print copy (options, Report.ini), the Excel import into a sheet, and varnek-cli's
// export and import commands.

#include "platform/GridPrinter.h"
#include "platform/XlsFile.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"
#include "shell/SheetPrint.h"
#include "summary/SteelSummary.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small take-off: a member row with two part rows, a second member with one part.
void fillTakeoff(grid::DataGrid& g)
{
    setupNewSheet(g);
    g.beginUpdate();
    g.setRowCount(7);
    const struct { int row, col; const char* text; } cells[] = {
        {1, scMemberName, "钢柱"}, {1, scPartNo, "*"}, {1, scCountFormula, "2"},
        {2, scPartNo, "1"}, {2, scLengthFormula, "3*[a*b]"}, {2, scCountFormula, "10/2"},
        {3, scPartNo, "2"}, {3, scLengthFormula, "10/2"}, {3, scCountFormula, "4*2"},
        {4, scMemberName, "钢梁"}, {4, scPartNo, " * "},
        {5, scPartNo, "3"}, {5, scLengthFormula, "1.5"},
    };
    for (const auto& c : cells)
        g.setText(c.col, c.row, QString::fromUtf8(c.text));
    g.endUpdate();
}

// Figures as the sheet shows them beside the codes and formulas that only look like numbers.
void fillFigures(grid::DataGrid& g)
{
    setupNewSheet(g);
    g.beginUpdate();
    g.setRowCount(4);
    const QStringList rows[] = {
        // 定额编号 构件名称 零件编号 类型 规格 牌号 公式 数量 个数计算式 个数值 单重 单位 总重量 表面积 总面积 变量 备注
        {"", "钢梁", "*", "", "", "", "", "", "2", "2", "157", "", "314", "", "3.6", "", ""},
        {"010", "", "1", "钢板", "-10", "Q235", "2", "2", "1", "1", "78.500", "Kg/m2", "157", "1.800", "1.8", "a", "12"},
        {"", "", "2", "钢板", "-10", "Q235", "3*", "", "1", "1", "78.500", "Kg/m2", "公式错误", "", "", "", "-5"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= scRemark; ++c)
            g.setText(c, r + 1, rows[r][c - 1]);
    g.endUpdate();
}

// The system's Python, where python3-xlrd is installed (a PATH may name another first).
QString python3()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Cell types and number formats of the first worksheet of an .xls file, as xlrd reads them:
// rows of [type, value, format] (type 1 text, 2 number); empty when xlrd is missing.
QJsonArray xlrdCells(const QString& path, QString& skip)
{
    QProcess py;
    py.start(python3(), {QStringLiteral("-c"), QStringLiteral(
        "import sys, json, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "fmt = lambda r, c: b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str\n"
        "print(json.dumps([[[s.cell_type(r, c), s.cell_value(r, c), fmt(r, c)] for c in range(s.ncols)]\n"
        "                  for r in range(s.nrows)]))\n"), path});
    if (!py.waitForFinished(60000) || py.exitCode() != 0) {
        skip = QString::fromUtf8(py.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}

// LibreOffice's CSV of a workbook, cells as shown and every text cell quoted: a figure that
// is a number cell comes unquoted, a text in quotes.
QList<QStringList> readLoCsv(const QString& path)
{
    QFile f(path);
    QList<QStringList> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
        out.append(line.split(u','));  // the fixture's texts hold no commas
    return out;
}

class FixedMeasurer : public gridprint::TextMeasurer {
public:
    int textHeight(const QString&, const grid::GridFont&, int, bool) const override { return 12; }
};

} // namespace

using testsupport::cli;
using testsupport::CliRun;
using testsupport::writeFile;

class TestExcelExchange : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_book;  // columns A-N, rows 1-6: "A1".."N6"

private Q_SLOTS:
    void initTestCase()
    {
        grid::DataGrid g;
        testsupport::fillNamedCells(g, 14, 6);
        m_book = m_dir.filePath(QStringLiteral("book.xls"));
        QString error;
        QVERIFY2(xls::writeXls(g, QStringLiteral("Sheet1"), m_book, error), qPrintable(error));
    }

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
        const QString replacement = ch == QLatin1String("*") ? QStringLiteral("×") : QStringLiteral("÷");
        QCOMPARE(ReplaceOutsideBrackets(text, ch[0], replacement), expected);
    }

    void reportSettings()
    {
        // A missing file: all defaults.
        const TReportSettings defaults = LoadReportSettings(m_dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(defaults.Up, 10);
        QCOMPARE(defaults.HeadRowHeight, 21);
        QVERIFY(defaults.BordersLine && defaults.ExtendPrint && !defaults.Portrait);
        const QString ini = m_dir.filePath(QStringLiteral("Report.ini"));
        QVERIFY(writeFile(ini, QStringLiteral("[PageInfo]\r\nUp=25\r\nDown=10.5\r\nOrientation=1\r\nBordersLine=0\r\n"
                                              "CenterHorzAlign=2\r\n[ReportFormat]\r\nContentFont=黑体\r\nContentSize=12\r\n"
                                              "HeadSize=abc\r\nContentHeight=30\r\n").toLocal8Bit()));
        TReportSettings s = LoadReportSettings(ini);
        QCOMPARE(s.Up, 25);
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
        QFile::remove(ini);
    }

    // Hand-edited values beyond what a page can show are brought within it.
    void reportSettingsClamped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("Up");
        QTest::addColumn<int>("LineTwips");
        QTest::addColumn<int>("ContentSize");
        QTest::addColumn<int>("ContentHeight");
        QTest::newRow("largest line width") << QByteArray("[PageInfo]\r\nLineTwips=2147483647\r\n") << 10 << 300 << 10 << 20;
        QTest::newRow("no line width kept") << QByteArray("[PageInfo]\r\nLineTwips=-5\r\n") << 10 << -5 << 10 << 20;
        QTest::newRow("margins") << QByteArray("[PageInfo]\r\nUp=2147483647\r\n") << 200 << 4 << 10 << 20;
        QTest::newRow("negative margin") << QByteArray("[PageInfo]\r\nUp=-2147483648\r\n") << 0 << 4 << 10 << 20;
        QTest::newRow("font size") << QByteArray("[ReportFormat]\r\nContentSize=2147483647\r\n") << 10 << 4 << 400 << 20;
        QTest::newRow("zero font size") << QByteArray("[ReportFormat]\r\nContentSize=0\r\n") << 10 << 4 << 1 << 20;
        QTest::newRow("row height") << QByteArray("[ReportFormat]\r\nContentHeight=2147483647\r\n") << 10 << 4 << 10 << 1000;
        QTest::newRow("negative row height") << QByteArray("[ReportFormat]\r\nContentHeight=-3\r\n") << 10 << 4 << 10 << 1;
    }
    void reportSettingsClamped()
    {
        QFETCH(QByteArray, line);
        const QString ini = m_dir.filePath(QStringLiteral("Report.ini"));
        QVERIFY(writeFile(ini, line));
        const TReportSettings s = LoadReportSettings(ini);
        QFile::remove(ini);
        QTEST(s.Up, "Up");
        QTEST(s.LineTwips, "LineTwips");
        QTEST(s.ContentSize, "ContentSize");
        QTEST(s.ContentHeight, "ContentHeight");
    }

    void buildPrintGrid_data()
    {
        QTest::addColumn<bool>("rep");
        QTest::addColumn<bool>("deh");
        QTest::addColumn<QStringList>("partNos");
        QTest::addColumn<QString>("formula2");
        QTest::addColumn<QString>("count2");
        QTest::addColumn<QStringList>("rowNumbers");
        // The empty last row holds nothing and is not printed; 序号 is the sheet's row number.
        const QStringList all{"1", "2", "3", "4", "5"};
        QTest::newRow("as typed") << false << false << QStringList{"*", "1", "2", " * ", "3"} << "3*[a*b]" << "10/2" << all;
        QTest::newRow("PrintRep") << true << false << QStringList{"*", "1", "2", " * ", "3"} << "3×[a*b]" << "10÷2" << all;
        QTest::newRow("PrintDeh") << false << true << QStringList{"*", " * "} << "" << "" << QStringList{"1", "4"};
    }
    void buildPrintGrid()
    {
        QFETCH(bool, rep);
        QFETCH(bool, deh);
        QFETCH(QStringList, partNos);
        QFETCH(QString, formula2);
        QFETCH(QString, count2);
        QFETCH(QStringList, rowNumbers);
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const QByteArray before = sheetfiles::sheetToCsv(sheet, false);
        TAppOptions options;
        options.PrintRep = rep;
        options.PrintDeh = deh;
        grid::DataGrid print;
        TPrintJob job;
        QString error;
        QVERIFY2(BuildPrintGrid(sheet, print, options, QStringLiteral("/p/hall.VKD"), m_dir.filePath("none.ini"), job, error),
                 qPrintable(error));
        QCOMPARE(sheetfiles::sheetToCsv(sheet, false), before);  // the sheet is untouched
        QCOMPARE(print.rowCount(), partNos.size() + 1);
        for (int r = 1; r < print.rowCount(); ++r) {
            QCOMPARE(print.text(scPartNo, r), partNos[r - 1]);
            QCOMPARE(print.text(scNo, r), rowNumbers[r - 1]);
        }
        QCOMPARE(print.colCount(), kSheetColCount);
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

    // Numbers go to the workbook as numbers shown with the sheet's digits, codes and formulas
    // as texts: in the sheet's export and the summary's, in .xls and .xlsx, as our reader,
    // xlrd and LibreOffice read them.
    void figuresAreNumbers()
    {
        grid::DataGrid sheet;
        fillFigures(sheet);
        grid::DataGrid sum;
        QCOMPARE(steelsummary::aggregate(sheet, sum), 1);
        QString error;
        QStringList books;
        for (const char* ext : {"xls", "xlsx"}) {
            const QString book = m_dir.filePath(QStringLiteral("figures.") + QLatin1String(ext));
            QVERIFY2(ExportSheet(sheet, TAppOptions{}, QStringLiteral("/p/hall.VKD"), m_dir.filePath("none.ini"), book, error),
                     qPrintable(error));
            const QString sumBook = m_dir.filePath(QStringLiteral("summary_") + QLatin1String(ext) + u'.' + QLatin1String(ext));
            QVERIFY2(steelsummary::exportSummary(sum, sumBook, error), qPrintable(error));
            books << book << sumBook;
        }
        grid::DataGrid print;
        TPrintJob job;
        QVERIFY(BuildPrintGrid(sheet, print, TAppOptions{}, QStringLiteral("/p/hall.VKD"), m_dir.filePath("none.ini"), job, error));

        // Our reader shows every cell as the sheet did.
        for (const auto& [book, grid] : {std::pair{books[0], &print}, std::pair{books[1], &sum}}) {
            xls::Worksheet ws;
            QVERIFY2(xls::readWorksheet(book, 0, ws, error), qPrintable(error));
            QCOMPARE(ws.rowCount, grid->rowCount());
            for (const xls::Cell& c : ws.cells)
                QCOMPARE(c.text, grid->text(c.col, c.row));
        }

        // The cells that matter, by kind: sheet row 2 and the error text of row 3.
        struct Want { int col, row; const char* shown; bool number; const char* format; };
        const Want sheetCells[] = {
            {scNo, 2, "2", true, "0"}, {scQuotaNo, 2, "010", false, ""}, {scPartNo, 2, "1", false, ""},
            {scType, 2, "钢板", false, ""}, {scSpec, 2, "-10", false, ""}, {scGrade, 2, "Q235", false, ""},
            {scLengthFormula, 2, "2", false, ""}, {scQuantity, 2, "2", true, "0"}, {scCountFormula, 2, "1", false, ""},
            {scCountValue, 2, "1", true, "0"}, {scUnitWeight, 2, "78.500", true, "0.000"},
            {scWeightUnit, 2, "Kg/m2", false, ""}, {scTotalWeight, 2, "157", true, "0"},
            {scSurfaceArea, 2, "1.800", true, "0.000"}, {scTotalArea, 2, "1.8", true, "0.0"}, {scVariable, 2, "a", false, ""},
            {scRemark, 2, "12", false, ""}, {scTotalWeight, 3, "公式错误", false, ""}, {scRemark, 3, "-5", false, ""},
            {scTotalArea, 1, "3.6", true, "0.0"},
        };
        // The summary's figures as it shows them (null: the summary's own text).
        QList<Want> sumCells;
        for (int c : {steelsummary::smNo, steelsummary::smLength, steelsummary::smWeight, steelsummary::smArea}) {
            QVERIFY2(!sum.text(c, 1).isEmpty(), qPrintable(QString::number(c)));
            sumCells.append({c, 1, nullptr, true, nullptr});
        }
        sumCells.append({steelsummary::smTypeSpec, 1, nullptr, false, ""});

        if (python3().isEmpty())
            QSKIP("python3 missing");
        QString skip;
        const QJsonArray cells = xlrdCells(books[0], skip);
        if (cells.isEmpty() && skip.contains(QLatin1String("No module named 'xlrd'")))
            QSKIP("python3-xlrd is not installed");
        QVERIFY2(!cells.isEmpty(), qPrintable(skip));
        for (const Want& w : sheetCells) {
            const QJsonArray cell = cells[w.row].toArray()[w.col].toArray();
            const QString where = QStringLiteral("%1,%2 %3").arg(w.col).arg(w.row).arg(QString::fromUtf8(w.shown));
            QVERIFY2(cell[0].toInt() == (w.number ? 2 : 1), qPrintable(where));
            if (w.number) {
                QCOMPARE(cell[1].toDouble(), QString::fromUtf8(w.shown).toDouble());
                QCOMPARE(cell[2].toString(), QString::fromUtf8(w.format));
            } else {
                QCOMPARE(cell[1].toString(), QString::fromUtf8(w.shown));
            }
        }

        // LibreOffice once for the four workbooks.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        const QString outDir = m_dir.filePath(QStringLiteral("lo"));
        lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("profile")),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false"),
                                      QStringLiteral("--outdir"), outDir} + books);
        QVERIFY(lo.waitForFinished(300000));
        const QString log = QString::fromUtf8(lo.readAll());
        for (int i = 0; i < books.size(); ++i) {
            const QList<QStringList> csv = readLoCsv(outDir + u'/' + QFileInfo(books[i]).completeBaseName() + QStringLiteral(".csv"));
            QVERIFY2(!csv.isEmpty(), qPrintable(log));
            const grid::DataGrid& source = i % 2 == 0 ? print : sum;
            const QList<Want> wants = i % 2 == 0 ? QList<Want>(std::begin(sheetCells), std::end(sheetCells)) : sumCells;
            for (const Want& w : wants) {
                const QString shown = w.shown ? QString::fromUtf8(w.shown) : source.text(w.col, w.row);
                const QString field = csv[w.row].value(w.col);
                QVERIFY2(field == (w.number ? shown : u'"' + shown + u'"'),
                         qPrintable(books[i] + QStringLiteral(": ") + field + QStringLiteral(" for ") + shown));
            }
        }
    }

    // A 9 KB document that declares the largest readable sheet: the print copy, its pages and
    // the workbooks follow the rows it holds, and the workbook writers take the declared grid
    // as it is without a cell of work or memory per declared cell.
    void declaredSizeIsNotWork()
    {
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const QString small = m_dir.filePath(QStringLiteral("small.VKD"));
        QString error;
        QVERIFY2(sheetfiles::saveSheet(small, sheet, error), qPrintable(error));
        const QByteArray huge = testsupport::withDeclaredSize(testsupport::readFile(small), 1048576, 16384);
        QVERIFY(!huge.isEmpty() && huge.size() < 16384);
        const QString doc = m_dir.filePath(QStringLiteral("huge.VKD"));
        QVERIFY(writeFile(doc, huge));
        grid::DataGrid g;
        QCOMPARE(sheetfiles::loadSheet(doc, g, error), sheetfiles::LoadResult::Ok);
        QCOMPARE(g.rowCount(), 1048576);
        QCOMPARE(g.colCount(), 16384);

        grid::DataGrid print;
        TPrintJob job;
        QVERIFY2(BuildPrintGrid(g, print, TAppOptions{}, doc, m_dir.filePath("none.ini"), job, error), qPrintable(error));
        QCOMPARE(print.rowCount(), 6);
        QCOMPARE(print.colCount(), kSheetColCount);
        QCOMPARE(print.text(scNo, 5), QStringLiteral("5"));
        const gridprint::Layout pages = gridprint::paginate(print, SheetPrintSettings(print, job), FixedMeasurer());
        QCOMPARE(pages.pageCount(), 1);

        xls::Worksheet ws;
        QVERIFY2(xls::readWorksheet(xls::gridToXls(g, QStringLiteral("x")), 0, ws, error, doc), qPrintable(error));
        QCOMPARE(ws.rowCount, 6);
        const QString xlsx = m_dir.filePath(QStringLiteral("huge-direct.xlsx"));
        QVERIFY2(xls::writeXlsx(g, QStringLiteral("x"), xlsx, error), qPrintable(error));
        QVERIFY(QFileInfo(xlsx).size() < 65536);

        for (const char* ext : {"xls", "xlsx", "csv"}) {
            const QString out = m_dir.filePath(QStringLiteral("huge.") + QLatin1String(ext));
            const CliRun run = cli({QStringLiteral("export"), doc, QStringLiteral("-o"), out});
            QVERIFY2(run.code == 0, qPrintable(QString::number(run.code) + run.err));
            QVERIFY(QFileInfo(out).size() < 65536);
        }
        QVERIFY2(xls::readWorksheet(m_dir.filePath(QStringLiteral("huge.xls")), 0, ws, error), qPrintable(error));
        QCOMPARE(ws.rowCount, 6);
    }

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
        QVERIFY(!ExportSheet(sheet, options, QStringLiteral("a.VKD"), {}, out, error));
        QVERIFY(!QFile::exists(out));
    }

    // Export writes workbooks and CSV only: a document name is refused with what it takes,
    // in the window's function and on the command line alike.
    void exportRefusesDocumentNames()
    {
        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const QString out = m_dir.filePath(QStringLiteral("x.VKD"));
        QString error;
        QVERIFY(!ExportSheet(sheet, TAppOptions(), QStringLiteral("a.VKD"), {}, out, error));
        QVERIFY(!QFile::exists(out));
        const QString accepted = QStringLiteral("可用的扩展名是 .csv、.xls、.xlsx");
        QVERIFY2(error.endsWith(accepted), qPrintable(error));

        const QString doc = m_dir.filePath(QStringLiteral("refused.VKD"));
        QVERIFY2(sheetfiles::saveSheet(doc, sheet, error), qPrintable(error));
        const CliRun run = cli({QStringLiteral("export"), doc, QStringLiteral("-o"), out});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.trimmed().endsWith(accepted), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
    }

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
        QVERIFY2(LoadExcelSheet(m_book, 0, excel, error), qPrintable(error));
        QCOMPARE(loadedExcelRows(excel), 6);
        QCOMPARE(excel.text(1, 1), QStringLiteral("A1"));
        QCOMPARE(excel.text(0, 1), QString());

        grid::DataGrid sheet;
        fillTakeoff(sheet);
        const int rows = sheet.rowCount();
        TExcelMapping map;
        map[1] = QStringLiteral(" B ");
        QList<int> seen;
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
        QCOMPARE(ImportExcelRows(excel, s2, 0, 0, 30000, map, error), 6);
        QCOMPARE(s2.text(1, 6), QStringLiteral("A6"));
        QCOMPARE(s2.text(7, 6), QStringLiteral("G6"));
        QCOMPARE(s2.text(17, 1), QStringLiteral("N1"));
        // A begin row after the end row imports nothing.
        QCOMPARE(ImportExcelRows(excel, s2, 0, 5, 4, map, error), 0);
        // No mapping: the dialog's message, nothing changed.
        const QByteArray before = sheetfiles::sheetToCsv(s2, false);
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
        QCOMPARE(ws.rowCount, 3);

        // Import into that document below row 1, then recalculated.
        const QString outDoc = m_dir.filePath(QStringLiteral("imported.VKD"));
        CliRun run = cli({QStringLiteral("import"), m_book, QStringLiteral("--into"), doc, QStringLiteral("--at"), QStringLiteral("1"),
                          QStringLiteral("--rows"), QStringLiteral("2-3"), QStringLiteral("--map"), QStringLiteral("2=B"),
                          QStringLiteral("--map"), QStringLiteral("7=C"), QStringLiteral("-o"), outDoc}, home);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        grid::DataGrid back;
        QCOMPARE(sheetfiles::loadSheet(outDoc, back, error), sheetfiles::LoadResult::Ok);
        QCOMPARE(back.rowCount(), sheet.rowCount() + 2);
        QCOMPARE(back.text(scMemberName, 2), QStringLiteral("B2"));
        QCOMPARE(back.text(scLengthFormula, 3), QStringLiteral("C3"));
        QCOMPARE(back.text(scPartNo, 4), QStringLiteral("1"));

        // No mapping and bad files: exit 2 with the message, no output.
        QFile::remove(outDoc);
        run = cli({QStringLiteral("import"), m_book, QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("没有给出 --map")), qPrintable(run.err));
        run = cli({QStringLiteral("import"), doc, QStringLiteral("--map"), QStringLiteral("2=B"), QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("不是 Excel 97-2003 工作簿")), qPrintable(run.err));
        run = cli({QStringLiteral("import"), m_book, QStringLiteral("--sheet"), QStringLiteral("2"), QStringLiteral("--map"),
                   QStringLiteral("2=B"), QStringLiteral("-o"), outDoc}, home);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(QStringLiteral("没有第 2 个工作表")), qPrintable(run.err));
        QVERIFY(!QFile::exists(outDoc));
    }
};

QTEST_GUILESS_MAIN(TestExcelExchange)
#include "tst_excelexchange.moc"
