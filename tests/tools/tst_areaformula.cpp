// The area formula generator's text rules: delimited lists, whole-name substitution,
// and evaluating the generated formula as the sheet would.

#include "tools/AreaFormula.h"

#include <QTest>

using namespace areaformula;

class TestAreaFormula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void generateText_data();
    void generateText();
    void evaluateGenerated_data();
    void evaluateGenerated();
};

void TestAreaFormula::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("commas") << "a,b,L1" << QStringList{"a", "b", "L1"};
    // A blank ends an item as a comma does, and blanks around commas are dropped.
    QTest::newRow("blank ends an item") << "a b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("blanks around commas") << "  a , b  " << QStringList{"a", "b"};
    // Empty items between commas and after a trailing comma are kept.
    QTest::newRow("empty item") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("trailing comma") << "a,b," << QStringList{"a", "b", ""};
    // Inside quotes, blanks and commas are part of the item.
    QTest::newRow("quoted keeps blanks and commas") << "\"长 度,mm\",宽" << QStringList{"长 度,mm", "宽"};
    QTest::newRow("doubled quote") << "\"a\"\"b\",c" << QStringList{"a\"b", "c"};
    // Text after a closing quote starts an item of its own.
    QTest::newRow("text after a closing quote") << "\"a\"b,c" << QStringList{"a", "b", "c"};
    // An unterminated quote runs to the end of the text, commas included.
    QTest::newRow("unterminated quote") << "\"a,b" << QStringList{"a,b"};
    QTest::newRow("Chinese") << "板长(mm),板宽(mm)" << QStringList{"板长(mm)", "板宽(mm)"};
    // Empty or blank text gives no items at all, not one empty item.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks only") << "   " << QStringList{};
}

void TestAreaFormula::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(splitDelimited(text), items);
}

using Params = std::vector<Parameter>;
// Declared as a metatype so the vector can be a QTest data column.
Q_DECLARE_METATYPE(Params)

void TestAreaFormula::generateText_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("result");
    QTest::newRow("plain") << "a*b/1000000" << Params{{"a", "200"}, {"b", "300"}} << "200*300/1000000";
    QTest::newRow("empty value is 0") << "a*b/1000000" << Params{{"a", "200"}, {"b", ""}} << "200*0/1000000";
    QTest::newRow("b leaves abs alone") << "abs(a-b)*b" << Params{{"a", "5"}, {"b", "200"}} << "abs(5-200)*200";
    // Names are replaced only as whole names: L leaves the L of L1 alone.
    QTest::newRow("L1 and L are different names") << "L1*L+L" << Params{{"L", "2"}, {"L1", "3"}} << "3*2+2";
    QTest::newRow("name inside a longer name") << "ab+a+b1" << Params{{"a", "1"}, {"b", "2"}} << "ab+1+b1";
    // 2e3 stays a number; only the e standing alone is a name.
    QTest::newRow("exponent is not a name") << "2e3*e" << Params{{"e", "7"}} << "2e3*7";
    QTest::newRow("case-sensitive") << "D^2-d^2" << Params{{"D", "30"}, {"d", "20"}} << "30^2-20^2";
    // A six-character name is left as written, while abcde with five is replaced.
    QTest::newRow("six characters stay") << "abcdef*abcde" << Params{{"abcdef", "1"}, {"abcde", "2"}}
                                         << "abcdef*2";
    QTest::newRow("value inserted as typed") << "a*b" << Params{{"a", "-5"}, {"b", "x y"}} << "-5*x y";
    // Replacement is one pass over the formula, so the b put in for a is not replaced again.
    QTest::newRow("value holding a name is not substituted again") << "a+b" << Params{{"a", "b"}, {"b", "3"}}
                                                                    << "b+3";
    // With two parameters of one name, the first one's value is used.
    QTest::newRow("first row wins") << "a" << Params{{"a", "1"}, {"a", "2"}} << "1";
    QTest::newRow("Chinese names") << "长*宽" << Params{{"长", "2"}, {"宽", "3"}} << "2*3";
    QTest::newRow("names beside brackets and comments") << "(a)*[a is width]b"
                                                        << Params{{"a", "4"}, {"b", "5"}} << "(4)*[4 is width]5";
    QTest::newRow("no parameters") << "pi*2" << Params{} << "pi*2";
}

void TestAreaFormula::generateText()
{
    QFETCH(QString, formula);
    QFETCH(Params, params);
    QFETCH(QString, result);
    QCOMPARE(generate(formula, params), result);
}

void TestAreaFormula::evaluateGenerated_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << "200*300/1000000" << true << 0.06 << "";
    QTest::newRow("abs stays a function") << "abs(5-200)*200" << true << 39000.0 << "";
    // Full-width brackets count as brackets, and the bracketed [mm] is not evaluated.
    QTest::newRow("full-width and comment") << "（2+3）*4[mm]" << true << 20.0 << "";
    QTest::newRow("pi") << "pi*2" << true << 6.2831853071795864769 << "";
    // A letter left in from a typed value makes the whole formula fail with 公式错误.
    QTest::newRow("letters typed as a value") << "2*x" << false << 0.0 << "公式错误";
    // A minus straight after an operator is rejected, not read as a negative number.
    QTest::newRow("negative after an operator") << "2*-5" << false << 0.0 << "公式错误";
}

void TestAreaFormula::evaluateGenerated()
{
    QFETCH(QString, formula);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(QString, error);
    long double v = -1;
    QString e;
    QCOMPARE(evaluate(formula, v, e), ok);
    // Relative tolerance of 1e-12, with 1e-12 as the absolute limit for values below 1.
    if (ok)
        QVERIFY2(qAbs(double(v) - value) <= 1e-12 * qMax(1.0, qAbs(value)), qPrintable(QString::number(double(v))));
    else
        QCOMPARE(e, error);
}

QTEST_GUILESS_MAIN(TestAreaFormula)
#include "tst_areaformula.moc"
