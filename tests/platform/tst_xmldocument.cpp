#include "platform/TextCodec.h"
#include "platform/XmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using xml::XmlDocument;
using xml::XmlEncoding;

class TestXmlDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void layoutOfHandWrittenFile();
    void lookupsIgnoreCase();
    void malformed_data();
    void malformed();
    void saveFailureReported();
    void gbkKeepsCharactersItLacks();
    void deepNesting_data();
    void deepNesting();
};

namespace {

// A file in the layout the program writes: every byte survives a load and a save.
const char* const kCanonical =
    "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
    "<!-- 手工维护 -->\r\n"
    "<GcData Version=\"2\">\r\n"
    "  <types>\r\n"
    "    <Type ID=\"1\" SID=\"1\" Name=\"H型钢\" Extra=\"a &amp; b &lt; &quot;c&quot;\" />\r\n"
    "    <type ID=\"2\" SID=\"2\" Name=\"角钢∟㎡\" />\r\n"
    "  </types>\r\n"
    "  <Unknown>\r\n"
    "    <Deep X=\"\" />\r\n"
    "  </Unknown>\r\n"
    "</GcData>\r\n";

QByteArray canonical(const char* declared)
{
    return QString::fromUtf8(kCanonical).arg(QLatin1String(declared)).toUtf8();
}

} // namespace

void TestXmlDocument::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::newRow("utf8 with bom") << (QByteArray("\xEF\xBB\xBF") + canonical("UTF-8")) << int(XmlEncoding::Utf8Bom);
    QTest::newRow("utf8 declared, no bom") << canonical("utf-8") << int(XmlEncoding::Utf8);
    QTest::newRow("gbk") << textcodec::toGbk(QString::fromUtf8(canonical("GB2312"))) << int(XmlEncoding::Gbk);
    QTest::newRow("no declaration reads as gbk")
        << textcodec::toGbk(QStringLiteral("<a>\r\n  <b N=\"钢\" />\r\n</a>\r\n")) << int(XmlEncoding::Gbk);
}

void TestXmlDocument::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    XmlDocument doc;
    QVERIFY2(doc.loadBytes(bytes, QStringLiteral("x.xml")), qPrintable(doc.errorString()));
    QCOMPARE(int(doc.encoding()), encoding);
    QCOMPARE(doc.toBytes(), bytes);

    // Through a file and a copy of the document too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    XmlDocument copy(doc);
    QString error;
    QVERIFY2(copy.save(path, &error), qPrintable(error));
    XmlDocument again;
    QVERIFY(again.load(path));
    QCOMPARE(again.toBytes(), bytes);
    QVERIFY(!QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("tmp"), Qt::CaseInsensitive).size());
}

void TestXmlDocument::layoutOfHandWrittenFile()
{
    // LF ends, tabs, <a></a> pairs: written back as two-space indentation, CR LF, empty tags.
    XmlDocument doc;
    QVERIFY(doc.loadBytes("\xEF\xBB\xBF<r>\n\t<types>\n\t\t<Type ID='1'></Type>\n\t</types>\n<!--x--></r>"));
    QCOMPARE(doc.toBytes(), QByteArray("\xEF\xBB\xBF<r>\r\n  <types>\r\n    <Type ID=\"1\" />\r\n  </types>\r\n"
                                       "  <!--x-->\r\n</r>\r\n"));

    // A document set up in memory keeps its declaration and is UTF-8 with the mark.
    XmlDocument fresh;
    QCOMPARE(fresh.toBytes(), QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<root />\r\n"));
}

void TestXmlDocument::lookupsIgnoreCase()
{
    XmlDocument doc;
    QVERIFY(doc.loadBytes(canonical("UTF-8")));
    const pugi::xml_node types = xml::firstChild(doc.root(), "TYPES");
    QVERIFY(types);
    const auto entries = xml::children(types, "TYPE");
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(xml::attributeText(entries[0], "name"), QStringLiteral("H型钢"));
    QCOMPARE(xml::attributeText(entries[0], "extra"), QStringLiteral("a & b < \"c\""));
    QCOMPARE(xml::attributeText(entries[1], "Missing"), QString());
    QVERIFY(!xml::firstChild(doc.root(), "Brand"));

    // Changing an attribute keeps its place; a new one goes last.
    xml::setAttributeText(entries[0], "sid", QStringLiteral("9"));
    xml::setAttributeText(entries[0], "Note", QString());
    QVERIFY(doc.toBytes().contains("<Type ID=\"1\" SID=\"9\" Name=\"H型钢\" Extra=\"a &amp; b &lt; &quot;c&quot;\" Note=\"\" />"));
}

void TestXmlDocument::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("mismatched end tag") << QByteArray("<a>\r\n  <b>\r\n  </c>\r\n</a>") << 3 << 5;
    QTest::newRow("bad attribute after chinese")
        << QByteArray("\xEF\xBB\xBF<a>\n<b N=\"钢材\" X=1/>\n</a>") << 2 << 13;
    QTest::newRow("gbk, column in characters") << textcodec::toGbk(QStringLiteral("<a>\n<钢 x=\"钢\" <")) << 2 << 10;
    QTest::newRow("empty file") << QByteArray() << 1 << 1;
    QTest::newRow("text only") << QByteArray("hello") << 1 << 6;
}

