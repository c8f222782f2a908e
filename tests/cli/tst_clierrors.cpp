// varnek-cli refuses what it cannot do, says why in Chinese and exits with the code the help
// promises; nothing fails silently and nothing but its own words reaches standard error.

#include "support/TestSupport.h"

#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using testsupport::cli;
using testsupport::CliRun;
using testsupport::writeFile;

namespace {

// A member with one part computing 2 m of 7.85 kg/m, and a part whose formula fails.
const QByteArray kSheet = "序号\r\n"
                          ",,GJ-1,*,,,,,,2\r\n"
                          ",,板,1,,,,2,,1,,7.85\r\n"
                          ",,板,2,,,,1/0\r\n";

QStringList filled(QStringList args, const QTemporaryDir& dir)
{
    return args.replaceInStrings(QStringLiteral("@"), dir.path() + u'/');
}

} // namespace

class TestCliErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused_data();
    void refused();
    void editedRowFails_data();
    void editedRowFails();
    void newSheet();
    void stderrCarriesOnlyOwnMessages();
};

// Every refusal: exit 2, a message naming what is wrong, nothing on standard output and no
// file written.
void TestCliErrors::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString sheetExts = QStringLiteral("可用的扩展名是 .VKD、.VKO、.csv、.xls、.xlsx");
    QTest::newRow("no command") << QStringList{} << "用法：";
    QTest::newRow("unknown command") << QStringList{"frob"} << "varnek-cli: 未知命令“frob”";
    QTest::newRow("eval, --var without value") << QStringList{"eval", "--var"} << "--var 后面缺少 名称=数值";
    QTest::newRow("eval, unknown option") << QStringList{"eval", "--frob", "1"} << "未知选项“--frob”";
    QTest::newRow("eval, two formulas") << QStringList{"eval", "1", "2"} << "只能给出一个公式";
    QTest::newRow("new, no file") << QStringList{"new"} << "new 缺少输出文件";
    QTest::newRow("new, unknown type") << QStringList{"new", "@out.txt"} << sheetExts;
    QTest::newRow("new, rows 0") << QStringList{"new", "@out.VKD", "--rows", "0"} << "--rows 后面应为数据行数";
    QTest::newRow("new, rows not a number") << QStringList{"new", "@out.VKD", "--rows", "ten"} << "--rows 后面应为数据行数";
    QTest::newRow("new, rows missing") << QStringList{"new", "@out.VKD", "--rows"} << "--rows 后面应为数据行数";
    QTest::newRow("sheet, no input") << QStringList{"sheet"} << "sheet 缺少输入文件";
    QTest::newRow("sheet, unknown type") << QStringList{"sheet", "@in.csv", "-o", "@out.pdf"} << sheetExts;
    // The window's rule: no heading row or column, no quantity (only the recalculation writes it).
    QTest::newRow("edit title row") << QStringList{"sheet", "@in.csv", "--edit", "0,2=名称", "-o", "@out.csv"}
                                    << "--edit“0,2=名称”：第 0 行是标题行，不能修改";
    QTest::newRow("edit number column") << QStringList{"sheet", "@in.csv", "--edit", "2,0=9", "-o", "@out.csv"}
                                        << "--edit“2,0=9”：第 0 列（序号）由程序填写，不能修改";
    QTest::newRow("edit quantity") << QStringList{"sheet", "@in.csv", "--edit", "2,8=5", "-o", "@out.csv"}
                                   << "--edit“2,8=5”：第 8 列（数量）由程序填写，不能修改";
    QTest::newRow("edit malformed") << QStringList{"sheet", "@in.csv", "--edit", "2;7=1"} << "--edit“2;7=1”有误，应为 行,列=文本";
    QTest::newRow("dump, no file") << QStringList{"dump"} << "dump 需要一个文档";
    // Each command names the extensions it writes, not those of another command.
    QTest::newRow("export as a document") << QStringList{"export", "@in.csv", "-o", "@out.VKD"}
                                          << "无法保存文件“@out.VKD”：不支持的文件类型，可用的扩展名是 .csv、.xls、.xlsx";
    QTest::newRow("export without -o") << QStringList{"export", "@in.csv"} << "export 需要输入文件和 -o 输出文件（.csv、.xls、.xlsx）";
    QTest::newRow("print as a workbook") << QStringList{"print", "@in.csv", "-o", "@out.xls"} << "可用的扩展名是 .pdf";
    QTest::newRow("summary as a document") << QStringList{"summary", "@in.csv", "-o", "@out.VKD"}
                                           << "可用的扩展名是 .xls、.xlsx、.csv、.pdf";
    QTest::newRow("import as text") << QStringList{"import", "@book.xls", "--map", "2=B", "-o", "@out.txt"} << sheetExts;
    QTest::newRow("import without --map") << QStringList{"import", "@book.xls", "-o", "@out.VKD"}
                                          << "没有给出 --map：至少用一个 --map 列=字母";
    // A letter that names no column would silently leave the column out of the import.
    QTest::newRow("map to a digit") << QStringList{"import", "@book.xls", "--map", "2=1", "-o", "@out.VKD"}
                                    << "--map“2=1”：“1”不是工作簿的列字母（A-Z）";
    QTest::newRow("map to two letters") << QStringList{"import", "@book.xls", "--map", "2=ab", "-o", "@out.VKD"}
                                        << "--map“2=ab”：“ab”不是工作簿的列字母（A-Z）";
    QTest::newRow("map to nothing") << QStringList{"import", "@book.xls", "--map", "2=", "-o", "@out.VKD"}
                                    << "不是工作簿的列字母";
    QTest::newRow("map of a computed column") << QStringList{"import", "@book.xls", "--map", "8=B", "-o", "@out.VKD"}
                                              << "--map 的列 8 不能导入，可用的列是 1、2、3、4、5、6、7、9、11、12、17";
    QTest::newRow("library, unknown option") << QStringList{"library", "--frob"} << "未知选项“--frob”";
    QTest::newRow("library, too few") << QStringList{"library", "--add-grade", "1"} << "--add-grade 后面需要 2 个参数";
}

