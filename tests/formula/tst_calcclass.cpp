/*
 * Exercises TCalcClass, a formula evaluator, through Qt Test. A formula text goes in through
 * setFormula and a list of variable names through setVariables, and each call parses again.
 * Calculate then takes the values and the index of the last one, and returns a long double or
 * throws TCalcError. Each *_data slot builds a table whose rows drive the slot of the same name,
 * and the helpers below compare long doubles, print them and wrap a full evaluation. The tests fix
 * the grammar, the error texts, number conversion, case rules, name lookup, nesting limits and the
 * rule that names may be set before or after the formula.
 */
#include "formula/TCalcClass.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <vector>

// Lets QTest data columns and QFETCH carry long double values.
Q_DECLARE_METATYPE(long double)

namespace {

// Expected error texts, compared exactly with errorText() and with the UTF-8 text of the thrown
// exception's what().
const QString FormulaError = QStringLiteral("公式错误");
const QString NumberError = QStringLiteral("错误的号码？");
// Used only to build the expected value of cos(180) by the same degrees-to-radians step the
// evaluator is expected to take.
constexpr long double Pi = 3.1415926535897932385L;

// Relative tolerance of 1e-15 of the expected value. For example, expected 0.5 allows a difference
// of 5e-16. The exact check comes first because an expected value of zero gives a tolerance of
// zero, so only an exact zero passes.
bool close(long double actual, long double expected)
{
    if (actual == expected)
        return true;
    return std::fabs(actual - expected) <= 1e-15L * std::fabs(expected);
}

// Prints 21 significant digits, enough to tell apart neighbouring 80-bit extended values, so a
// failure message shows the real difference.
QString show(long double v)
{
    return QString::asprintf("%.21Lg", v);
}

// Evaluates text with the given names and values; reports a thrown TCalcError as std::nullopt.
std::optional<long double> evaluate(const QString& text, const QStringList& names = {},
                                    const std::vector<long double>& values = {})
{
    // The formula is set before the names, and the last index is size minus one, so no values
    // gives -1, the index the other tests pass for "no values".
    TCalcClass calc;
    calc.setFormula(text);
    calc.setVariables(names);
    try {
        return calc.Calculate(values, int(values.size()) - 1);
    } catch (const TCalcError&) {
        return std::nullopt;
    }
}

// Reference conversion that ignores the process locale: the C locale is created once and kept for
// the whole run, and strtold_l parses with it.
long double strtoldC(const char* text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtold_l(text, nullptr, c);
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestCalcClass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction();
    void values_data();
    void values();
    void invalid_data();
    void invalid();
    void arithmeticFaults_data();
    void arithmeticFaults();
    void numberConversion_data();
    void numberConversion();
    void numberConversionIgnoresLocale();
    void variables_data();
    void variables();
    void variablesResolveInEitherOrder();
    void missingValuesRaise();
    void longVariableList();
    void repeatedEvaluation();
    void formulaIsLowerCased();
    void errorTextSurvivesSuccess();
    void nestingLimit();
    void longChains();
};

// A fresh object holds the formula "0" with no names, is not failed, and evaluates to 0 with no
// values (last index -1).
void TestCalcClass::construction()
{
    TCalcClass calc;
    QCOMPARE(calc.Formula(), QStringLiteral("0"));
    QVERIFY(calc.Variables().isEmpty());
    QVERIFY(!calc.failed());
    QCOMPARE(calc.Calculate({}, -1), 0.0L);
}

// Rows fix the operator grammar. "^" groups left to right, so 2^3^2 is (2^3)^2 = 64, not 2^9 =
// 512.
void TestCalcClass::values_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<long double>("expected");

