// varnek-cli as scripts use it: output, exit codes, messages.

#include "support/TestSupport.h"

#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/DocumentIO.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using testsupport::cli;
using testsupport::CliRun;
using testsupport::writeFile;

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eval_data();
    void eval();
    void sheetEditsAndJson();
    void sheetCsvRoundTrip();
    void sheetBadInput_data();
    void sheetBadInput();
    void help_data();
    void help();
    void unknownOutputExtension();
    void dumpRefusesWhatIsNoDocument();
    void sameStateAndMessageAsTheWindow_data();
    void sameStateAndMessageAsTheWindow();
    void documentCutBySizeCap();
};

// Each row gives the arguments after "eval", the expected exit code, standard output and standard
// error. Formula failures exit 1 with the message on standard error. Usage errors exit 2, and eval
// checks only that their standard error is not empty.
void TestCli::eval_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("plain") << QStringList{"1+2*3"} << 0 << "7\n" << "";
    QTest::newRow("fifteen digits") << QStringList{"1/3"} << 0 << "0.333333333333333\n" << "";
    // Names match regardless of case: h, B and xs are declared and H*B+XS gives 10*2+3 = 23.
    QTest::newRow("variables in order") << QStringList{"--var", "h=10", "--var", "B=2", "--var", "xs=3", "H*B+XS"} << 0 << "23\n" << "";
    // "--" ends the options, so "-x^2" is read as the formula, not as an option. The result -9
    // means the power binds before the sign: -(3^2).
    QTest::newRow("formula after --") << QStringList{"--var", "x=3", "--", "-x^2"} << 0 << "-9\n" << "";
    // A negative zero result prints as "0".
    QTest::newRow("negative zero") << QStringList{"--", "-0*1"} << 0 << "0\n" << "";
    QTest::newRow("parse error") << QStringList{"3--1"} << 1 << "" << "公式错误\n";
    // A malformed number gets its own message, distinct from the general formula error.
    QTest::newRow("malformed number") << QStringList{"1.+2"} << 1 << "" << "错误的号码？\n";
    QTest::newRow("evaluation error") << QStringList{"1/0"} << 1 << "" << "公式错误\n";
    QTest::newRow("unknown variable") << QStringList{"y*2"} << 1 << "" << "公式错误\n";
    // Typed as in a sheet cell: the cell's rewrites before the evaluator.
    QTest::newRow("full-width brackets") << QStringList{"（1+2）*2"} << 0 << "6\n" << "";
    QTest::newRow("full-width stop") << QStringList{"1。5"} << 0 << "1.5\n" << "";
    // The missing closing bracket is supplied: 2*(3+4) = 14.
    QTest::newRow("missing bracket") << QStringList{"2*(3+4"} << 0 << "14\n" << "";
    QTest::newRow("leading points") << QStringList{".25+.35"} << 0 << "0.6\n" << "";
    QTest::newRow("percent") << QStringList{"15%"} << 0 << "0.15\n" << "";
    // The bracketed text is dropped as a comment, leaving 3.75+2.88 = 6.63.
    QTest::newRow("comment") << QStringList{"3.75+[wall]2.88"} << 0 << "6.63\n" << "";
    QTest::newRow("pi") << QStringList{"2*Pi"} << 0 << "6.283185307178\n" << "";
    // SUM(X) adds every variable whose name starts with X: 1+2-10 = -7. sum(X1:2) adds X1 and X2:
    // 3. Together they give -4, and the function name is accepted in lower case too.
    QTest::newRow("sum by prefix") << QStringList{"--var", "X1=1", "--var", "X2=2", "--var", "X10=-10", "SUM(X)+sum(X1:2)"} << 0
                                   << "-4\n" << "";
    // Unlike plain variable names, the SUM prefix is case-sensitive: x1 matches nothing, so the
    // sum is 0.
    QTest::newRow("sum is case-sensitive") << QStringList{"--var", "X1=1", "SUM(x1)"} << 0 << "0\n" << "";
    QTest::newRow("illegal sum") << QStringList{"SUM()"} << 1 << "" << "SUM中变量非法\n";
    // --raw: the evaluator's own input, nothing rewritten.
    QTest::newRow("raw full-width") << QStringList{"--raw", "（1+2）*2"} << 1 << "" << "公式错误\n";
    QTest::newRow("raw percent") << QStringList{"--raw", "15%"} << 1 << "" << "公式错误\n";
    QTest::newRow("raw plain") << QStringList{"--raw", "--var", "x=2", "x*3"} << 0 << "6\n" << "";
    // A value that is no number, or a missing formula, is a usage error (exit 2), not a formula
    // error.
    QTest::newRow("bad var") << QStringList{"--var", "x=abc", "x"} << 2 << "" << "";
    QTest::newRow("no formula") << QStringList{"--var", "x=1"} << 2 << "" << "";
}