void TestCliErrors::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeFile(dir, "in.csv", kSheet);
    writeFile(dir, "book.xls", "not read: the arguments are refused first");
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    const CliRun r = cli(filled(args, dir), dir.path());
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message.replace(u'@', dir.path() + u'/')), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

// Exit 1 when a row the edits reached does not compute; the sheet is still written as the
// window would show it.
void TestCliErrors::editedRowFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("good formula") << QStringList{"--edit", "2,7=3*2.5"} << 0 << "";
    QTest::newRow("failing length") << QStringList{"--edit", "2,7=1/0"} << 1 << "第 2 行：公式错误\n";
    QTest::newRow("illegal sum") << QStringList{"--edit", "2,7=SUM()"} << 1 << "第 2 行：SUM中变量非法\n";
    QTest::newRow("failing member count") << QStringList{"--edit", "1,9=2/0"} << 1 << "第 1 行：公式错误\n";
    QTest::newRow("mended by a later edit") << QStringList{"--edit", "2,7=1/0", "--edit", "2,7=2"} << 0 << "";
    // Row 3 fails in the file; only rows the edits reach count.
    QTest::newRow("failing row not edited") << QStringList{"--refresh", "--edit", "2,17=备注"} << 0 << "";
    QTest::newRow("failing row reached") << QStringList{"--refresh", "--edit", "3,17=备注"} << 1 << "第 3 行：公式错误\n";
}

void TestCliErrors::editedRowFails()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.csv", kSheet);
    const QString out = dir.filePath("out.csv");
    const CliRun r = cli(QStringList{"sheet", in, "-o", out} + args, dir.path());
    QCOMPARE(r.err, err);
    QCOMPARE(r.code, code);
    QVERIFY(QFile::exists(out));
}

void TestCliErrors::newSheet()
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("new.VKD");
    CliRun r = cli({"new", doc}, dir.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    grid::DataGrid g;
    QString error;
    QCOMPARE(sheetfiles::loadSheet(doc, g, error), sheetfiles::LoadResult::Ok);
    // What a new window starts with: the titles and 50 empty data rows.
    grid::DataGrid fresh;
    setupNewSheet(fresh);
    QCOMPARE(g.rowCount(), fresh.rowCount());
    QCOMPARE(g.colCount(), kSheetColCount);
    QCOMPARE(sheetfiles::sheetToCsv(g, false), sheetfiles::sheetToCsv(fresh, false));

    // Any number of rows, in any sheet format; the sheet then takes edits as usual.
    const QString csv = dir.filePath("three.csv");
    QCOMPARE(cli({"new", csv, "--rows", "3"}, dir.path()).code, 0);
    r = cli({"sheet", csv, "--edit", "1,2=钢梁"}, dir.path());
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);  // title row, three rows and the final break
    QVERIFY(lines[0].startsWith(QStringLiteral("序号,定额编号,构件名称,")));
    QCOMPARE(lines[0].count(u','), kSheetColCount - 1);
    QVERIFY(lines[1].startsWith(QStringLiteral(",,钢梁,")));
}

// Printing starts a painting application; Qt's notes on the environment (here the missing
// XDG_RUNTIME_DIR of a server or container) are not the tool's to pass on.
void TestCliErrors::stderrCarriesOnlyOwnMessages()
{
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    if (env.isEmpty())
        QSKIP("env is not installed");
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.csv", kSheet);
    const QString pdf = dir.filePath("out.pdf");
    const CliRun r = testsupport::runProgram(
        env, {"-u", "XDG_RUNTIME_DIR", testsupport::binDir() + "/varnek-cli", "print", in, "-o", pdf}, dir.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY(QFile::exists(pdf));
}

QTEST_GUILESS_MAIN(TestCliErrors)
#include "tst_clierrors.moc"