    // Operators, precedence and signs.
    QTest::newRow("1+2*3") << "1+2*3" << 7.0L;
    QTest::newRow("(1+2)*3") << "(1+2)*3" << 9.0L;
    QTest::newRow("8/2/2") << "8/2/2" << 2.0L;
    QTest::newRow("10-4-3") << "10-4-3" << 3.0L;
    QTest::newRow("2^3^2 left to right") << "2^3^2" << 64.0L;
    // A leading sign before a literal belongs to the number, so -2^2 is (-2)^2 = 4. Before
    // parentheses or a product it negates the whole term: -(2)^2 = -4 and -3*2+1 = -5.
    QTest::newRow("-2^2 literal squared") << "-2^2" << 4.0L;
    QTest::newRow("-(2)^2") << "-(2)^2" << -4.0L;
    QTest::newRow("0-2^2") << "0-2^2" << -4.0L;
    QTest::newRow("(-2)^3") << "(-2)^3" << -8.0L;
    QTest::newRow("2^(-1)") << "2^(-1)" << 0.5L;
    QTest::newRow("(-2)^(-3)") << "(-2)^(-3)" << -0.125L;
    QTest::newRow("2^0") << "2^0" << 1.0L;
    QTest::newRow("2^0.5") << "2^0.5" << std::sqrt(2.0L);
    QTest::newRow("0^0.5") << "0^0.5" << 0.0L;
    // The exponent 3000000000 does not fit in a 32-bit int, yet the result must still come out as
    // 1.
    QTest::newRow("1^3000000000 beyond int") << "1^3000000000" << 1.0L;
    QTest::newRow("3-(-1)") << "3-(-1)" << 4.0L;
    QTest::newRow("2*(-3)") << "2*(-3)" << -6.0L;
    QTest::newRow("-a*b negates the term") << "-3*2+1" << -5.0L;
    QTest::newRow("-+2") << "-+2" << -2.0L;
    QTest::newRow("+2") << "+2" << 2.0L;
    QTest::newRow("(+2)*3") << "(+2)*3" << 6.0L;
    QTest::newRow("-(3)") << "-(3)" << -3.0L;
    QTest::newRow("( -2)") << "( -2)" << -2.0L;
    QTest::newRow("blanks") << "2 + 3" << 5.0L;
    QTest::newRow("blanks around everything") << "  ( 2 ) * 3 ^ 2  " << 18.0L;
    QTest::newRow("1/3") << "1/3" << 1.0L / 3.0L;

    // Numbers.
    QTest::newRow("1.5e2") << "1.5e2" << 150.0L;
    QTest::newRow("2E3 lower-cased") << "2E3" << 2000.0L;
    QTest::newRow("1e-2") << "1e-2" << 0.01L;
    QTest::newRow("1e+2") << "1e+2" << 100.0L;
    QTest::newRow("leading zeros") << "007.50" << 7.5L;

