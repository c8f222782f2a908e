#include "platform/NumberText.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestNumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void formatNonFinite();
    void read_data();
    void read();
};

void TestNumberText::format_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Halves go away from zero on the decimal value the user reads, not on the binary fraction.
    QTest::newRow("1.005 count") << "0.##" << 1.005 << "1.01";
    QTest::newRow("2.675 count") << "0.##" << 2.675 << "2.68";
    QTest::newRow("-2.675 count") << "0.##" << -2.675 << "-2.68";
    QTest::newRow("weight 19.42875") << "0.###" << 7.5 * 0.33 * 7.85 << "19.429";
    QTest::newRow("quantity 1/7") << "0.#####" << 1.0 / 7 << "0.14286";
    QTest::newRow("trailing zeros") << "0.###" << 58.875 << "58.875";
    QTest::newRow("whole") << "0.###" << 31.0 << "31";
    QTest::newRow("drops point") << "0.##" << 2.0001 << "2";
    QTest::newRow("carry into integer") << "0.##" << 9.996 << "10";
    QTest::newRow("carry from nothing") << "0.##" << 0.005 << "0.01";
    QTest::newRow("rounds to zero") << "0.##" << 0.004 << "0";
    QTest::newRow("negative rounds to zero") << "0.##" << -0.004 << "0";
    QTest::newRow("negative zero") << "0.###" << -0.0 << "0";
    QTest::newRow("small") << "0.#####" << 0.00012 << "0.00012";
    QTest::newRow("large") << "0.###" << 123456789012.5 << "123456789012.5";
    QTest::newRow("beyond 15 digits") << "0.###" << 1e20 << "100000000000000000000";
    QTest::newRow("no decimals") << "0" << 2.5 << "3";
}

void TestNumberText::format()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(numtext::formatFloat(picture, static_cast<long double>(value)), expected);
}

void TestNumberText::formatNonFinite()
{
    QString out = QStringLiteral("kept");
    QVERIFY(!numtext::formatFloat(numtext::kWeight, std::numeric_limits<long double>::infinity(), out));
    QVERIFY(!numtext::formatFloat(numtext::kWeight, std::numeric_limits<long double>::quiet_NaN(), out));
    QCOMPARE(out, QStringLiteral("kept"));
}

void TestNumberText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "7.85" << 7.85;
    QTest::newRow("blanks around") << "  12.5 " << 12.5;
    QTest::newRow("sign") << "-3" << -3.0;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("no leading digit") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("exponent") << "1.5e2" << 150.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("text") << "公式错误" << -1.0;
    QTest::newRow("comma decimal") << "1,5" << -1.0;
    QTest::newRow("inf") << "inf" << -1.0;
    QTest::newRow("nan") << "nan" << -1.0;
    QTest::newRow("hex") << "0x10" << -1.0;
    QTest::newRow("lone point") << "." << -1.0;
    QTest::newRow("exponent without digits") << "1e" << -1.0;
    QTest::newRow("overflow") << "1e99999" << -1.0;
    QTest::newRow("inner blank") << "1 2" << -1.0;
}

void TestNumberText::read()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(double(numtext::toNumber(text, -1)), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
