// varnek-cli library and sheet --pick as scripts use them.

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using testsupport::cli;
using testsupport::CliRun;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A library file with a byte-order mark, CRLF line ends, both "type" and "Type" element names, a
// backslash and a &quot; entity in attribute values, a Heft padded with spaces, an empty Units and
// one SpecList with no Area. The tests below check that all of this is read and written back
// unchanged.
const QByteArray kLibrary =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<GcData>\r\n"
    "  <types>\r\n"
    "    <type ID=\"1\" SID=\"1\" Name=\"H型钢\" />\r\n"
    "    <Type ID=\"4\" SID=\"7\" Name=\"等边\\角钢\" />\r\n"
    "  </types>\r\n"
    "  <Spec>\r\n"
    "    <SpecList PID=\"4\" SID=\"505\" Spec=\"∟50*5 &quot;新&quot;\" Heft=\"3.77\" Units=\"Kg/m\" Area=\"0.197\" />\r\n"
    "    <SpecList PID=\"4\" SID=\"6\" Spec=\"∟63*6\" Heft=\" 5.7 \" Units=\"\" />\r\n"
    "  </Spec>\r\n"
    "  <Brand>\r\n"
    "    <BrandType SID=\"1\" Name=\"Q235B\" />\r\n"
    "  </Brand>\r\n"
    "</GcData>\r\n";

} // namespace

// Each private slot is a separate QtTest case. errors() runs once for each row that errors_data()
// adds.
class TestCliLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listAsJson();
    void addsAndExchange();
    void errors_data();
    void errors();
    void sheetPick();
    void sheetPickDamagedLibrary();
};

// Reads the library twice: once named on the command line with --json, and once through the
// default path with plain text output.
void TestCliLibrary::listAsJson()
{
    QTemporaryDir dir;
    // The file is named GcData.XML so that the second run, which names no file, finds the same
    // library.
    const CliRun r = cli({"library", writeFile(dir, "GcData.XML", kLibrary), "--json"});
    // Exit code 0 means success; every refusal in errors() expects 2.
    QCOMPARE(r.code, 0);
    // Texts exactly as read, in file order, members in the order of the file format.
    QCOMPARE(r.out, QStringLiteral(
        "{\"types\":[{\"ID\":\"1\",\"SID\":\"1\",\"Name\":\"H型钢\"},{\"ID\":\"4\",\"SID\":\"7\",\"Name\":\"等边\\\\角钢\"}],"
        "\"specs\":[{\"PID\":\"4\",\"SID\":\"505\",\"Spec\":\"∟50*5 \\\"新\\\"\",\"Heft\":\"3.77\",\"Units\":\"Kg/m\",\"Area\":\"0.197\"},"
        "{\"PID\":\"4\",\"SID\":\"6\",\"Spec\":\"∟63*6\",\"Heft\":\" 5.7 \",\"Units\":\"\",\"Area\":\"\"}],"
        "\"grades\":[{\"SID\":\"1\",\"Name\":\"Q235B\"}]}\n"));
    // The exact text match above could still pass with broken escaping, so the output must also
    // parse as a JSON object.
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).isObject());

    // The default file is the program folder's.
    const CliRun home = cli({"library"}, dir.path());
    // The second argument to cli is the folder the run uses as its program folder. GcData.XML was
    // written there.
    QCOMPARE(home.code, 0);
    // The plain listing puts PID, SID, Spec, Heft, Units and Area on one line, separated by tabs.
    // The &quot; entity comes out as a plain quote.
    QVERIFY(home.out.contains(QStringLiteral("4\t505\t∟50*5 \"新\"\t3.77\tKg/m\t0.197\n")));
}