    // Functions; trigonometry in degrees except ctg.
    QTest::newRow("sin(30)") << "sin(30)" << 0.5L;
    QTest::newRow("cos(60)") << "cos(60)" << 0.5L;
    QTest::newRow("tan(45)") << "tan(45)" << 1.0L;
    QTest::newRow("ctg(1) in radians") << "ctg(1)" << 1.0L / std::tan(1.0L);
    QTest::newRow("abs(-3)") << "abs(-3)" << 3.0L;
    QTest::newRow("sgn(-5)") << "sgn(-5)" << -1.0L;
    QTest::newRow("sign(5)") << "sign(5)" << 1.0L;
    QTest::newRow("sgn(0)") << "sgn(0)" << 0.0L;
    QTest::newRow("sqrt(16)") << "sqrt(16)" << 4.0L;
    QTest::newRow("ln(exp(1))") << "ln(exp(1))" << 1.0L;
    QTest::newRow("log(exp(2))") << "log(exp(2))" << 2.0L;
    QTest::newRow("arcsin(0.5)") << "arcsin(0.5)" << 30.0L;
    QTest::newRow("arccos(0.5)") << "arccos(0.5)" << 60.0L;
    QTest::newRow("arctg(1)") << "arctg(1)" << 45.0L;
    QTest::newRow("arctan(1)") << "arctan(1)" << 45.0L;
    QTest::newRow("arcctg(1)") << "arcctg(1)" << 45.0L;
    // arcctg(0) must give 90 degrees rather than fault, even though 1/0 would be involved if it
    // were taken as arctg(1/x).
    QTest::newRow("arcctg(0)") << "arcctg(0)" << 90.0L;
    const long double e = std::exp(1.0L), ie = std::exp(-1.0L);
    QTest::newRow("sh(1)") << "sh(1)" << (e - ie) / 2;
    QTest::newRow("sinh(1)") << "sinh(1)" << (e - ie) / 2;
    QTest::newRow("ch(1)") << "ch(1)" << (e + ie) / 2;
    QTest::newRow("cosh(1)") << "cosh(1)" << (e + ie) / 2;
    QTest::newRow("th(1)") << "th(1)" << (e - ie) / (e + ie);
    QTest::newRow("tanh(1)") << "tanh(1)" << (e - ie) / (e + ie);
    QTest::newRow("cth(1)") << "cth(1)" << (e + ie) / (e - ie);
    QTest::newRow("coth(1)") << "coth(1)" << (e + ie) / (e - ie);
    QTest::newRow("sech(1) with a minus") << "sech(1)" << 2 / (e - ie);
    // int truncates toward zero: -2.7 gives -2, not -3.
    QTest::newRow("int(-2.7)") << "int(-2.7)" << -2.0L;
    QTest::newRow("int(2.7)") << "int(2.7)" << 2.0L;
    QTest::newRow("sec(60)") << "sec(60)" << 2.0L;
    QTest::newRow("cosec(30)") << "cosec(30)" << 2.0L;
    QTest::newRow("sqr(3)") << "sqr(3)" << 9.0L;
    QTest::newRow("sqr(-3)") << "sqr(-3)" << 9.0L;
    QTest::newRow("nested functions") << "sqrt(sqr(3)+sqr(4))" << 5.0L;
    QTest::newRow("function to a power") << "sin(30)*2^3" << 4.0L;
    QTest::newRow("upper-case function") << "SQRT(4)+Sin(30)" << 2.5L;
    // cos(180) is compared with the long double cosine of 180*Pi/180, so the tolerance covers
    // rounding in the degree conversion.
    QTest::newRow("pi by degrees") << "cos(180)" << std::cos(180 * Pi / 180);
}

// Parsing must succeed, and the error text is shown if it does not; evaluation takes no values.
void TestCalcClass::values()
{
    QFETCH(QString, formula);
    QFETCH(long double, expected);
    TCalcClass calc;
    calc.setFormula(formula);
    QVERIFY2(!calc.failed(), qPrintable(calc.errorText()));
    const long double actual = calc.Calculate({}, -1);
    QVERIFY2(close(actual, expected), qPrintable(show(actual) + " != " + show(expected)));
}

