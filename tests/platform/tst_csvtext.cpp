/*
 * Tests csv::parse on UTF-8 bytes with commas, and on decoded text with any separator. It also
 * checks that csv::write and csv::writeText output parses back to the same rows. The rows cover
 * line ends, where records begin and end, quoting and a byte-order mark. They also cover a quote
 * in mid-field, which stays literal.
 */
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
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QList<QStringList>>("records");
    using R = QList<QStringList>;
    const QChar comma = u',';
    QTest::newRow("empty") << QByteArray() << comma << R{};
    QTest::newRow("crlf and lf") << QByteArray("a,b\r\nc\nd") << comma << R{{"a", "b"}, {"c"}, {"d"}};
    // A break at the very end closes the last record without starting an empty one.
    QTest::newRow("final break adds no line") << QByteArray("a\r\n") << comma << R{{"a"}};
    // "a\n\n\n" gives three records: the final break adds none, but each earlier empty line is one
    // empty field.
    QTest::newRow("blank lines count") << QByteArray("a\n\n\n") << comma << R{{"a"}, {""}, {""}};
    // Four separators' worth of fields: leading, doubled and trailing commas each yield an empty
    // field.
    QTest::newRow("empty fields") << QByteArray(",,x,") << comma << R{{"", "", "x", ""}};
    QTest::newRow("quoted comma and break") << QByteArray("\"a,b\",\"c\r\nd\"\n") << comma << R{{"a,b", "c\r\nd"}};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x") << comma << R{{"say \"hi\"", "x"}};
    QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBF钢板,Q235") << comma << R{{"钢板", "Q235"}};
    // An unclosed quote swallows the rest of the input, separators and breaks included, into one
    // field.
    QTest::newRow("unterminated quote keeps the rest") << QByteArray("\"abc,def\nx") << comma << R{{"abc,def\nx"}};
    // A quote opens a quoted field only where the field starts: inch marks and the like
    // inside a field are text, and the comma after them still separates.
    QTest::newRow("quote inside a field") << QByteArray("5\"管,x\"y\"z,b") << comma << R{{"5\"管", "x\"y\"z", "b"}};
    // After a closing quote, text up to the next separator is appended as is, quote included.
    QTest::newRow("text after a closing quote") << QByteArray("\"a,b\"c\"d,e") << comma << R{{"a,bc\"d", "e"}};
    // A CR with no LF after it still ends the record.
    QTest::newRow("lone cr ends a line") << QByteArray("a\rb") << comma << R{{"a"}, {"b"}};
    // The clipboard's cell text: the same rules with a tab.
    const QChar tab = u'\t';
    QTest::newRow("tabs") << QByteArray("1\t\"a\tb\"\t3,4\r\n\t\"x\"\"y\"\n") << tab << R{{"1", "a\tb", "3,4"}, {"", "x\"y"}};
    QTest::newRow("tabs: quote inside a field") << QByteArray("12\"\t\"q\"") << tab << R{{"12\"", "q"}};
}

void TestCsvText::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, separator);
    QFETCH(QList<QStringList>, records);
    // Comma rows go through the byte overload, which handles the byte-order mark. Tab rows are
    // decoded as UTF-8 first and take the separator explicitly.
    const std::vector<QStringList> got = separator == u',' ? csv::parse(bytes) : csv::parse(QString::fromUtf8(bytes), separator);
    QCOMPARE(QList<QStringList>(got.begin(), got.end()), records);
}

void TestCsvText::writeReadsBack()
{
    const std::vector<QStringList> rows{{"a,b", "say \"hi\"", "", "多行\r\n文本"}, {"∟75×6", "㎡", "😀"}};
    const QByteArray bytes = csv::write(rows, true);
    // With the flag set, output starts with a byte-order mark. Fields with a comma or quote are
    // quoted, inner quotes are doubled and an empty field is left bare.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"a,b\",\"say \"\"hi\"\"\",,\""));
    QCOMPARE(csv::parse(bytes), rows);
    // The text form with a tab must round-trip too, including embedded line breaks and characters
    // outside the BMP.
    QCOMPARE(csv::parse(csv::writeText(rows, u'\t'), u'\t'), rows);
}

QTEST_GUILESS_MAIN(TestCsvText)
#include "tst_csvtext.moc"