void TestCli::eval()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CliRun r = cli(QStringList{"eval"} + args);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, out);
    // For usage errors the exact text is not pinned, only that something reached standard error.
    if (code == 2)
        QVERIFY(!r.err.isEmpty());
    else
        QCOMPARE(r.err, err);
}

// Loads a three-row CSV, applies two edits and checks the JSON dump. The length 3*2.5 = 7.5 times
// 7.85 gives 58.875 for the part. With the member count of 2 the member row shows 117.75.
void TestCli::sheetEditsAndJson()
{
    QTemporaryDir dir;
    // Title row from the file, a member row, one part; the BOM must not end up in a cell.
    const QString in = writeFile(dir, "in.csv",
                                 "\xEF\xBB\xBF序号,定额编号\r\n"
                                 ",,GJ-1,*,,,,,,2\r\n"
                                 ",,\"板, 10mm\",1,,,,,,,,7.85\r\n");
    // Edits take the form row,col=text. This one puts a length formula in row 2, column 7 and a
    // count of 2 in row 1, column 9.
    const CliRun r = cli({"sheet", in, "--edit", "2,7=3*2.5", "--edit", "1,9=2", "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // The count formula was committed with the cursor in the second-to-last row: the sheet grew.
    QCOMPARE(root.value("rowCount").toInt(), 4);
    QCOMPARE(root.value("colCount").toInt(), 21);
    // Cells are indexed by (row, col). A cell absent from the array yields an empty object from
    // value(), so missing text reads as an empty string.
    QHash<QPair<int, int>, QJsonObject> cells;
    for (const QJsonValue& v : root.value("cells").toArray())
        cells.insert({v["row"].toInt(), v["col"].toInt()}, v.toObject());
    QCOMPARE(cells.value({0, 0})["text"].toString(), QStringLiteral("序号"));
    QCOMPARE(cells.value({0, 2})["text"].toString(), QString()); // titles come from the file
    QCOMPARE(cells.value({2, 2})["text"].toString(), QStringLiteral("板, 10mm"));
    // Column 8 holds the computed result of the column 7 formula.
    QCOMPARE(cells.value({2, 8})["text"].toString(), QStringLiteral("7.5"));
    QCOMPARE(cells.value({2, 13})["text"].toString(), QStringLiteral("58.875"));
    QCOMPARE(cells.value({2, 13})["bg"].toString(), QStringLiteral("$0000FFFF"));
    QVERIFY(!cells.value({2, 8}).contains("bg"));
    QCOMPARE(cells.value({2, 20})["text"].toString(), QStringLiteral("2"));
    // Member row: painted in the member colour across columns 1-20, also where empty.
    QCOMPARE(cells.value({1, 11})["text"].toString(), QStringLiteral("58.875"));
    QCOMPARE(cells.value({1, 13})["text"].toString(), QStringLiteral("117.75"));
    QCOMPARE(cells.value({1, 17})["bg"].toString(), QStringLiteral("$0000FF00"));
    // The member colour starts at column 1, so column 0 of the member row has no entry at all.
    QVERIFY(!cells.contains({1, 0}));
}

void TestCli::sheetCsvRoundTrip()
{
    QTemporaryDir dir;
    // The input uses bare LF line ends and a quoted field holding a doubled quote and an embedded
    // LF.
    const QString in = writeFile(dir, "in.csv", "a,b\n1,\"x\"\"y\nz\"\n");
    const QString out = dir.filePath("out.csv");
    QCOMPARE(cli({"sheet", in, "-o", out}).code, 0);
    const CliRun again = cli({"sheet", out});
    QCOMPARE(again.code, 0);
    // Records in the output end with CRLF, while the LF inside the quoted field stays, so
    // splitting on CRLF keeps that record whole.
    const QStringList lines = again.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3); // two records (one holding a line feed) and the final break
    QVERIFY(lines[0].startsWith(QStringLiteral("a,b,,")));
    QVERIFY(lines[1].startsWith(QStringLiteral("1,\"x\"\"y")));
    // Every record is padded to the sheet's 21 columns, which takes 20 separators.
    QCOMPARE(lines[0].count(u','), 20);
}

// "@in" is replaced in sheetBadInput with the path of a freshly written file, so only the named
// fault causes the refusal. Columns run from 0 to 20, so 21 and -1 are both outside.
void TestCli::sheetBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing file") << QStringList{"sheet", "/nonexistent/in.csv"};
    QTest::newRow("no file") << QStringList{"sheet"};
    QTest::newRow("edit without equals") << QStringList{"sheet", "@in", "--edit", "1,2"};
    QTest::newRow("edit not numbers") << QStringList{"sheet", "@in", "--edit", "a,b=1"};
    QTest::newRow("edit column too large") << QStringList{"sheet", "@in", "--edit", "1,21=1"};
    QTest::newRow("edit column negative") << QStringList{"sheet", "@in", "--edit", "1,-1=1"};
    QTest::newRow("edit row outside") << QStringList{"sheet", "@in", "--edit", "99,1=1"};
    QTest::newRow("unknown option") << QStringList{"sheet", "@in", "--frobnicate"};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
}