// A sign is accepted only at the start or right after "(". That is why 3-(-1) and 2^(-1) parse
// while 3--1, 2*-3 and 2^-1 do not. An exponent must be a number or a name, or one of these alone
// in parentheses; 2^(1+1) and 2^sqr(2) are refused.
void TestCalcClass::invalid_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error");

    QTest::newRow("3--1") << "3--1" << FormulaError;
    QTest::newRow("2*-3") << "2*-3" << FormulaError;
    QTest::newRow("1+-2") << "1+-2" << FormulaError;
    QTest::newRow("--2") << "--2" << FormulaError;
    QTest::newRow("2^-1") << "2^-1" << FormulaError;
    QTest::newRow("2^(1+1)") << "2^(1+1)" << FormulaError;
    QTest::newRow("2^sqr(2)") << "2^sqr(2)" << FormulaError;
    QTest::newRow("2^()") << "2^()" << FormulaError;
    QTest::newRow("2^(3") << "2^(3" << FormulaError;
    QTest::newRow("2^") << "2^" << FormulaError;
    QTest::newRow("(1+2") << "(1+2" << FormulaError;
    QTest::newRow("1+2)") << "1+2)" << FormulaError;
    QTest::newRow("(1))+((2)") << "(1))+((2)" << FormulaError;
    QTest::newRow("sin(30") << "sin(30" << FormulaError;
    QTest::newRow("()") << "()" << FormulaError;
    QTest::newRow("2(3)") << "2(3)" << FormulaError;
    QTest::newRow("2 3") << "2 3" << FormulaError;
    QTest::newRow("x y") << "x y" << FormulaError;
    QTest::newRow("sin 30") << "sin 30" << FormulaError;
    QTest::newRow("sin") << "sin" << FormulaError;
    QTest::newRow("empty") << "" << FormulaError;
    QTest::newRow("blanks only") << "   " << FormulaError;
    QTest::newRow("1+") << "1+" << FormulaError;
    QTest::newRow("*2") << "*2" << FormulaError;
    // Only spaces count as blanks; a tab is an unknown character.
    QTest::newRow("tab") << "1+\t2" << FormulaError;
    // A number must start with a digit.
    QTest::newRow("leading point") << ".5" << FormulaError;
    QTest::newRow("percent") << "5%" << FormulaError;
    QTest::newRow("comma") << "1,5" << FormulaError;
    QTest::newRow("bracket") << "[1]" << FormulaError;
    // Full-width digits and non-ASCII names are outside the accepted character set.
    QTest::newRow("full-width digit") << "１+1" << FormulaError;
    QTest::newRow("Chinese name") << "长度*2" << FormulaError;

    // Number faults: a point with no digit after it, or an exponent mark with no digits.
    QTest::newRow("1.") << "1." << NumberError;
    QTest::newRow("2e") << "2e" << NumberError;
    QTest::newRow("1e+") << "1e+" << NumberError;
    QTest::newRow("(-1.)") << "(-1.)" << NumberError;
    QTest::newRow("3*2E") << "3*2E" << NumberError;
    // Reading goes on after a malformed number; the most recent fault names the error.
    QTest::newRow("1.+2") << "1.+2" << NumberError;
    QTest::newRow("(1.") << "(1." << NumberError;
    // Here a later formula fault replaces the earlier number fault, while in 1.*2e the last fault
    // is again a number fault.
    QTest::newRow("1.e5") << "1.e5" << FormulaError;
    QTest::newRow("1e-x") << "1e-x" << FormulaError;
    QTest::newRow("2exp(1)") << "2exp(1)" << FormulaError;
    QTest::newRow("1.+") << "1.+" << FormulaError;
    QTest::newRow("1.*2e") << "1.*2e" << NumberError;
}

// A formula that failed to parse throws on every Calculate, even with enough values.
void TestCalcClass::invalid()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);
    TCalcClass calc;
    calc.setFormula(formula);
    QVERIFY(calc.failed());
    QCOMPARE(calc.errorText(), error);
    const long double values[] = {1, 2, 3};
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, 2));
    // Setting the variables parses again; the formula stays invalid.
    calc.setVariables({QStringLiteral("x"), QStringLiteral("y")});
    QVERIFY(calc.failed());
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, 2));
}

// Every formula here parses, but evaluation must throw. The causes are division by zero, arguments
// outside a function's domain, any non-finite intermediate result, and names that resolve to no
// variable. 1e5000*0 faults because the literal itself is already out of range, and 10^(-5000)
// faults instead of giving 0.
void TestCalcClass::arithmeticFaults_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("1/0") << "1/0";
    QTest::newRow("0/0") << "0/0";
    QTest::newRow("1/(1-1)") << "1/(1-1)";
    QTest::newRow("ctg(0)") << "ctg(0)";
    QTest::newRow("cosec(0)") << "cosec(0)";
    QTest::newRow("cth(0)") << "cth(0)";
    // With sech taken as 2/(e^x - e^-x), as the values table expects, its denominator is zero at
    // 0.
    QTest::newRow("sech(0)") << "sech(0)";
    QTest::newRow("sqrt(-1)") << "sqrt(-1)";
    QTest::newRow("log(0)") << "log(0)";
    QTest::newRow("ln(-1)") << "ln(-1)";
    QTest::newRow("arcsin(1.5)") << "arcsin(1.5)";
    QTest::newRow("arccos(-1.01)") << "arccos(-1.01)";
    QTest::newRow("exp overflow") << "exp(20000)";
    QTest::newRow("sh overflow") << "sh(-20000)";
    QTest::newRow("product overflow") << "1e4000*1e4000";
    QTest::newRow("literal beyond range") << "1e5000";
    QTest::newRow("literal beyond range times 0") << "1e5000*0";
    QTest::newRow("power overflow") << "10^5000";
    QTest::newRow("reciprocal of an overflowing power") << "10^(-5000)";
    QTest::newRow("sqr overflow") << "sqr(1e3000)";
    QTest::newRow("non-whole power of a negative base") << "(-8)^0.5";
    QTest::newRow("huge whole power of a negative base") << "(-2)^3000000000";
    QTest::newRow("0^(-1)") << "0^(-1)";
    QTest::newRow("0^(-0.5)") << "0^(-0.5)";
    // Unknown names are caught at evaluation, not at parse time.
    QTest::newRow("unknown identifier") << "foo+1";
}