// Adds one type, one spec and one grade in a single run, then sends the result through --export
// and --import.
void TestCliLibrary::addsAndExchange()
{
    QTemporaryDir dir;
    const QString lib = writeFile(dir, "GcData.XML", kLibrary);
    // The code " 12 " is padded, and the output shows 12, so codes are trimmed. The spec's first
    // value, 5, is the ID of the type added earlier in the same run, so adds run in argument
    // order. The final "" gives an empty Area.
    CliRun r = cli({"library", lib, "--add-type", " 12 ", "扁钢", "--add-spec", "5", "1", "-50*5", "1.963", "Kg/m", "",
                 "--add-grade", "2", "Q355B"});
    // With type IDs 1 and 4 already present, the new type is given ID 5.
    QCOMPARE(r.code, 0);
    // Every add says what went in, with the ID the library gave the new type.
    QCOMPARE(r.out, QStringLiteral("新增类型：ID 5，代号 12，名称 扁钢\n"
                                   "新增规格：类型 ID 5，代号 1，规格 -50*5，单重 1.963 Kg/m，表面积 \n"
                                   "新增牌号：代号 2，名称 Q355B\n"));
    // The expected file is the original bytes with each new element placed just before its list's
    // closing tag, using the same indent and CRLF. The BOM, the lowercase "type" and the padded
    // Heft stay untouched. New types are written as "Type".
    QByteArray expected = kLibrary;
    expected.replace("  </types>", "    <Type ID=\"5\" SID=\"12\" Name=\"扁钢\" />\r\n  </types>");
    expected.replace("  </Spec>", "    <SpecList PID=\"5\" SID=\"1\" Spec=\"-50*5\" Heft=\"1.963\" Units=\"Kg/m\" Area=\"\" />\r\n  </Spec>");
    expected.replace("  </Brand>", "    <BrandType SID=\"2\" Name=\"Q355B\" />\r\n  </Brand>");
    QCOMPARE(readFile(lib), expected);

    // Export, then import into the original library: the new type and its entries come back.
    const QString gck = dir.filePath("out.GCK");
    // Exports the library that now holds the three additions.
    QCOMPARE(cli({"library", lib, "--export", gck}).code, 0);
    QCOMPARE(readFile(gck), expected);  // already UTF-8 with the mark and declared so
    // A fresh copy of the original library receives the import. Entries already there are skipped,
    // so only the three new ones are counted.
    const QString other = writeFile(dir, "Other.XML", kLibrary);
    r = cli({"library", other, "--import", gck});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("导入完成：新增类型 1 个、规格 1 个、牌号 1 个（已有的相同条目不重复导入）。\n"));
    // After the import, the second library matches the first one byte for byte.
    QCOMPARE(readFile(other), expected);
}