void TestCli::sheetBadInput()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // The file is written anew for each row, so the paths that use it always exist.
    const QString in = writeFile(dir, "in.csv", "a\n\n\n");
    args.replaceInStrings(QStringLiteral("@in"), in);
    const CliRun r = cli(args);
    // Each bad input exits 2, explains itself on standard error and prints nothing on standard
    // output.
    QCOMPARE(r.code, 2);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(r.out, QString());
}

void TestCli::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("eval") << QStringList{"eval", "--help"};
    // -h is accepted even after the sheet command's input file.
    QTest::newRow("sheet") << QStringList{"sheet", "in.csv", "-h"};
    QTest::newRow("dump") << QStringList{"dump", "--help"};
}

void TestCli::help()
{
    QFETCH(QStringList, args);
    const CliRun r = cli(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QString());
    // Whichever command asked for help, the text shows the usage lines of all three commands.
    for (const char* command : {"eval", "sheet", "dump"})
        QVERIFY2(r.out.contains(QStringLiteral("varnek-cli %1 ").arg(QLatin1String(command))), qPrintable(r.out));
}

// A name no format writes is refused before anything is written, naming the extensions that work.
void TestCli::unknownOutputExtension()
{
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.csv", "a,b\r\n");
    const QString out = dir.filePath("out.txt");
    const CliRun r = cli({"sheet", in, "-o", out});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(out) && r.err.contains(QStringLiteral(".VKD、.VKO、.csv")), qPrintable(r.err));
    // The refusal comes before anything is written: no file is left behind.
    QVERIFY(!QFile::exists(out));
    // The extension is matched regardless of case, so "out.CSV" is written.
    QCOMPARE(cli({"sheet", in, "-o", dir.filePath("out.CSV")}).code, 0);
}

// A CSV (or any file not starting with a BOF) gets one message and no record listing made
// up of its text.
void TestCli::dumpRefusesWhatIsNoDocument()
{
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.csv", "\xEF\xBB\xBF序号,定额编号\r\n1,2\r\n");
    const CliRun r = cli({"dump", in});
    // Exit 3 marks a file that is not a readable document, as opposed to exit 2 for a missing one.
    QCOMPARE(r.code, 3);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(in), qPrintable(r.err));
    const CliRun missing = cli({"dump", dir.filePath("missing.VKD")});
    QCOMPARE(missing.code, 2);
    QVERIFY2(missing.err.contains(QStringLiteral("文件不存在")), qPrintable(missing.err));
}