// Checks the exception type first, then evaluates again to check its text. The second call also
// shows that a fault leaves the object able to evaluate again.
void TestCalcClass::arithmeticFaults()
{
    QFETCH(QString, formula);
    TCalcClass calc;
    calc.setFormula(formula);
    QVERIFY2(!calc.failed(), "the formula itself is well formed");
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate({}, -1));
    try {
        calc.Calculate({}, -1);
    } catch (const std::exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), FormulaError);
    }
}

// The texts sit near rounding boundaries or carry more digits than long double holds. Others lie
// at both ends of the long double range, including a value below the smallest normal one and one
// that underflows.
void TestCalcClass::numberConversion_data()
{
    QTest::addColumn<QString>("text");

    // Each must give exactly what the standard conversion gives.
    for (const char* text :
         {"0.1", "2.675", "19.42875", "0.3", "123.456", "0.858", "0.00785", "9999999999999999999",
          "18446744073709551615", "123456789012345678901234", "3.14159265358979323846264338327",
          "1e27", "1e28", "1.5e-27", "1.5e-28", "1e-4940", "1e-5000", "1.18973149535723176e4932",
          "0.000000000000000000000000000000000001", "100000000000000000000000000000",
          "5e-1", "2.5E+3"}) {
        QTest::newRow(text) << QString::fromLatin1(text);
    }
}

void TestCalcClass::numberConversion()
{
    QFETCH(QString, text);
    // Lower-cased before the reference conversion because the evaluator lower-cases the formula,
    // so "2.5E+3" is read as "2.5e+3".
    const QByteArray lowered = text.toLower().toLatin1();
    const long double expected = strtoldC(lowered.constData());
    // Compared exactly through std::optional, not with close(): the conversion must match strtold
    // bit for bit. The negated form goes in parentheses because only there may a sign follow an
    // operator.
    QCOMPARE(evaluate(text), std::optional(expected));
    QCOMPARE(evaluate("(-" + text + ")"), std::optional(-expected));
}

void TestCalcClass::numberConversionIgnoresLocale()
{
    // Qt programs run under the user's locale; a comma decimal separator must not change
    // how "2.5" reads.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text returned by setlocale may be overwritten by the next setlocale call, so it is
    // copied before the locale is changed.
    const QByteArray saved = previous ? previous : "C";
    const char* chosen = nullptr;
    // The first locale the system accepts wins; when none is installed, the locale is unchanged
    // and the test is skipped.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    }
    if (!chosen)
        QSKIP("no locale with a comma decimal separator is installed");
    // Restores the saved numeric locale even when a QCOMPARE below fails and returns early.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, saved.constData()); });
    QCOMPARE(evaluate("2.5*2"), std::optional(5.0L));
    // Many digits make sure the whole conversion path, not only a short one, ignores the comma
    // separator.
    QCOMPARE(evaluate("123456789012345678901234.5"), std::optional(strtoldC("123456789012345678901234.5")));
}

