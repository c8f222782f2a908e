// Formula text as users type it: normalisation shown in the cell, what the evaluator
// gets, and the SUM terms over the variables of other rows.

#include "SheetFixture.h"
#include "formula/FormulaText.h"

#include <QTest>

class TestFormulaText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalise_data();
    void normalise();
    void sums_data();
    void sums();
    void illegalSums_data();
    void illegalSums();
    void sumTextInsideACellDoesNotLoop();
    void rangeTermLimit_data();
    void rangeTermLimit();
    void manyTermsAndComments();
};

void TestFormulaText::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("quantity");
    // shown is the cell text after the commit and quantity is the scQuantity text. An empty
    // quantity means evaluation failed, and then the total weight shows kFormulaError instead of
    // "0".
    QTest::newRow("full-width brackets") << "（1+2）*2" << "(1+2)*2" << "6";
    QTest::newRow("full-width stop") << "1。5" << "1.5" << "1.5";
    QTest::newRow("full-width braces") << "｛1+2｝*2" << "{1+2}*2" << "6";
    QTest::newRow("leading zeros") << ".25+.35" << "0.25+0.35" << "0.6";
    QTest::newRow("missing close") << "2*(3+4" << "2*(3+4)" << "14";
    // An extra ")" gets a matching "(" put at the front, giving ((3+4)*2).
    QTest::newRow("missing open") << "(3+4)*2)" << "((3+4)*2)" << "14";
    QTest::newRow("missing brace") << "{1+2*3" << "{1+2*3}" << "7";
    QTest::newRow("pi upper") << "2*PI" << "2*PI" << "6.28319";
    QTest::newRow("pi mixed") << "2*Pi" << "2*Pi" << "6.28319";
    // "%" divides by 100, so 15% evaluates to 0.15.
    QTest::newRow("percent") << "15%" << "15%" << "0.15";
    // The bracketed comments are dropped before evaluation, which leaves 3.75+2.88 = 6.63.
    QTest::newRow("comment") << "3.75+[wall]2.88" << "3.75+[wall]2.88" << "6.63";
    QTest::newRow("two comments") << "1[a]+[b]2" << "1[a]+[b]2" << "3";
    QTest::newRow("blanks") << "2 + 3" << "2 + 3" << "5";
    QTest::newRow("line break") << "1+\r\n2" << "1+\r\n2" << "3";
    QTest::newRow("braces nest groups") << "{2*(1+1)}^2" << "{2*(1+1)}^2" << "16";
    // With no a1 defined on the new sheet, SUM(a1) gives 0 rather than an error.
    QTest::newRow("keyword upper-cased") << "sum(a1)" << "SUM(a1)" << "0";
    // Only ASCII letters are letter cases of the keywords; the evaluator is ASCII too.
    QTest::newRow("long s is no s") << "ſum(a1)+.5" << "ſum(a1)+0.5" << "";
    QTest::newRow("dotted capital I is no i") << "2*pİ" << "2*pİ" << "";
}

void TestFormulaText::normalise()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, quantity);
    SheetFixture s;
    // type moves the cursor and commits, which is the edit the calculator reacts to. It recomputes
    // the row's quantity and total weight.
    s.type(scLengthFormula, 1, typed);
    QCOMPARE(s.at(scLengthFormula, 1), shown);
    QCOMPARE(s.at(scQuantity, 1), quantity);
    QCOMPARE(s.at(scTotalWeight, 1), quantity.isEmpty() ? TSheetCalc::kFormulaError : QStringLiteral("0"));
}

void TestFormulaText::sums_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("quantity");
    // A name alone matches every name that starts with it: X1+X2+X10 = 1+2+10 = 13. "X1" is an
    // exact match and leaves out X10.
    QTest::newRow("prefix") << "SUM(X)" << "13";
    QTest::newRow("exact") << "SUM(X1)" << "1";
    QTest::newRow("exact is case-sensitive") << "SUM(x1)" << "0";
    // X1:2 means X1 and X2, giving 1+2 = 3. X1:3 reaches X3, which is undefined, so the quantity
    // is empty and the total weight is an error.
    QTest::newRow("range") << "SUM(X1:2)" << "3";
    QTest::newRow("range of one") << "SUM(X1:1)" << "1";
    QTest::newRow("range reaching an undefined name") << "SUM(X1:3)" << "";
    // Both a1 rows are added: 12.5 + -3 = 9.5. Times 2 gives 19, which shows the terms are grouped
    // before the multiplication.
    QTest::newRow("mixed case keyword") << "Sum(a1)" << "9.5";
    QTest::newRow("negative weights join with their sign") << "SUM(a1)*2" << "19";
    QTest::newRow("inside braces") << "{1+2}*SUM(a1)" << "28.5";
    QTest::newRow("inside parentheses") << "(1+2)*SUM(a1)" << "28.5";
    // 9.5 from a1 plus 3 from X1:2 gives 12.5.
    QTest::newRow("two terms") << "SUM(a1)+SUM(X1:2)" << "12.5";
}