// Each row holds the arguments (with @lib and @dir placeholders), the library bytes (empty means
// no library file is written) and a piece of text that stderr must contain.
void TestCliLibrary::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"library", "@dir/none.XML"} << QByteArray() << "不存在";
    QTest::newRow("malformed") << QStringList{"library", "@lib", "--json"} << QByteArray("<r>\n<types>\n</r>") << "第 3 行";
    // The parse error stops the add before anything is written; errors() checks that the file is
    // unchanged.
    QTest::newRow("add to a malformed file") << QStringList{"library", "@lib", "--add-type", "1", "x"}
                                             << QByteArray("<r><types></r>") << "第 1 行";
    // The file parses, but it has no types list to add to.
    QTest::newRow("no type list") << QStringList{"library", "@lib", "--add-type", "1", "x"}
                                  << QByteArray("<r><Brand/></r>") << "没有类型表";
    // The type add succeeds only in memory. The later grade add fails, so the whole run is refused
    // and the file keeps its original bytes: adds are all or nothing.
    QTest::newRow("no grade list after an add") << QStringList{"library", "@lib", "--add-type", "1", "x", "--add-grade", "1", "y"}
                                                << QByteArray("<r><types/></r>") << "没有牌号表";
    // No type has ID 9, so the spec has no parent type.
    QTest::newRow("spec of unknown type") << QStringList{"library", "@lib", "--add-spec", "9", "1", "x", "1", "Kg/m", "1"}
                                          << kLibrary << "9";
    // Codes must be made of digits only, and the message repeats the rejected text.
    QTest::newRow("code not digits") << QStringList{"library", "@lib", "--add-grade", "1a", "Q235B"} << kLibrary << "1a";
    // A name of only spaces counts as missing.
    QTest::newRow("blank name") << QStringList{"library", "@lib", "--add-type", "3", "  "} << kLibrary << "参数输入不全";
    // A comma is not accepted as the decimal separator.
    QTest::newRow("weight not a number") << QStringList{"library", "@lib", "--add-spec", "4", "1", "x", "1,5", "Kg/m", "1"}
                                         << kLibrary << "单重";
    QTest::newRow("weight only points") << QStringList{"library", "@lib", "--add-spec", "4", "1", "x", "....", "Kg/m", "1"}
                                        << kLibrary << "单重";
    QTest::newRow("area with two points") << QStringList{"library", "@lib", "--add-spec", "4", "1", "x", "1", "Kg/m", "1.2.3"}
                                          << kLibrary << "表面积";
    QTest::newRow("folder as library") << QStringList{"library", "@dir"} << QByteArray() << "这是一个文件夹";
    // An absolute device path is used, not a placeholder.
    QTest::newRow("device as library") << QStringList{"library", "/dev/zero"} << QByteArray() << "这是一个设备";
    QTest::newRow("pipe as library") << QStringList{"library", "@dir/pipe.XML"} << QByteArray() << "这是一个管道";
    // huge.XML is created at 11 MB in errors(), so the size check fails without reading any
    // content.
    QTest::newRow("library over the size limit") << QStringList{"library", "@dir/huge.XML"} << QByteArray()
                                                 << "文件大小 11 MB，超过了 10 MB 的上限";
    // The exchange file passes through the same file-kind checks as the library.
    QTest::newRow("pipe as exchange file") << QStringList{"library", "@lib", "--import", "@dir/pipe.XML"} << kLibrary
                                           << "这是一个管道";
    // Saving indents each level: thousands of nested elements would make the library grow as
    // the square of their depth. The file is refused, naming the line.
    QTest::newRow("deeply nested exchange file") << QStringList{"library", "@lib", "--import", "@dir/deep.GCK"} << kLibrary
                                                 << "第 65 行";
    // --add-spec takes six values and only three are given. The message names the option.
    QTest::newRow("too few arguments") << QStringList{"library", "@lib", "--add-spec", "4", "1", "x"} << kLibrary << "--add-spec";
    QTest::newRow("unknown option") << QStringList{"library", "@lib", "--frob"} << kLibrary << "--frob";
    // bad.GCK holds only "<r>", which is never closed. The message names the exchange file.
    QTest::newRow("bad exchange file") << QStringList{"library", "@lib", "--import", "@dir/bad.GCK"} << kLibrary << "bad.GCK";
    // A second entry with a code or name already there would make one of them unreachable.
    QTest::newRow("type code taken") << QStringList{"library", "@lib", "--add-type", "7", "扁钢"} << kLibrary
                                     << "钢材库中已有代号为“7”的类型（等边\\角钢），未添加";
    QTest::newRow("type name taken") << QStringList{"library", "@lib", "--add-type", "9", "H型钢"} << kLibrary
                                     << "钢材库中已有名称为“H型钢”的类型（代号 1）";
    // The first add in a run counts when the second one is checked, so a run cannot add the same
    // name twice.
    QTest::newRow("type added twice in one run") << QStringList{"library", "@lib", "--add-type", "9", "扁钢", "--add-type", "10", "扁钢"}
                                                 << kLibrary << "名称为“扁钢”的类型（代号 9）";
    // Spec codes and spec texts only need to be unique within their own type.
    QTest::newRow("spec code taken in its type") << QStringList{"library", "@lib", "--add-spec", "4", "6", "∟70*6", "6.4", "Kg/m", "0.275"}
                                                 << kLibrary << "类型 ID 4 中已有代号为“6”的规格（∟63*6）";
    QTest::newRow("spec text taken in its type") << QStringList{"library", "@lib", "--add-spec", "4", "7", "∟63*6", "5.7", "Kg/m", ""}
                                                 << kLibrary << "类型 ID 4 中已有规格“∟63*6”（代号 6）";
    QTest::newRow("grade code taken") << QStringList{"library", "@lib", "--add-grade", "1", "Q355B"} << kLibrary
                                      << "已有代号为“1”的牌号（Q235B）";
    // " Q235B " is trimmed before the check, so it matches the existing Q235B.
    QTest::newRow("grade name taken") << QStringList{"library", "@lib", "--add-grade", "2", " Q235B "} << kLibrary
                                      << "已有牌号“Q235B”（代号 1）";
    // An unknown code would leave the row without a unit weight and out of the summary.
    QTest::newRow("pick unknown type") << QStringList{"sheet", "@dir/in.csv", "--pick", "1,1=99"} << kLibrary
                                       << "--pick 第 1 行：钢材库中没有代号为“99”的类型";
    // Code 7 resolves to the type with ID 4. Spec codes are then looked up only under that type.
    QTest::newRow("pick unknown spec") << QStringList{"sheet", "@dir/in.csv", "--pick", "1,1=7", "--pick", "1,2=5050"}
                                       << kLibrary << "--pick 第 1 行：钢材库中类型“等边\\角钢”（ID 4）下没有代号为“5050”的规格";
    // A spec pick needs an earlier type pick on the same row.
    QTest::newRow("pick spec before type") << QStringList{"sheet", "@dir/in.csv", "--pick", "1,2=505"} << kLibrary
                                           << "--pick 第 1 行还没有类型";
    // Grades are picked by code, so the grade name Q235B is not found.
    QTest::newRow("pick unknown grade") << QStringList{"sheet", "@dir/in.csv", "--pick", "1,3=Q235B"} << kLibrary
                                        << "--pick 第 1 行：钢材库中没有代号为“Q235B”的牌号";
    QTest::newRow("pick malformed") << QStringList{"sheet", "@dir/in.csv", "--pick", "1=2"} << kLibrary << "--pick“1=2”有误，应为 行,种类=代号";
    QTest::newRow("pick kind") << QStringList{"sheet", "@dir/in.csv", "--pick", "1,4=2"} << kLibrary << "--pick 的种类 4 不对";
    // in.csv, written in errors(), has two rows, so row 999 is out of range.
    QTest::newRow("pick row outside") << QStringList{"sheet", "@dir/in.csv", "--pick", "999,1=1"} << kLibrary << "--pick 的行 999 超出计算表（共 2 行）";
}