// Names match case-insensitively, and a repeated name resolves to its first index. In the
// duplicate row both a and A bind to index 0, so the result is 1+1 = 2.
void TestCalcClass::variables_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<std::vector<long double>>("values");
    QTest::addColumn<long double>("expected");

    QTest::newRow("case-insensitive") << "H*B+xs" << QStringList{"h", "b", "XS"}
                                      << std::vector<long double>{10, 2, 3} << 23.0L;
    QTest::newRow("duplicate takes the first") << "a+A" << QStringList{"A", "b", "a"}
                                               << std::vector<long double>{1, 2, 5} << 2.0L;
    // Names that are not valid identifiers are skipped but still take up their index. X1 is
    // therefore index 3, giving 4*2 = 8.
    QTest::newRow("placeholder names are skipped") << "x1*2" << QStringList{"0", "长度", "", "X1"}
                                                   << std::vector<long double>{0, 7, 8, 4} << 8.0L;
    QTest::newRow("underscore and digits") << "_a_1+b2" << QStringList{"_A_1", "B2"}
                                           << std::vector<long double>{1.5, 2} << 3.5L;
    QTest::newRow("variable exponent") << "x^n" << QStringList{"x", "n"}
                                       << std::vector<long double>{-2, 3} << -8.0L;
    QTest::newRow("parenthesised variable exponent") << "x^(n)" << QStringList{"x", "n"}
                                                     << std::vector<long double>{4, -1} << 0.25L;
    // A sign before a name negates the term: -x^2 with x = 3 gives -9, unlike the literal -2^2.
    QTest::newRow("negative variable") << "-x^2" << QStringList{"x"}
                                       << std::vector<long double>{3} << -9.0L;
    // Identifiers that begin with a function name are read as whole names, not as a function call.
    QTest::newRow("name resembling a function") << "sine+cosx" << QStringList{"SINE", "cosx"}
                                                << std::vector<long double>{1, 2} << 3.0L;
    QTest::newRow("H-section weight")
        << "((h-2*tf)*tw+2*b*tf+0.858*r*r)*0.00785" << QStringList{"h", "b", "tw", "tf", "r"}
        << std::vector<long double>{400, 200, 8, 13, 16}
        << ((400 - 2 * 13.0L) * 8 + 2 * 200 * 13.0L + 0.858L * 16 * 16) * 0.00785L;
}

// Runs the row through evaluate, so a parse fault or an evaluation fault shows up as an empty
// optional.
void TestCalcClass::variables()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, names);
    QFETCH(std::vector<long double>, values);
    QFETCH(long double, expected);
    const auto actual = evaluate(formula, names, values);
    QVERIFY(actual.has_value());
    QVERIFY2(close(*actual, expected), qPrintable(show(*actual) + " != " + show(expected)));
}

// Names are bound again on each setVariables. A missing name is an evaluation fault, not a parse
// fault, so supplying it later is enough.
void TestCalcClass::variablesResolveInEitherOrder()
{
    const long double values[] = {4, 5};
    TCalcClass calc;
    calc.setFormula(QStringLiteral("a*b"));
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, 1));
    calc.setVariables({QStringLiteral("a")});
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, 1));
    // Adding the missing name makes it resolvable without setting the formula again.
    calc.setVariables({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(calc.Calculate(values, 1), 20.0L);
    QCOMPARE(calc.Variables(), QStringList({"a", "b"}));
    // Swapping the names moves the indices.
    calc.setVariables({QStringLiteral("b"), QStringLiteral("a")});
    const long double swapped[] = {10, 3};
    QCOMPARE(calc.Calculate(swapped, 1), 30.0L);

    // Variables first, formula second.
    TCalcClass other;
    other.setVariables({QStringLiteral("a"), QStringLiteral("b")});
    other.setFormula(QStringLiteral("a-b"));
    // With a = 4 and b = 5 from values, a-b gives -1.
    QCOMPARE(other.Calculate(values, 1), -1.0L);

    // The list is copied: changing the caller's list later changes nothing.
    QStringList names{QStringLiteral("a"), QStringLiteral("b")};
    other.setVariables(names);
    names[0] = QStringLiteral("z");
    names.append(QStringLiteral("a"));
    QCOMPARE(other.Variables(), QStringList({"a", "b"}));
    QCOMPARE(other.Calculate(values, 1), -1.0L);
    // The new list is z, b, a, so a is now index 2 (value 7) and b is index 1 (value 2): 7-2 = 5.
    other.setVariables(names); // now a is index 2
    const long double three[] = {1, 2, 7};
    QCOMPARE(other.Calculate(three, 2), 5.0L);
}

// The second argument of Calculate is the index of the last value. Every name used must fall
// within it and within the span actually passed, which the std::span call with a length of 2
// checks.
void TestCalcClass::missingValuesRaise()
{
    TCalcClass calc;
    calc.setFormula(QStringLiteral("a+c"));
    calc.setVariables({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const long double values[] = {1, 2, 3};
    QCOMPARE(calc.Calculate(values, 2), 4.0L);
    // Fewer values than names: an error, never a read past the array.
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, 1));
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(std::span(values, 2), 2));
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate({}, -1));
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, -5));
    // Non-finite values are faults too.
    const long double bad[] = {1, 2, std::numeric_limits<long double>::quiet_NaN()};
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(bad, 2));
}

