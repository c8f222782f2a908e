/*
 * ResourceLibrary reads a GBK text file of one entry per line, with the depth given by leading
 * tabs, or by blanks in files edited by hand. It holds the entries as a tree of ResourceNode. The
 * tests check that a file it could have written round-trips byte for byte through load, toBytes
 * and save. Looser input is read into the same tree and written back in the file's own form, which
 * canonical decodes from GBK for comparison. A line that jumps more than one level, an unreadable
 * or unwritable path, and a text GBK cannot hold all fail with a message.
 */
#include "sheet/ResourceLibrary.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a failed save into a missing path
    // compares as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The tree as the file writes it, for readable expectations.
QString canonical(const ResourceLibrary& lib)
{
    return textcodec::fromGbk(lib.toBytes());
}

} // namespace

// Source.Sys: the file the program writes reads back byte for byte, the lenient reading of
// files edited by hand, and files that cannot be read or written.
class TestResourceLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void untouchedFileKeepsItsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one item") << QStringLiteral("钢柱\r\n");
        QTest::newRow("folders") << QStringLiteral("构件名称\r\n\t钢柱\r\n\t钢梁\r\n零件名称\r\n\t翼缘板\r\n备注\r\n");
        QTest::newRow("third level, back to top") << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n\t\t\td\r\ne\r\n");
        // Empty lines and blanks inside or at the end of a line are kept in the round trip.
        QTest::newRow("empty lines, blanks inside and after")
            << QStringLiteral("\r\n单位 ㎡ ∟\r\n\t两端 焊接  \r\n\r\n");
    }

    void untouchedFileKeepsItsBytes()
    {
        QFETCH(QString, text);
        // The text is encoded as GBK first. Load, toBytes, save and a second load must all give
        // back these same bytes and nodes.
        const QByteArray bytes = textcodec::toGbk(text);
        QTemporaryDir dir;
        const QString path = dir.filePath(ResourceLibrary::fileName());
        writeAll(path, bytes);
        ResourceLibrary lib;
        QVERIFY2(lib.load(path), qPrintable(lib.errorString()));
        QCOMPARE(lib.toBytes(), bytes);
        QVERIFY(lib.save(path));
        QCOMPARE(readAll(path), bytes);
        ResourceLibrary again;
        QVERIFY(again.load(path));
        QCOMPARE(again.nodes(), lib.nodes());
    }

    void handEditedFilesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tree");
        // Each leading blank counts as one level, like a tab, so "  c" is written with two tabs.
        QTest::newRow("blanks are levels") << QStringLiteral("a\n b\n  c\n") << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n");
        QTest::newRow("tab and blank mixed") << QStringLiteral("a\r\n\tb\r\n\t c\r\n \td")
                                             << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n\t\td\r\n");
        // A lone CR ends a line. "\r\r" therefore gives an empty line between b and c.
        QTest::newRow("CR alone") << QStringLiteral("a\r\tb\r\r\tc") << QStringLiteral("a\r\n\tb\r\n\r\n\tc\r\n");
        // The first line goes to the top level whatever its indent. The lines after it are then
        // read at their own depth below it.
        QTest::newRow("first line indented") << QStringLiteral("\t\ta\r\n\tb\r\n\t\tc\r\n")
                                             << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n");
        QTest::newRow("back up two levels") << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n")
                                            << QStringLiteral("a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n");
        // The empty line is an entry of its own at the top level, and "\tc" becomes its child.
        QTest::newRow("empty line is a top-level entry") << QStringLiteral("a\r\n\tb\r\n\r\n\tc\r\n")
                                                         << QStringLiteral("a\r\n\tb\r\n\r\n\tc\r\n");
        QTest::newRow("line of tabs only") << QStringLiteral("a\r\n\t\r\n") << QStringLiteral("a\r\n\t\r\n");
    }

    void handEditedFilesRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, tree);
        ResourceLibrary lib;
        QVERIFY2(lib.parse(text), qPrintable(lib.errorString()));
        QCOMPARE(canonical(lib), tree);
    }

    void tooDeepLineFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("four blanks under a top-level line")
            << QStringLiteral("钢柱\r\n    钢梁\r\n") << QStringLiteral("第 2 行的层级无效（4 级，上一项是 0 级）：“钢梁”");
        QTest::newRow("skips a level further down")
            << QStringLiteral("a\n\tb\n\t\t\tc\n") << QStringLiteral("第 3 行的层级无效（3 级，上一项是 1 级）：“c”");
    }

    void tooDeepLineFails()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ResourceLibrary lib;
        QVERIFY(!lib.parse(text));
        QCOMPARE(lib.errorString(), error);
        // A failed parse leaves no half-read tree behind.
        QVERIFY(lib.nodes().empty());
    }

    void filesThatCannotBeReadOrWritten()
    {
        QTemporaryDir dir;
        ResourceLibrary lib;
        // No file is an empty library.
        QVERIFY(lib.load(dir.filePath(QStringLiteral("missing.Sys"))));
        QVERIFY(lib.nodes().empty());

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.Sys")));
        QVERIFY(!lib.load(dir.filePath(QStringLiteral("folder.Sys"))));
        QCOMPARE(lib.errorString(), QStringLiteral("这是一个文件夹"));

        const QString path = dir.filePath(ResourceLibrary::fileName());
        // The old content is written first, so a failed save can be shown to leave the file
        // untouched.
        writeAll(path, "old\r\n");
        lib.nodes() = {ResourceNode{QStringLiteral("新"), {}}};
        // Saving into a folder that does not exist fails and sets an error text.
        QVERIFY(!lib.save(dir.filePath(QStringLiteral("missing/Source.Sys"))));
        QVERIFY(!lib.errorString().isEmpty());

        // A character GBK does not have fails the save instead of turning into '?'.
        lib.nodes() = {ResourceNode{QStringLiteral("钢柱"), {ResourceNode{QStringLiteral("梁😀"), {}}}}};
        QVERIFY(!lib.save(path));
        QCOMPARE(lib.errorString(), QStringLiteral("“梁😀”中有不能保存为 GBK 编码的字符"));
        // The failed GBK save has not replaced the old bytes.
        QCOMPARE(readAll(path), QByteArray("old\r\n"));
    }

    // Texts given by a caller keep the file's structure: a line break or leading blanks
    // inside a text would read back as further entries or levels.
    void textsCannotBreakTheStructure()
    {
        ResourceLibrary lib;
        lib.nodes() = {ResourceNode{QStringLiteral("a\r\nb"), {ResourceNode{QStringLiteral("  \tc"), {}}}}};
        // On write, the CR and LF inside a text become one blank each, giving "a  b", and the
        // leading blanks and tab of the child are dropped.
        QCOMPARE(canonical(lib), QStringLiteral("a  b\r\n\tc\r\n"));
        // cleanText trims the ends and joins the two lines with one blank. A text of blanks only
        // becomes empty.
        QCOMPARE(ResourceLibrary::cleanText(QStringLiteral("  钢梁\r\n上弦\r\n")), QStringLiteral("钢梁 上弦"));
        QCOMPARE(ResourceLibrary::cleanText(QStringLiteral(" \t\r\n")), QString());
    }
};

QTEST_GUILESS_MAIN(TestResourceLibrary)
#include "tst_resourcelibrary.moc"