// One of each kind of file the loaders meet.
void makeFixtures(const QTemporaryDir& dir)
{
    // Builds a new sheet with a member name and a length formula and saves it as the good
    // document. Every other document fixture is derived from its bytes.
    grid::DataGrid g;
    setupNewSheet(g);
    g.setText(scMemberName, 1, QStringLiteral("钢梁"));
    g.setText(scLengthFormula, 1, QStringLiteral("2*3"));
    QString error;
    QVERIFY2(docio::saveDocument(g, dir.filePath("good.VKD"), &error), qPrintable(error));
    QFile good(dir.filePath("good.VKD"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // The same bytes under a lower-case, older extension must load just as well.
    QVERIFY(!writeFile(dir, "old.vko", bytes).isEmpty());
    // Dropping the last 7 bytes cuts the final records short.
    QVERIFY(!writeFile(dir, "damaged.VKD", bytes.left(bytes.size() - 7)).isEmpty());
    QVERIFY(!writeFile(dir, "sheet.csv", "\xEF\xBB\xBF序号,定额编号\r\n1,\"A,1\"\r\n").isEmpty());
    QVERIFY(!writeFile(dir, "notes.txt", "a,b\r\n").isEmpty());
    // Folders named like a document and like a CSV, to check that the extension alone is not
    // trusted.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.VKD")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.csv")));
    QVERIFY(!writeFile(dir, "zeros.VKD", QByteArray(4096, '\0')).isEmpty());
    // Paths that are no regular file: opening a pipe blocks, a device never ends.
    for (const char* name : {"pipe.VKD", "pipe.csv", "pipe.xls"})
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("device.VKD"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("device.xls"))));
    // Far larger than any real file of its kind; sparse, so they cost no disk.
    for (auto [name, size] : {std::pair{"huge.VKD", qint64(51) << 20}, std::pair{"huge.csv", qint64(201) << 20}}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(size));
    }
}

// varnek-cli and the windows open files through one loader: for every kind of file both end
// in the same state with the same message.
void TestCli::sameStateAndMessageAsTheWindow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");   // docio::LoadStatus
    QTest::addColumn<QString>("reason"); // a part of the message
    using S = docio::LoadStatus;
    QTest::newRow("document") << "good.VKD" << int(S::Ok) << QString();
    QTest::newRow("older document, lower case") << "old.vko" << int(S::Ok) << QString();
    QTest::newRow("damaged document") << "damaged.VKD" << int(S::Damaged) << QStringLiteral("读取记录失败. 文件无效");
    QTest::newRow("missing document") << "missing.VKD" << int(S::Failed) << QStringLiteral("文件不存在");
    QTest::newRow("unreadable document") << "folder.VKD" << int(S::Failed) << QStringLiteral("这是一个文件夹");
    QTest::newRow("csv") << "sheet.csv" << int(S::Ok) << QString();
    QTest::newRow("missing csv") << "missing.csv" << int(S::Failed) << QStringLiteral("文件不存在");
    QTest::newRow("unknown extension") << "notes.txt" << int(S::Failed) << QStringLiteral(".VKD、.VKO、.csv");
    QTest::newRow("NUL bytes") << "zeros.VKD" << int(S::Damaged) << QStringLiteral("读取记录失败. 文件无效");
    QTest::newRow("pipe as document") << "pipe.VKD" << int(S::Failed) << QStringLiteral("这是一个管道，不是文件");
    QTest::newRow("pipe as csv") << "pipe.csv" << int(S::Failed) << QStringLiteral("这是一个管道，不是文件");
    QTest::newRow("pipe as workbook") << "pipe.xls" << int(S::Failed) << QStringLiteral("这是一个管道，不是文件");
    QTest::newRow("device as document") << "device.VKD" << int(S::Failed) << QStringLiteral("这是一个设备，不是文件");
    QTest::newRow("device as workbook") << "device.xls" << int(S::Failed) << QStringLiteral("这是一个设备，不是文件");
    QTest::newRow("folder as csv") << "folder.csv" << int(S::Failed) << QStringLiteral("这是一个文件夹");
    QTest::newRow("document over the limit") << "huge.VKD" << int(S::Failed)
                                             << QStringLiteral("文件大小 51 MB，超过了 50 MB 的上限");
    QTest::newRow("csv over the limit") << "huge.csv" << int(S::Failed)
                                        << QStringLiteral("文件大小 201 MB，超过了 200 MB 的上限");
}