// Index 0 is a skipped placeholder, V1..V5000 take indices 1..5000, the duplicate v17 is 5001 and
// Last is 5002. The sum is 1+17+5000+0.5 = 5018.5.
void TestCalcClass::longVariableList()
{
    // Sheets can hold thousands of names; long lists are looked up through a table, which
    // must keep the first-entry and case rules.
    QStringList names{QStringLiteral("0")};
    std::vector<long double> values{0};
    for (int i = 1; i <= 5000; ++i) {
        names.append(QStringLiteral("V%1").arg(i));
        values.push_back(i);
    }
    names.append(QStringLiteral("v17")); // duplicate: the earlier V17 wins
    values.push_back(-1);
    names.append(QStringLiteral("Last"));
    values.push_back(0.5);

    TCalcClass calc;
    calc.setVariables(names);
    calc.setFormula(QStringLiteral("v1+V17+v5000+LAST"));
    QCOMPARE(calc.Calculate(values, int(values.size()) - 1), 1 + 17 + 5000 + 0.5L);
    // No name v5001 exists; the entry at index 5001 is named v17, so this must throw.
    calc.setFormula(QStringLiteral("v5001"));
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(values, int(values.size()) - 1));
}

// Formula first, then names. Upper-case L in the formula binds to "l". The first set gives
// (4-1)^2+4^2 = 25, square root 5; the second gives 5^2+12^2 = 169, square root 13.
void TestCalcClass::repeatedEvaluation()
{
    TCalcClass calc;
    calc.setFormula(QStringLiteral("sqrt(h2*h2-2*h1*h2+h1*h1+L*L)"));
    calc.setVariables({QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("l")});
    const long double first[] = {1, 4, 4};
    const long double second[] = {0, 5, 12};
    QCOMPARE(calc.Calculate(first, 2), 5.0L);
    QCOMPARE(calc.Calculate(second, 2), 13.0L);
    // A fault in one evaluation leaves the object usable.
    const long double negative[] = {0, 0, 0};
    calc.setFormula(QStringLiteral("1/l"));
    // l = 0 makes 1/l divide by zero; the next call with l = 4 gives 0.25.
    QVERIFY_THROWS_EXCEPTION(TCalcError, calc.Calculate(negative, 2));
    QCOMPARE(calc.Calculate(first, 2), 0.25L);
}