// Every row gets the same set of fixtures in a new temporary folder, even rows that use none of
// them.
void TestCliLibrary::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // When the file column is empty, lib stays empty and "@lib" is replaced by an empty string.
    const QString lib = file.isEmpty() ? QString() : writeFile(dir, "GcData.XML", file);
    writeFile(dir, "bad.GCK", "<r>");
    // mkfifo creates a named pipe. The command must refuse it instead of reading from it.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe.XML")).constData(), 0600) == 0);
    QFile huge(dir.filePath("huge.XML"));
    // Resizing a new file to 11 << 20 bytes (11 MB) fills it with zeros without writing them, so
    // it stays cheap on disk.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(11) << 20));  // sparse
    huge.close();
    // deep.GCK is well formed: a BOM, CRLF line ends and 5000 levels of nested <u> inside one Type
    // element.
    writeFile(dir, "deep.GCK", "\xEF\xBB\xBF<r>\r\n<types>\r\n<Type ID=\"1\" SID=\"1\" Name=\"x\">\r\n"
                               + QByteArray("<u>\r\n").repeated(5000) + QByteArray("</u>").repeated(5000)
                               + "</Type></types></r>");
    // One header line and one empty row, so picks on row 1 hit an ordinary row.
    writeFile(dir, "in.csv", "a\n,,,,,,\n");
    args.replaceInStrings(QStringLiteral("@lib"), lib);
    args.replaceInStrings(QStringLiteral("@dir"), dir.path());
    const CliRun r = cli(args, dir.path());
    // A refusal gives exit code 2 and prints nothing on stdout.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // The library keeps its bytes even in rows where an earlier add succeeded before the failure.
    if (!file.isEmpty())
        QCOMPARE(readFile(lib), file);  // nothing written
}