// Loads each fixture through docio::loadDocument, as the window does, and through "varnek-cli
// sheet", then compares the two. Ok means empty output on standard error and exit 0. Damaged means
// exit 3 with the bare message. Failed means exit 2, the message prefixed with "varnek-cli: ", and
// no output.
void TestCli::sameStateAndMessageAsTheWindow()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    makeFixtures(dir);
    // A failed QVERIFY inside makeFixtures returns only from that helper, so the test must stop
    // here on its own.
    if (QTest::currentTestFailed())
        return;
    const QString p = dir.filePath(file);

    grid::DataGrid g;
    QString message;
    QCOMPARE(int(docio::loadDocument(g, p, &message)), status);
    const CliRun r = cli({QStringLiteral("sheet"), p});

    switch (docio::LoadStatus(status)) {
    case docio::LoadStatus::Ok:
        QCOMPARE(message, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        break;
    case docio::LoadStatus::Damaged:
        QCOMPARE(r.code, 3);
        QCOMPARE(r.err, message + u'\n');
        break;
    case docio::LoadStatus::Failed:
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("varnek-cli: ") + message + u'\n');
        QCOMPARE(r.out, QString());
        break;
    }
    if (status != int(docio::LoadStatus::Ok)) {
        // Chinese, naming the file.
        QVERIFY2(message.contains(p), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The message must not contain an English "cannot".
        QVERIFY(!message.contains(QLatin1String("cannot")));
    }
    // A damaged file still yields the part the loader read. The tool's CSV output must equal what
    // the loader put into the grid.
    if (status != int(docio::LoadStatus::Failed)) {
        // The same sheet: 21 columns from the template and the file's texts.
        QCOMPARE(g.colCount(), kSheetColCount);
        QCOMPARE(r.out, QString::fromUtf8(sheetfiles::sheetToCsv(g, false)));
    }
}

// A document larger than the reader's size cap is read up to it and reported like any
// damaged document: message and exit 3, never a silent exit 0.
void TestCli::documentCutBySizeCap()
{
    // Each record is a little-endian 16-bit id and a 16-bit body length, followed by the body.
    auto rec = [](quint16 id, const QByteArray& body) {
        QByteArray b(4, '\0');
        qToLittleEndian(id, b.data());
        qToLittleEndian(quint16(body.size()), b.data() + 2);
        return b + body;
    };
    // Appends each value as four little-endian bytes.
    auto u32s = [](std::initializer_list<quint32> values) {
        QByteArray b;
        for (quint32 v : values) {
            char d[4];
            qToLittleEndian(v, d);
            b.append(d, 4);
        }
        return b;
    };
    // A 16-bit character count of 2, followed by the UTF-16LE code units of the two-character
    // text.
    QByteArray far(2, '\0');
    qToLittleEndian(quint16(2), far.data());
    for (QChar c : QStringLiteral("远处")) {
        char d[2];
        qToLittleEndian(c.unicode(), d);
        far.append(d, 2);
    }
    // Builds the record that opens each part of the file: a 16-byte body carrying two 16-bit
    // words, the second being the given type.
    auto bofOf = [&](quint16 type) {
        QByteArray b(16, '\0');
        qToLittleEndian(quint16(0x0900), b.data());
        qToLittleEndian(type, b.data() + 2);
        return rec(0x0809, b);
    };
    QByteArray doc = bofOf(5) + rec(0x200F, QByteArray(2, '\0')) + rec(0x200F, far) + rec(0x000A, {});
    doc += bofOf(0x10) + rec(0x0200, u32s({1, 1100000, 1, 20}));
    // This record sits at a row index far beyond what the reader accepts, so reading stops at the
    // cap.
    doc += rec(0x00FD, u32s({1099999, 1, 0}) + QByteArray(2, '\0') + u32s({1}));
    doc += rec(0x000A, {}) + rec(0, {});

    QTemporaryDir dir;
    const QString in = writeFile(dir, "big.VKD", doc);
    // With -o the sheet goes to a file. The test checks only that the cut is reported with exit 3
    // and that the message names the row count.
    const CliRun r = cli({"sheet", in, "-o", dir.filePath("out.csv")});
    QCOMPARE(r.code, 3);
    QVERIFY2(r.err.contains(QStringLiteral("文件中有 1100001 行")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