// Only ASCII letters are lowered, so the full-width letter is kept as given. Formula() returns
// text that later setFormula calls leave alone.
void TestCalcClass::formulaIsLowerCased()
{
    TCalcClass calc;
    calc.setFormula(QStringLiteral("H*B+Ｘ"));
    QCOMPARE(calc.Formula(), QStringLiteral("h*b+Ｘ")); // ASCII letters only
    calc.setFormula(QStringLiteral("SIN(A)"));
    QCOMPARE(calc.Formula(), QStringLiteral("sin(a)"));
    calc.setFormula(QStringLiteral("XY+1"));
    QCOMPARE(calc.Formula(), QStringLiteral("xy+1"));
    // The text handed in is not touched.
    const QString text = QStringLiteral("AB");
    calc.setFormula(text);
    QCOMPARE(text, QStringLiteral("AB"));
    QCOMPARE(calc.Formula(), QStringLiteral("ab"));
    // A copy of the stored formula handed out earlier keeps its text.
    const QString held = calc.Formula();
    calc.setFormula(QStringLiteral("CD"));
    QCOMPARE(held, QStringLiteral("ab"));
    QCOMPARE(calc.Formula(), QStringLiteral("cd"));
}

// errorText keeps the last fault after a later formula parses cleanly, so failed(), not an empty
// errorText, shows whether the current formula is valid.
void TestCalcClass::errorTextSurvivesSuccess()
{
    TCalcClass calc;
    calc.setFormula(QStringLiteral("1."));
    QCOMPARE(calc.errorText(), NumberError);
    calc.setFormula(QStringLiteral("1+1"));
    QVERIFY(!calc.failed());
    QCOMPARE(calc.errorText(), NumberError);
    QCOMPARE(calc.Calculate({}, -1), 2.0L);
    calc.setFormula(QStringLiteral("1+"));
    QCOMPARE(calc.errorText(), FormulaError);
}

// Exactly MaxNesting levels of parentheses, or of function calls, are accepted, and one level more
// is refused. A text of 200000 "(" is refused as well, without exhausting the stack.
void TestCalcClass::nestingLimit()
{
    const int limit = TCalcClass::MaxNesting;
    TCalcClass calc;
    calc.setFormula(QString(limit, u'(') + "2" + QString(limit, u')'));
    QVERIFY(!calc.failed());
    QCOMPARE(calc.Calculate({}, -1), 2.0L);

    QString sqrts;
    for (int i = 0; i < limit; ++i)
        sqrts += "sqrt(";
    calc.setFormula(sqrts + "1" + QString(limit, u')'));
    QCOMPARE(calc.Calculate({}, -1), 1.0L);

    // Deeper nesting is refused rather than exhausting the stack.
    calc.setFormula("(" + QString(limit, u'(') + "2" + QString(limit, u')') + ")");
    QVERIFY(calc.failed());
    QCOMPARE(calc.errorText(), FormulaError);
    calc.setFormula(QString(200000, u'('));
    QVERIFY(calc.failed());

    // A right-leaning tree within the limit needs a deep value stack.
    QString nested = "1";
    for (int i = 0; i < limit - 1; ++i)
        nested = "1+(" + nested;
    nested += QString(limit - 1, u')');
    calc.setFormula(nested);
    QVERIFY(!calc.failed());
    QCOMPARE(calc.Calculate({}, -1), static_cast<long double>(limit));
}

// Long flat chains carry no nesting, so their length is not limited. The sum has 200001 ones. The
// powers group left to right, so every step is 1^2 = 1. The 900 nested negations cancel in pairs
// to give 1, which expects MaxNesting to be at least 900.
void TestCalcClass::longChains()
{
    // Operator chains are not nesting: any length must parse and evaluate.
    QString sum = "1";
    for (int i = 0; i < 200000; ++i)
        sum += "+1";
    TCalcClass calc;
    calc.setFormula(sum);
    QCOMPARE(calc.Calculate({}, -1), 200001.0L);

    QString powers = "1";
    for (int i = 0; i < 100000; ++i)
        powers += "^2";
    calc.setFormula(powers);
    QCOMPARE(calc.Calculate({}, -1), 1.0L);

    QString negations;
    for (int i = 0; i < 900; ++i)
        negations += "-(";
    calc.setFormula(negations + "1" + QString(900, u')'));
    QCOMPARE(calc.Calculate({}, -1), 1.0L);
}

// Creates a main that runs the tests with a non-GUI application object. The moc output is included
// because the test class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCalcClass)
#include "tst_calcclass.moc"