// Rows 1-3 define X1, X2, X10 with weights 1, 2, 10; rows 4-5 define a1 twice (12.5, -3).
void TestFormulaText::sums()
{
    QFETCH(QString, formula);
    QFETCH(QString, quantity);
    SheetFixture s;
    const char* names[] = {"X1", "X2", "X10", "a1", "a1"};
    const char* weights[] = {"1", "2", "10", "12.5", "-3"};
    for (int i = 0; i < 5; ++i) {
        // The names and weights are filled without events, so only the commit on row 10 makes the
        // calculator evaluate.
        s.fill(scVariable, i + 1, QString::fromLatin1(names[i]));
        s.fill(scTotalWeight, i + 1, QString::fromLatin1(weights[i]));
    }
    s.type(scLengthFormula, 10, formula);
    QCOMPARE(s.at(scQuantity, 10), quantity);
    if (quantity.isEmpty())
        QCOMPARE(s.at(scTotalWeight, 10), TSheetCalc::kFormulaError);
}

void TestFormulaText::illegalSums_data()
{
    QTest::addColumn<QString>("formula");
    // Each of these makes the quantity show kSumError and the total weight kFormulaError.
    QTest::newRow("empty argument") << "SUM()";
    QTest::newRow("range without number") << "SUM(X:5)";
    QTest::newRow("range to a name") << "SUM(X1:a)";
    QTest::newRow("letters after the number") << "SUM(X1a:3)";
    QTest::newRow("no parenthesis") << "SUMX";
    QTest::newRow("name containing sum") << "sumA+1";
    QTest::newRow("unclosed") << "1+SUM(";
    // A range this long would build a formula of millions of names and stall the sheet.
    QTest::newRow("huge range") << "SUM(X1:99999999)";
}

void TestFormulaText::illegalSums()
{
    QFETCH(QString, formula);
    SheetFixture s;
    s.fill(scVariable, 1, QStringLiteral("X1"));
    s.fill(scTotalWeight, 1, QStringLiteral("4"));
    s.type(scLengthFormula, 5, formula);
    QCOMPARE(s.at(scQuantity, 5), TSheetCalc::kSumError);
    QCOMPARE(s.at(scTotalWeight, 5), TSheetCalc::kFormulaError);
}

// A total weight typed by hand as "SUM(Z1)" on the row named Z1 would otherwise expand
// into itself for ever.
void TestFormulaText::sumTextInsideACellDoesNotLoop()
{
    // Row 1 is named Z1 and its own total weight text is "SUM(Z1)", so expanding row 3's formula
    // would pull that text back in again.
    SheetFixture s;
    s.fill(scVariable, 1, QStringLiteral("Z1"));
    s.fill(scTotalWeight, 1, QStringLiteral("SUM(Z1)"));
    s.type(scLengthFormula, 3, QStringLiteral("SUM(Z1)"));
    QCOMPARE(s.at(scTotalWeight, 3), TSheetCalc::kFormulaError);
}

void TestFormulaText::rangeTermLimit_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("legal");
    // Up to 10000 names are allowed, counting both ends: X1:10000 and X0:9999 each name 10000. One
    // more is refused.
    QTest::newRow("10000 names") << "SUM(X1:10000)" << true;
    QTest::newRow("10000 names from 0") << "SUM(X0:9999)" << true;
    QTest::newRow("10001 names") << "SUM(X1:10001)" << false;
    QTest::newRow("10001 names from 0") << "SUM(X0:10000)" << false;
}

void TestFormulaText::rangeTermLimit()
{
    QFETCH(QString, term);
    QFETCH(bool, legal);
    QString text = term;
    const bool ok = formulatext::expandSums(text, [](const QString&, bool) { return QStringLiteral("0"); });
    QCOMPARE(ok, legal);
    // A legal range becomes the names in parentheses joined by "+", so 10000 names have 9999
    // pluses. A refused term leaves the text exactly as it was.
    if (legal)
        QVERIFY(text.startsWith(u"(X") && text.endsWith(u")") && text.count(u'+') == 9999);
    else
        QCOMPARE(text, term);
}

// Texts of many terms and comments, as a pasted cell might hold.
void TestFormulaText::manyTermsAndComments()
{
    // 200000 repeats of the 5-character "1[c]+" make a text of about a million characters.
    const int n = 200000;
    QString comments;
    for (int i = 0; i < n; ++i)
        comments += QStringLiteral("1[c]+");
    // "]1[" has its close before its open, so it is not a comment and stays in the text.
    comments += QStringLiteral("]1[");
    QString expected;
    for (int i = 0; i < n; ++i)
        expected += QStringLiteral("1+");
    expected += QStringLiteral("]1[");
    QCOMPARE(formulatext::stripForEvaluator(comments), expected);

    QString sums;
    QString sumsExpected;
    for (int i = 0; i < n; ++i) {
        // Each SUM(a) is replaced by the lookup's text in parentheses, and each brace pair becomes
        // parentheses.
        sums += QStringLiteral("SUM(a)+{2}+");
        sumsExpected += QStringLiteral("(0+7)+(2)+");
    }
    sums += u'1';
    sumsExpected += u'1';
    QVERIFY(formulatext::expandSums(sums, [](const QString&, bool) { return QStringLiteral("0+7"); }));
    QCOMPARE(sums, sumsExpected);
}

QTEST_GUILESS_MAIN(TestFormulaText)
#include "tst_formulatext.moc"
