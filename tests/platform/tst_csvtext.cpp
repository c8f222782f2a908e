#include "platform/CsvText.h"

#include <QTest>

class TestCsvText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void writeReadsBack();
};

void TestCsvText::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("records");
    using R = QList<QStringList>;
    QTest::newRow("empty") << QByteArray() << R{};
    QTest::newRow("crlf and lf") << QByteArray("a,b\r\nc\nd") << R{{"a", "b"}, {"c"}, {"d"}};
    QTest::newRow("final break adds no line") << QByteArray("a\r\n") << R{{"a"}};
    QTest::newRow("blank lines count") << QByteArray("a\n\n\n") << R{{"a"}, {""}, {""}};
    QTest::newRow("empty fields") << QByteArray(",,x,") << R{{"", "", "x", ""}};
    QTest::newRow("quoted comma and break") << QByteArray("\"a,b\",\"c\r\nd\"\n") << R{{"a,b", "c\r\nd"}};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x") << R{{"say \"hi\"", "x"}};
    QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBF钢板,Q235") << R{{"钢板", "Q235"}};
    QTest::newRow("unterminated quote keeps the rest") << QByteArray("\"abc,def\nx") << R{{"abc,def\nx"}};
}

void TestCsvText::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, records);
    const std::vector<QStringList> got = csv::parse(bytes);
    QCOMPARE(QList<QStringList>(got.begin(), got.end()), records);
}

void TestCsvText::writeReadsBack()
{
    const std::vector<QStringList> rows{{"a,b", "say \"hi\"", "", "多行\r\n文本"}, {"∟75×6", "㎡", "😀"}};
    const QByteArray bytes = csv::write(rows, true);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"a,b\",\"say \"\"hi\"\"\",,\""));
    QCOMPARE(csv::parse(bytes), rows);
}

QTEST_GUILESS_MAIN(TestCsvText)
#include "tst_csvtext.moc"
