// AreaData.XML and AreaExp.XML as the lookup and the generator read them.

#include "tools/AreaData.h"
#include "tools/AreaExp.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestAreaFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void areaDataLookups();
    void areaDataMatchTyped_data();
    void areaDataMatchTyped();
    void areaDataWithoutLists();
    void areaDataGbk();
    void brokenFiles_data();
    void brokenFiles();
    void areaExpShapes();
};

namespace {

// Tags and attributes in mixed case, one name on two keys, two names on key 5, a caption without a
// name, one model listed twice, a model of key 8 that no caption has, and a model without
// AreaList.
const QByteArray kAreaData = R"(<?xml version="1.0" encoding="UTF-8"?>
<Data>
  <DEFINE>
    <Caption Name="工字钢" ID="5"/>
    <caption name="槽钢" id="6"/>
    <Caption Name="别名" ID="5"/>
    <Caption Name="工字钢" ID="99"/>
    <Caption ID="7"/>
  </DEFINE>
  <Area>
    <GList ID="5" Type="工10" AreaList="14.345 cm²"/>
    <GList ID="6" Type="[5" AreaList="6.928 cm²"/>
    <glist id="5" type="工12" arealist="17.818 cm²"/>
    <GList ID="5" Type="工10" AreaList="99 cm²"/>
    <GList ID="8" Type="∟20*3" AreaList="1.132 cm²"/>
    <GList ID="5" Type="工14"/>
  </Area>
</Data>
)";

} // namespace

void TestAreaFiles::areaDataLookups()
{
    AreaData data;
    QVERIFY2(data.loadBytes(kAreaData, "AreaData.XML"), qPrintable(data.errorString()));
    // Every caption in file order, the lower-case one included and the nameless one as an empty
    // name.
    QCOMPARE(data.familyNames(), (QStringList{"工字钢", "槽钢", "别名", "工字钢", ""}));
    QString id = "old";
    // The first family of a name gives the key; an unknown name leaves the key alone.
    QVERIFY(data.familyId("工字钢", id));
    // 5 and not 99: the first caption of the name decides.
    QCOMPARE(id, "5");
    QVERIFY(!data.familyId("圆钢", id));
    QCOMPARE(id, "5");
    // Two families with one key show the same models, in file order.
    QString alias;
    QVERIFY(data.familyId("别名", alias));
    QCOMPARE(data.modelTypes(alias), data.modelTypes(id));
    // Both 工10 entries are listed, and the lower-case glist counts like the others.
    QCOMPARE(data.modelTypes(id), (QStringList{"工10", "工12", "工10", "工14"}));
    QCOMPARE(data.modelTypes("6"), QStringList{"[5"});
    // A model whose key has no family is never listed under one.
    for (const QString& name : data.familyNames()) {
        QString key;
        data.familyId(name, key);
        QVERIFY(!data.modelTypes(key).contains("∟20*3"));
    }
    // The first of two models of one name is shown for both; a missing area reads empty.
    const AreaData::Model* m = data.findModel("5", "工10");
    QVERIFY(m);
    QCOMPARE(AreaData::areaLines(*m), (QStringList{"工10", "截面面积：14.345 cm²"}));
    // Type and caption line come even without an area, the caption line then ending after the
    // colon.
    QCOMPARE(AreaData::areaLines(*data.findModel("5", "工14")), (QStringList{"工14", "截面面积："}));
    // Key 6 has no 工10, so no model.
    QVERIFY(!data.findModel("6", "工10"));
}

void TestAreaFiles::areaDataMatchTyped_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::newRow("exact") << "1" << "HW100*100*6*8" << "HW100*100*6*8";
    // Typed text is compared loosely: × and x stand for *, blanks and letter case do not matter,
    // and 6.0 matches 6.
    QTest::newRow("times sign and decimals") << "1" << "HW100×100×6.0×8" << "HW100*100*6*8";
    QTest::newRow("x and blanks, lower case") << "1" << "hw 100x100x6x8" << "HW100*100*6*8";
    // L is taken for ∟ and Φ for φ.
    QTest::newRow("angle as L") << "2" << "L50*5" << "∟50*5";
    QTest::newRow("pipe with Φ") << "3" << "Φ48x3.50" << "φ48*3.5";
    QTest::newRow("different numbers") << "1" << "HW100*100*6*9" << "";
    // ∟50*50 begins with ∟50*5 but is not taken as a match.
    QTest::newRow("no prefix match") << "2" << "∟50*50" << "";
    // Only models of the given key are searched.
    QTest::newRow("wrong family") << "2" << "HW100*100*6*8" << "";
}

void TestAreaFiles::areaDataMatchTyped()
{
    QFETCH(QString, id);
    QFETCH(QString, typed);
    QFETCH(QString, type);
    AreaData data;
    QVERIFY(data.loadBytes(R"(<?xml version="1.0" encoding="UTF-8"?><r><Area>
        <GList ID="1" Type="HW100*100*6*8" AreaList="a"/>
        <GList ID="2" Type="∟50*5" AreaList="b"/>
        <GList ID="3" Type="φ48*3.5" AreaList="c"/></Area></r>)",
                           "AreaData.XML"));
    const AreaData::Model* m = data.matchModel(id, typed);
    // No match compares as an empty type.
    QCOMPARE(m ? m->type : QString(), type);
}