// Mixes --pick and --edit on a small sheet and reads the resulting cells from the --json output.
void TestCliLibrary::sheetPick()
{
    QTemporaryDir dir;
    writeFile(dir, "GcData.XML", kLibrary);
    // Row 0 is the header. Row 1 is a member row, marked "*" in its fourth column. Rows 2 and 3
    // are part rows.
    const QString in = writeFile(dir, "in.csv", "序号\r\n,,梁,*\r\n,,角钢,1\r\n,,角钢,2\r\n");
    // The picks run in order with the edits: the later unit weight edit wins over the pick.
    const CliRun r = cli({"sheet", in, "--edit", "2,7=2", "--edit", "2,9=3", "--pick", "2,1=7", "--pick", "2,2=505", "--pick", "2,3=1", "--pick", "3,1=7",
                       "--pick", "3,2=505", "--edit", "3,11=4", "--pick", "1,1=1", "--json"},
                      dir.path());
    QCOMPARE(r.code, 0);
    // The member row pick is skipped with a warning on stderr, and the exit code stays 0.
    QVERIFY2(r.err.contains(QStringLiteral("--pick 第 1 行是构件行或汇总行")), qPrintable(r.err));
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QHash<QPair<int, int>, QString> cells;
    // Each entry of "cells" is an object with row, col and text. Cells not listed read as empty
    // strings.
    for (const QJsonValue& v : root.value("cells").toArray())
        cells.insert({v["row"].toInt(), v["col"].toInt()}, v["text"].toString());
    // The type pick writes the type name into column 4 and its ID, 4 (not its SID, 7), into column
    // 19.
    QCOMPARE(cells.value({2, 4}), QStringLiteral("等边\\角钢"));
    QCOMPARE(cells.value({2, 19}), QStringLiteral("4"));
    QCOMPARE(cells.value({2, 5}), QStringLiteral("∟50*5 \"新\""));
    QCOMPARE(cells.value({2, 6}), QStringLiteral("Q235B"));
    QCOMPARE(cells.value({2, 11}), QStringLiteral("3.77"));
    QCOMPARE(cells.value({2, 12}), QStringLiteral("Kg/m"));
    // The spec pick fills in the spec text, the unit weight, the unit and the area.
    QCOMPARE(cells.value({2, 14}), QStringLiteral("0.197"));
    QCOMPARE(cells.value({2, 13}), QStringLiteral("22.62"));   // 2 * 3 * 3.77
    QCOMPARE(cells.value({2, 15}), QStringLiteral("1.18"));   // 2 * 3 * 0.197 shown with two decimals
    // On row 3 the edit came after the pick, so it replaces the picked 3.77.
    QCOMPARE(cells.value({3, 11}), QStringLiteral("4"));
    // Column 4 of the member row holds the "梁" from the CSV, not the picked type.
    QVERIFY(cells.value({1, 4}) != QStringLiteral("H型钢"));  // the member row takes no pick
    QCOMPARE(cells.value({1, 19}), QString());
}

// A pick makes the sheet command read GcData.XML from the program folder. Here that file is never
// closed.
void TestCliLibrary::sheetPickDamagedLibrary()
{
    QTemporaryDir dir;
    writeFile(dir, "GcData.XML", "<r><types>");
    const QString in = writeFile(dir, "in.csv", "a\r\n,,,1\r\n");
    const CliRun r = cli({"sheet", in, "--pick", "1,1=1"}, dir.path());
    QCOMPARE(r.code, 2);
    // The refusal names the library file, not the sheet.
    QVERIFY2(r.err.contains(QStringLiteral("GcData.XML")), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // Without picks the library is not read at all.
    QCOMPARE(cli({"sheet", in}, dir.path()).code, 0);
}

QTEST_GUILESS_MAIN(TestCliLibrary)
#include "tst_clilibrary.moc"
