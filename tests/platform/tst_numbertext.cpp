/*
 * Checks numtext's number text. formatFloat writes a value under a picture such as "0.##", showing
 * at most one decimal per '#' and dropping trailing zeros. toNumber reads text back or returns the
 * given fallback. Table tests pin rounding, signs and accepted input. A seeded random test
 * compares formatFloat with formatFloatGeneral on 2.4 million values. Non-finite values must leave
 * the output untouched.
 */
#include "platform/NumberText.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <random>
#include <limits>

class TestNumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void formatNonFinite();
    void formatShortcutMatchesGeneral();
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
    // 7.5 × 0.33 × 7.85 = 19.42875 in decimal, and the tie goes up to 19.429.
    QTest::newRow("weight 19.42875") << "0.###" << 7.5 * 0.33 * 7.85 << "19.429";
    QTest::newRow("quantity 1/7") << "0.#####" << 1.0 / 7 << "0.14286";
    QTest::newRow("trailing zeros") << "0.###" << 58.875 << "58.875";
    QTest::newRow("whole") << "0.###" << 31.0 << "31";
    // 2.0001 rounds to 2.00, and the trailing zeros go along with the point.
    QTest::newRow("drops point") << "0.##" << 2.0001 << "2";
    QTest::newRow("carry into integer") << "0.##" << 9.996 << "10";
    QTest::newRow("carry from nothing") << "0.##" << 0.005 << "0.01";
    QTest::newRow("rounds to zero") << "0.##" << 0.004 << "0";
    // A negative value that rounds to zero prints without its sign, as -0.0 does.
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
    // This overload returns false for infinity and NaN and leaves out as it was.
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
    // -1 is the fallback returned for text that is not a number, so each rejected row expects -1.
    QCOMPARE(double(numtext::toNumber(text, -1)), expected);
}

void TestNumberText::formatShortcutMatchesGeneral()
{
    // formatFloat takes a shortcut for most values; over millions of values of every
    // shape the sheet meets (decimal ties such as 2.675, values a few ulps either side of
    // a tie, products in extended precision, tiny and huge magnitudes) it must give the
    // general conversion's text.
    static const QStringView pictures[] = {numtext::kQuantity, numtext::kCount, numtext::kWeight,
                                           u"0", u"0.#", u"0.####", u"0.######"};
    // A fixed seed makes every run check the same values, so a failure can be reproduced.
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    static const long double powers[] = {1, 10, 100, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L};
    char fast[numtext::kMaxNumberText];
    char general[numtext::kMaxNumberText];
    long long checked = 0;
    // QFAIL returns only from the lambda, so the loop checks QTest::currentTestFailed after each
    // call to stop at the first mismatch.
    auto check = [&](long double v, QStringView picture) {
        const int a = numtext::formatFloat(picture, v, fast);
        const int b = numtext::formatFloatGeneral(picture, v, general);
        ++checked;
        // The lengths must match and the bytes must agree. A negative return counts as zero bytes,
        // so two equal failures pass.
        if (a != b || std::memcmp(fast, general, size_t(std::max(a, 0))) != 0) {
            QFAIL(qPrintable(QStringLiteral("%1 with %2: %3, general %4")
                                 .arg(double(v), 0, 'g', 21)
                                 .arg(picture)
                                 .arg(QString::fromLatin1(fast, std::max(a, 0)))
                                 .arg(QString::fromLatin1(general, std::max(b, 0)))));
        }
    };
    for (int i = 0; i < 600000; ++i) {
        const QStringView picture = pictures[i % std::size(pictures)];
        const long double sign = (rng() & 1) ? -1.0L : 1.0L;
        // Short decimals, ties among them.
        const long double digits = static_cast<long double>(rng() % 100000000000ULL);
        // Up to 11 digits are divided by a power of ten from 1 to 1e9, for instance 12345678901 /
        // 1e3 = 12345678.901. Many such values end in a 5 just past a picture's decimals.
        check(sign * digits / powers[rng() % std::size(powers)], picture);
        if (QTest::currentTestFailed())
            return;
        // Magnitudes from 1e-9 to 1e16, evenly over the exponents.
        check(sign * std::pow(10.0L, -9.0L + 25.0L * unit(rng)), picture);
        if (QTest::currentTestFailed())
            return;
        // Next to a tie of the picture's decimals.
        const int decimals = int(picture.size()) > 2 ? int(picture.size()) - 2 : 0;
        // For decimals 2 and a draw of 267, (267 + 0.5) / 100 = 2.675. Between zero and three
        // nextafter steps then move it that many doubles toward zero or away from it.
        const double tie = (double(rng() % 100000000ULL) + 0.5) / double(powers[decimals]);
        double near = tie;
        const int steps = int(rng() % 7) - 3;
        for (int s = 0; s < std::abs(steps); ++s)
            near = std::nextafter(near, steps < 0 ? 0.0 : 1e300);
        check(sign * near, picture);
        if (QTest::currentTestFailed())
            return;
        // Products as the sheet makes them: quantity x count x unit weight, extended precision.
        const long double q = static_cast<long double>(rng() % 10000000ULL) / 100000.0L;
        const long double c = static_cast<long double>(rng() % 10000ULL) / 100.0L;
        const long double w = static_cast<long double>(rng() % 100000000ULL) / 10000.0L;
        check(sign * q * c * w, picture);
        if (QTest::currentTestFailed())
            return;
    }
    // Each of the 600000 passes runs four checks, and this count confirms that no pass was cut
    // short.
    QCOMPARE(checked, 2400000LL);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