void TestXmlDocument::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, column);
    XmlDocument doc;
    QVERIFY(!doc.loadBytes(bytes, QStringLiteral("/x/GcData.XML")));
    QCOMPARE(doc.errorLine(), line);
    QCOMPARE(doc.errorColumn(), column);
    QVERIFY2(doc.errorString().contains(QDir::toNativeSeparators(QStringLiteral("/x/GcData.XML"))), qPrintable(doc.errorString()));
    QVERIFY2(doc.errorString().contains(QStringLiteral("第 %1 行，第 %2 列").arg(line).arg(column)), qPrintable(doc.errorString()));
    QVERIFY(!doc.root());
}

// Every level is indented on save, so nesting makes the output grow as the square of the depth:
// a file nested deeper than any library is refused with the line of the first element too deep,
// read from a file or from bytes, in either encoding.
void TestXmlDocument::deepNesting_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QByteArray>("head");
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("64 levels") << 64 << bom;
    QTest::newRow("65 levels") << 65 << bom;
    QTest::newRow("65 levels, gbk") << 65 << QByteArray();
    QTest::newRow("65 levels, utf-8 declared") << 65 << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QTest::newRow("200000 levels") << 200000 << bom;
}

void TestXmlDocument::deepNesting()
{
    QFETCH(int, depth);
    QFETCH(QByteArray, head);
    // The declaration, when there is one, stands on line 1 with the first element.
    QByteArray bytes = head;
    for (int i = 0; i < depth; ++i)
        bytes += i == 0 ? "<a x=\"1\r\n2\">\r\n" : "<a>\r\n";  // a line end inside a value is still a line
    bytes += QByteArray("</a>").repeated(depth);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GcData.XML"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    XmlDocument fromFile;
    XmlDocument fromBytes;
    const bool ok = depth <= 64;
    QCOMPARE(fromFile.load(path), ok);
    QCOMPARE(fromBytes.loadBytes(bytes, path), ok);
    if (ok) {
        // Bounded by a fixed factor of the input, whatever the nesting.
        QVERIFY(fromFile.toBytes().size() < 40 * bytes.size());
        return;
    }
    for (const XmlDocument* doc : {&fromFile, &fromBytes}) {
        QCOMPARE(doc->errorLine(), 66);
        QVERIFY2(doc->errorString().contains(QStringLiteral("第 66 行")), qPrintable(doc->errorString()));
        QVERIFY2(doc->errorString().contains(QStringLiteral("嵌套超过 64 层")), qPrintable(doc->errorString()));
        QVERIFY(!doc->root());
    }
}

void TestXmlDocument::saveFailureReported()
{
    QTemporaryDir dir;
    XmlDocument doc;
    QString error;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/a.xml"));
    QVERIFY(!doc.save(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法保存文件")), qPrintable(error));
    QVERIFY(!doc.load(path));
    QVERIFY2(doc.errorString().startsWith(QStringLiteral("无法打开文件")), qPrintable(doc.errorString()));
}

void TestXmlDocument::gbkKeepsCharactersItLacks()
{
    XmlDocument doc;
    QVERIFY(doc.loadBytes(textcodec::toGbk(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<r N=\"钢\" />\r\n"))));
    xml::setAttributeText(doc.root(), "N", QStringLiteral("钢 \u20AC \U0001F529 \u00E9"));
    const QByteArray bytes = doc.toBytes();
    XmlDocument again;
    QVERIFY(again.loadBytes(bytes));
    QCOMPARE(xml::attributeText(again.root(), "N"), QStringLiteral("钢 \u20AC \U0001F529 \u00E9"));
    QVERIFY(bytes.contains("&#x1F529;"));

    // Bytes before the declaration make the file read as GBK although it declares UTF-8; the
    // save must say what it is written in, or the names read back as other text.
    XmlDocument odd;
    QVERIFY(odd.loadBytes(QByteArray("jef<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r N=\"") + QStringLiteral("最大").toUtf8()
                          + QByteArray("\xD4\" />\n")));
    const QString name = xml::attributeText(odd.root(), "N");
    XmlDocument back;
    QVERIFY(back.loadBytes(odd.toBytes()));
    QCOMPARE(xml::attributeText(back.root(), "N"), name);

    // "encoding" at the end of another name is no declared encoding, on reading or writing.
    XmlDocument other;
    QVERIFY(other.loadBytes(QByteArray("\xF0\xBB\xBF<?xml version=\"1.0\" vebsionencoding=\"UTF-8\"?>\n<r N=\"")
                            + textcodec::toGbk(QStringLiteral("钢")) + QByteArray("\" />\n")));
    QCOMPARE(int(other.encoding()), int(XmlEncoding::Gbk));
    XmlDocument otherBack;
    QVERIFY(otherBack.loadBytes(other.toBytes()));
    QCOMPARE(xml::attributeText(otherBack.root(), "N"), QStringLiteral("钢"));
}

QTEST_GUILESS_MAIN(TestXmlDocument)
#include "tst_xmldocument.moc"