void TestAreaFiles::areaDataWithoutLists()
{
    AreaData data;
    // Define and Area may each be missing; the file still loads.
    QVERIFY(data.loadBytes("<r><Area><GList ID=\"1\" Type=\"a\"/></Area></r>", "AreaData.XML"));
    QVERIFY(data.familyNames().isEmpty());
    // A second loadBytes replaces the first one's content: the model with key 1 from before is
    // gone.
    QVERIFY(data.loadBytes("<r><Define><Caption Name=\"a\" ID=\"1\"/></Define></r>", "AreaData.XML"));
    QCOMPARE(data.familyNames(), QStringList{"a"});
    QVERIFY(data.modelTypes("1").isEmpty());
}

void TestAreaFiles::areaDataGbk()
{
    // Without a mark or a UTF-8 declaration the file is GBK; ∟ is one of GBK's additions.
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="GB2312"?>
<r><Define><Caption Name="等边角钢" ID="7"/></Define><Area><GList ID="7" Type="∟20*3" AreaList="1.132"/></Area></r>)");
    // Encoded with QStringEncoder so the bytes really are GBK; hasError shows each character, ∟
    // included, had a GBK code.
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text);
    QVERIFY(!gbk.hasError());
    AreaData data;
    QVERIFY2(data.loadBytes(bytes, "AreaData.XML"), qPrintable(data.errorString()));
    QCOMPARE(data.familyNames(), QStringList{"等边角钢"});
    QCOMPARE(data.modelTypes("7"), QStringList{"∟20*3"});
}

void TestAreaFiles::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where");
    // An empty entry writes no file at all, so load meets a missing file.
    QTest::newRow("missing") << QByteArray() << "";
    QTest::newRow("unclosed element") << QByteArray("<r>\n<Area>\n<GList ID=\"1\"\n</r>") << "第 4 行";
    QTest::newRow("not xml") << QByteArray("just text") << "";
}

void TestAreaFiles::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString path = dir.filePath("AreaData.XML");
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Both readers fail with empty lists and a message naming the file; neither crashes.
    AreaData data;
    // load() reads from the path, unlike the loadBytes() calls above.
    QVERIFY(!data.load(path));
    QVERIFY(data.captions().empty() && data.models().empty());
    QVERIFY2(data.errorString().contains("AreaData.XML"), qPrintable(data.errorString()));
    QVERIFY2(data.errorString().contains(where), qPrintable(data.errorString()));
    AreaExp exp;
    QVERIFY(!exp.load(path));
    QVERIFY(exp.shapes().empty());
    QVERIFY(exp.errorString().contains("AreaData.XML"));
}

void TestAreaFiles::areaExpShapes()
{
    AreaExp exp;
    // Lower-case tags, a blank-separated list, quoted items, a second shape named 矩形, an empty
    // parameter list and a six-character name.
    QVERIFY2(exp.loadBytes(R"x(<?xml version="1.0" encoding="UTF-8"?>
<exp><AREA>
  <GList Name="矩形" Formula="a*b/1000000" Parameter="a,b" Note="长(mm),宽(mm)"/>
  <glist name="绝对" formula="abs(a-b)*b" parameter="a b" note="甲"/>
  <GList Name="引号" Formula="c1*c" Parameter='"c1",c' Note='"第 一",第二'/>
  <GList Name="矩形" Formula="0" Parameter="" Note=""/>
  <GList Name="长名" Formula="abcdef+x" Parameter="abcdef,x" Note="a,b"/>
</AREA></exp>)x",
                              "AreaExp.XML"),
             qPrintable(exp.errorString()));
    QCOMPARE(exp.shapeNames(), (QStringList{"矩形", "绝对", "引号", "矩形", "长名"}));
    const AreaExp::Shape* rect = exp.findShape("矩形");
    QVERIFY(rect);
    QCOMPARE(rect->formula, "a*b/1000000"); // the first of two shapes of one name
    QCOMPARE(AreaExp::generate(*rect, {"200", "300"}), "200*300/1000000");
    // A missing value is put in as 0.
    QCOMPARE(AreaExp::generate(*rect, {"200"}), "200*0/1000000");

    // A shorter note leaves the extra descriptions empty.
    const AreaExp::Shape* abs = exp.findShape("绝对");
    const std::vector<AreaExp::ParameterRow> rows = AreaExp::parameterRows(*abs);
    // Parameter a b splits at the blank into two names, while the note holds only one description.
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].description, "甲");
    QCOMPARE(rows[0].name, "a");
    QCOMPARE(rows[1].description, "");
    QCOMPARE(rows[1].name, "b");
    QCOMPARE(AreaExp::generate(*abs, {"1", "2"}), "abs(1-2)*2");

    const AreaExp::Shape* quoted = exp.findShape("引号");
    // The quotes keep the blank in 第 一; in Parameter they are dropped too, so c1 is replaced as a
    // whole name before c.
    QCOMPARE(quoted->descriptions, (QStringList{"第 一", "第二"}));
    QCOMPARE(AreaExp::generate(*quoted, {"5", "7"}), "5*7");

    // A name of six characters takes no part.
    QCOMPARE(AreaExp::generate(*exp.findShape("长名"), {"1", "2"}), "abcdef+2");
}

QTEST_GUILESS_MAIN(TestAreaFiles)
#include "tst_areafiles.moc"
