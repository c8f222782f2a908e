// What the sheet computes when the user commits a cell, and what F9 does.

#include "SheetFixture.h"

#include <QTest>

namespace {

struct RecordingReporter : IRefreshReporter {
    QStringList statuses;
    int maximum = -1;
    int last = -1;
    bool visible = false;
    void showStatus(const QString& text) override { statuses << text; }
    void showProgress(int max) override
    {
        maximum = max;
        visible = true;
    }
    void setProgress(int value) override { last = value; }
    void hideProgress() override { visible = false; }
};

} // namespace

class TestSheetCalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newSheetLayout();
    void markers_data();
    void markers();
    void rowColours();
    void ordinaryRow();
    void clearingFormulas();
    void unitWeightAndAreaEdits();
    void chapterRowHasNoWeight();
    void memberRow();
    void summaryRow();
    void invalidFormulas_data();
    void invalidFormulas();
    void growsAtSecondToLastRow();
    void variablesByName();
    void variableTableFollowsRenames_data();
    void variableTableFollowsRenames();
    void refreshSeesVariablesFromBefore();
    void refreshFillsCountValues();
    void refreshMemberTotalsFollowTheLastPartComputed();
    void refreshLargeMember();
};

void TestSheetCalc::newSheetLayout()
{
    SheetFixture s;
    QCOMPARE(s.g.rowCount(), 51);
    QCOMPARE(s.g.colCount(), 21);
    int visible = 0;
    for (int c = 0; c < 21; ++c)
        visible += s.g.colVisible(c) ? 1 : 0;
    QCOMPARE(visible, 17);
    for (int c : {int(scCountValue), int(scID), int(scSID), int(scMemberCount)})
        QVERIFY(!s.g.colVisible(c));
    QCOMPARE(s.at(scLengthFormula, 0), QStringLiteral("长度m(面积m2)计算公式"));
    QCOMPARE(s.at(scTotalWeight, 0), QStringLiteral("总重量(Kg)"));
    QCOMPARE(s.g.colWidth(scLengthFormula), 180);
    QCOMPARE(s.g.colAlign(scQuantity), grid::HAlign::Right);
    QVERIFY(s.g.colWordWrap(scMemberName) && s.g.colWordWrap(scLengthFormula) && s.g.colWordWrap(scCountFormula));
    QVERIFY(!sheetCellEditable(scQuantity, 3));
    QVERIFY(sheetCellEditable(scTotalWeight, 3));
}

void TestSheetCalc::markers_data()
{
    QTest::addColumn<QString>("partNo");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("member") << "*" << "【构件】" << int(rkMember);
    QTest::newRow("summary") << "**" << "【汇总】" << int(rkSummary);
    QTest::newRow("asterisk and blank") << "* " << "" << int(rkItem);
    QTest::newRow("three asterisks") << "***" << "" << int(rkItem);
}

void TestSheetCalc::markers()
{
    QFETCH(QString, partNo);
    QFETCH(QString, type);
    QFETCH(int, kind);
    SheetFixture s;
    s.type(scPartNo, 2, partNo);
    QCOMPARE(s.at(scType, 2), type);
    QCOMPARE(int(rowKind(s.g, 2)), kind);
    // Removing the marker writes nothing.
    s.type(scPartNo, 2, QString());
    QCOMPARE(s.at(scType, 2), type);
}

void TestSheetCalc::rowColours()
{
    SheetFixture s;
    s.fill(scQuotaNo, 1, QStringLiteral("#"));
    s.fill(scQuotaNo, 2, QStringLiteral("#"));
    s.fill(scPartNo, 2, QStringLiteral("*"));
    s.fill(scPartNo, 3, QStringLiteral("**"));
    s.g.setCellColor(scTotalWeight, 4, 0x00123456);
    QCOMPARE(sheetCellColor(s.g, scMemberName, 1, s.options), kChapterColor);
    QCOMPARE(sheetCellColor(s.g, scMemberName, 2, s.options), s.options.Variable); // the later test wins
    QCOMPARE(sheetCellColor(s.g, scRemark, 3, s.options), s.options.Sum);
    QCOMPARE(sheetCellColor(s.g, scNo, 2, s.options), grid::clWindow);
    QCOMPARE(sheetCellColor(s.g, scTotalWeight, 4, s.options), grid::Color(0x00123456));
    QCOMPARE(sheetCellColor(s.g, scTotalWeight, 5, s.options), grid::clWindow);
    // Options are read at paint time.
    s.options.Variable = 0x000000FF;
    QCOMPARE(sheetCellColor(s.g, scMemberName, 2, s.options), grid::Color(0x000000FF));
}

void TestSheetCalc::ordinaryRow()
{
    SheetFixture s;
    s.type(scUnitWeight, 1, QStringLiteral("7.85"));
    s.type(scLengthFormula, 1, QStringLiteral("3*2.5"));
    QCOMPARE(s.at(scQuantity, 1), QStringLiteral("7.5"));
    QCOMPARE(s.at(scCountValue, 1), QString());
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("58.875"));
    QCOMPARE(s.g.cellColor(scTotalWeight, 1), s.options.Amount);

    s.type(scCountFormula, 1, QStringLiteral("1/3"));
    QCOMPARE(s.at(scCountValue, 1), QStringLiteral("0.33"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("19.429"));

    s.type(scCountFormula, 1, QStringLiteral("1.005"));
    QCOMPARE(s.at(scCountValue, 1), QStringLiteral("1.01"));

    s.type(scLengthFormula, 2, QStringLiteral("1/7"));
    QCOMPARE(s.at(scQuantity, 2), QStringLiteral("0.14286"));

    s.type(scSurfaceArea, 1, QStringLiteral("0.5"));
    s.type(scCountFormula, 1, QStringLiteral("2"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("117.75"));
    QCOMPARE(s.at(scTotalArea, 1), QStringLiteral("7.5"));
    QCOMPARE(s.g.cellColor(scTotalArea, 1), s.options.Amount);
}

void TestSheetCalc::clearingFormulas()
{
    SheetFixture s;
    s.type(scUnitWeight, 1, QStringLiteral("2"));
    s.type(scSurfaceArea, 1, QStringLiteral("1"));
    s.type(scLengthFormula, 1, QStringLiteral("3"));
    QCOMPARE(s.at(scTotalArea, 1), QStringLiteral("3"));
    s.type(scLengthFormula, 1, QStringLiteral("  "));
    for (int c : {int(scQuantity), int(scTotalWeight), int(scTotalArea)}) {
        QCOMPARE(s.at(c, 1), QString());
        QCOMPARE(s.g.cellColor(c, 1), grid::clWindow);
    }

    // A row without formulas loses its totals when its count formula is cleared.
    s.fill(scTotalWeight, 2, QStringLiteral("99"));
    s.fill(scTotalArea, 2, QStringLiteral("9"));
    s.type(scCountFormula, 2, QString());
    QCOMPARE(s.at(scTotalWeight, 2), QString());
    QCOMPARE(s.at(scTotalArea, 2), QString());
}

void TestSheetCalc::unitWeightAndAreaEdits()
{
    SheetFixture s;
    s.type(scLengthFormula, 1, QStringLiteral("2"));
    s.type(scCountFormula, 1, QStringLiteral("3"));
    s.type(scUnitWeight, 1, QStringLiteral("1.5"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("9"));
    s.type(scSurfaceArea, 1, QStringLiteral("0.125"));
    QCOMPARE(s.at(scTotalArea, 1), QStringLiteral("0.75"));
    // Typing into a summary row's unit weight leaves its summary value alone.
    s.fill(scPartNo, 2, QStringLiteral("**"));
    s.fill(scTotalWeight, 2, QStringLiteral("42"));
    s.type(scUnitWeight, 2, QStringLiteral("5"));
    QCOMPARE(s.at(scTotalWeight, 2), QStringLiteral("42"));
}

void TestSheetCalc::chapterRowHasNoWeight()
{
    SheetFixture s;
    s.fill(scQuotaNo, 1, QStringLiteral("#"));
    s.fill(scUnitWeight, 1, QStringLiteral("10"));
    s.type(scLengthFormula, 1, QStringLiteral("2"));
    QCOMPARE(s.at(scQuantity, 1), QStringLiteral("2"));
    QCOMPARE(s.at(scTotalWeight, 1), QString());
}

void TestSheetCalc::memberRow()
{
    SheetFixture s;
    s.type(scPartNo, 1, QStringLiteral("*"));
    s.type(scUnitWeight, 2, QStringLiteral("10"));
    s.type(scSurfaceArea, 2, QStringLiteral("1"));
    s.type(scLengthFormula, 2, QStringLiteral("1"));
    // A summary row among the parts is not added into the member.
    s.type(scPartNo, 3, QStringLiteral("**"));
    s.fill(scTotalWeight, 3, QStringLiteral("1000"));
    s.fill(scTotalArea, 3, QStringLiteral("1000"));
    s.type(scUnitWeight, 4, QStringLiteral("5.5"));
    s.type(scSurfaceArea, 4, QStringLiteral("2"));
    s.type(scLengthFormula, 4, QStringLiteral("1"));
    // The next member ends the range.
    s.type(scPartNo, 5, QStringLiteral("*"));
    s.type(scUnitWeight, 6, QStringLiteral("7"));
    s.type(scLengthFormula, 6, QStringLiteral("1"));

    s.type(scCountFormula, 1, QStringLiteral("2"));
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("15.5"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("31"));
    QCOMPARE(s.at(scSurfaceArea, 1), QStringLiteral("3"));
    QCOMPARE(s.at(scTotalArea, 1), QStringLiteral("6"));
    QCOMPARE(s.at(scMemberCount, 2), QStringLiteral("2"));
    QCOMPARE(s.at(scMemberCount, 4), QStringLiteral("2"));
    QCOMPARE(s.at(scMemberCount, 6), QString());
    QCOMPARE(s.at(scUnitWeight, 5), QStringLiteral("7"));

    // Editing a part updates its member only.
    s.type(scLengthFormula, 4, QStringLiteral("2"));
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("21"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("42"));
    QCOMPARE(s.at(scUnitWeight, 5), QStringLiteral("7"));
}

void TestSheetCalc::summaryRow()
{
    SheetFixture s;
    s.fill(scVariable, 1, QStringLiteral("a1"));
    s.fill(scTotalWeight, 1, QStringLiteral("12.5"));
    s.fill(scVariable, 2, QStringLiteral("a2"));
    s.fill(scTotalWeight, 2, QStringLiteral("-3"));
    s.type(scPartNo, 5, QStringLiteral("**"));
    s.type(scLengthFormula, 5, QStringLiteral("SUM(a)"));
    QCOMPARE(s.at(scTotalWeight, 5), QStringLiteral("9.5"));
    QCOMPARE(s.at(scQuantity, 5), QString());
    s.type(scCountFormula, 5, QStringLiteral("10"));
    QCOMPARE(s.at(scTotalWeight, 5), QStringLiteral("9.5"));
    QCOMPARE(s.at(scCountValue, 5), QString());
}

void TestSheetCalc::invalidFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("double operator") << "3--1";
    QTest::newRow("division by zero") << "1/0";
    QTest::newRow("negative root") << "sqrt(-1)";
    QTest::newRow("unknown name") << "L*2";
    QTest::newRow("overflow") << "10^5000";
    QTest::newRow("literal overflow") << "1e99999";
    QTest::newRow("tab") << "1\t+2";
    QTest::newRow("stray bracket") << "1]+2";
    QTest::newRow("only brackets") << "((((";
    QTest::newRow("deep nesting") << QString(5000, u'(') + u'1';
    QTest::newRow("non-ascii") << "2×3";
}

void TestSheetCalc::invalidFormulas()
{
    QFETCH(QString, formula);
    SheetFixture s;
    s.type(scLengthFormula, 1, formula);
    QCOMPARE(s.at(scTotalWeight, 1), TSheetCalc::kFormulaError);
    s.type(scCountFormula, 2, formula);
    QCOMPARE(s.at(scTotalWeight, 2), TSheetCalc::kFormulaError);
}

void TestSheetCalc::growsAtSecondToLastRow()
{
    SheetFixture s;
    s.type(scLengthFormula, 49, QStringLiteral("1"));
    QCOMPARE(s.g.rowCount(), 52);
    s.type(scLengthFormula, 10, QStringLiteral("1"));
    QCOMPARE(s.g.rowCount(), 52);
}

void TestSheetCalc::variablesByName()
{
    SheetFixture s;
    // Defined twice: by name the topmost row wins.
    s.fill(scVariable, 3, QStringLiteral("L1"));
    s.fill(scTotalWeight, 3, QStringLiteral("2"));
    s.fill(scVariable, 9, QStringLiteral("l1"));
    s.fill(scTotalWeight, 9, QStringLiteral("5"));
    s.type(scLengthFormula, 1, QStringLiteral("L1*10"));
    QCOMPARE(s.at(scQuantity, 1), QStringLiteral("20"));
    s.type(scLengthFormula, 2, QStringLiteral("SUM(L1)"));
    QCOMPARE(s.at(scQuantity, 2), QStringLiteral("2"));

    // A variable defined far down the sheet is found by name too.
    s.g.setRowCount(200);
    s.fill(scVariable, 150, QStringLiteral("deep"));
    s.fill(scTotalWeight, 150, QStringLiteral("4.25"));
    s.type(scLengthFormula, 4, QStringLiteral("deep*2"));
    QCOMPARE(s.at(scQuantity, 4), QStringLiteral("8.5"));
    // A name that changes is picked up by the next evaluation.
    s.type(scVariable, 150, QStringLiteral("deeper"));
    s.type(scLengthFormula, 4, QStringLiteral("deeper*2"));
    QCOMPARE(s.at(scQuantity, 4), QStringLiteral("8.5"));
    s.type(scLengthFormula, 5, QStringLiteral("deep*2"));
    QCOMPARE(s.at(scTotalWeight, 5), TSheetCalc::kFormulaError);
}

void TestSheetCalc::variableTableFollowsRenames_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("quantity");
    // The SUM term looks at the variable column before the table is built for the name.
    QTest::newRow("sum term before the name") << "SUM(B)+B" << "10";
    QTest::newRow("name alone") << "B*3" << "15";
}

// Row 1's variable is renamed between edits, with and without changes of the sheet's
// structure in between; every evaluation must see the name as it now stands.
void TestSheetCalc::variableTableFollowsRenames()
{
    QFETCH(QString, formula);
    QFETCH(QString, quantity);
    SheetFixture s;
    s.fill(scTotalWeight, 1, QStringLiteral("5"));
    for (int round = 0; round < 24; ++round) {
        const QString name = round % 2 ? QStringLiteral("B") : QStringLiteral("A");
        for (int k = 0; k <= round % 3; ++k)
            s.fill(scVariable, 1, name);
        for (int k = 0; k < (round / 3) % 3; ++k)
            s.g.setColWidth(scRemark, 80 + k);
        s.type(scLengthFormula, 3, round % 2 ? formula : QStringLiteral("A*3"));
        QCOMPARE(s.at(scQuantity, 3), round % 2 ? quantity : QStringLiteral("15"));
    }
}

void TestSheetCalc::refreshSeesVariablesFromBefore()
{
    SheetFixture s;
    RecordingReporter reporter;
    s.calc.setReporter(&reporter);
    s.fill(scUnitWeight, 1, QStringLiteral("1"));
    s.fill(scLengthFormula, 1, QStringLiteral("4"));
    s.fill(scVariable, 1, QStringLiteral("A"));
    s.fill(scTotalWeight, 1, QStringLiteral("1"));
    s.fill(scLengthFormula, 2, QStringLiteral("A*2"));
    s.fill(scPartNo, 3, QStringLiteral("**"));
    s.fill(scLengthFormula, 3, QStringLiteral("SUM(A)"));

    s.calc.RefreshAll();
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("4"));
    QCOMPARE(s.at(scQuantity, 2), QStringLiteral("2"));      // A as it was before F9
    QCOMPARE(s.at(scTotalWeight, 3), QStringLiteral("4"));   // SUM reads the cells as they are now
    QCOMPARE(reporter.statuses, (QStringList{TSheetCalc::kRefreshStatus, TSheetCalc::kReadyStatus}));
    QCOMPARE(reporter.maximum, 50);
    QCOMPARE(reporter.last, 50);
    QVERIFY(!reporter.visible);
    QVERIFY(!s.calc.refreshing());
    QVERIFY(!s.g.isUpdating());

    s.calc.RefreshAll();
    QCOMPARE(s.at(scQuantity, 2), QStringLiteral("8"));
}

void TestSheetCalc::refreshFillsCountValues()
{
    SheetFixture s;
    s.fill(scLengthFormula, 1, QStringLiteral("2"));
    s.fill(scLengthFormula, 2, QStringLiteral("2"));
    s.fill(scCountFormula, 2, QStringLiteral("3"));
    const int rows = s.g.rowCount();
    s.calc.RefreshAll();
    QCOMPARE(s.at(scCountValue, 1), QStringLiteral("1"));
    QCOMPARE(s.at(scCountValue, 2), QStringLiteral("3"));
    QCOMPARE(s.at(scCountValue, 3), QString());
    QCOMPARE(s.g.rowCount(), rows); // F9 never grows the sheet
}

// During F9 a member's totals are those of the last part row that asked for them: a
// part whose formulas fail never asks, so its old weight still counts on the first F9.
void TestSheetCalc::refreshMemberTotalsFollowTheLastPartComputed()
{
    SheetFixture s;
    s.fill(scPartNo, 1, QStringLiteral("*"));
    s.fill(scUnitWeight, 2, QStringLiteral("2"));
    s.fill(scLengthFormula, 2, QStringLiteral("5"));
    s.fill(scTotalWeight, 3, QStringLiteral("5"));
    s.fill(scLengthFormula, 3, QStringLiteral("1+"));
    s.fill(scCountFormula, 3, QStringLiteral("2*-3"));
    s.fill(scTotalWeight, 4, QStringLiteral("0.5"));  // a part without formulas

    s.calc.RefreshAll();
    QCOMPARE(s.at(scTotalWeight, 3), TSheetCalc::kFormulaError);
    QCOMPARE(s.at(scTotalWeight, 4), QString());      // cleared by its empty count formula
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("15.5"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("15.5"));

    s.calc.RefreshAll();
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("10"));
}

void TestSheetCalc::refreshLargeMember()
{
    SheetFixture s;
    const int parts = 3000;
    s.g.setRowCount(parts + 10);
    s.fill(scPartNo, 1, QStringLiteral("*"));
    s.fill(scCountFormula, 1, QStringLiteral("2"));
    s.fill(scVariable, 1, QStringLiteral("M1"));
    for (int r = 2; r < 2 + parts; ++r) {
        s.fill(scUnitWeight, r, QStringLiteral("1"));
        s.fill(scLengthFormula, r, QStringLiteral("0.5"));
    }
    // A summary in the middle of the member reads the member's total as computed so far.
    const int mid = 2 + parts / 2;
    s.g.insertRows(mid, 1);
    s.fill(scPartNo, mid, QStringLiteral("**"));
    s.fill(scLengthFormula, mid, QStringLiteral("SUM(M1)"));
    s.calc.RefreshAll();
    QCOMPARE(s.at(scUnitWeight, 1), QString::number(parts * 0.5));
    QCOMPARE(s.at(scTotalWeight, 1), QString::number(parts));
    QCOMPARE(s.at(scTotalWeight, mid), QString::number(parts / 2 * 0.5 * 2));
}

QTEST_GUILESS_MAIN(TestSheetCalc)
#include "tst_sheetcalc.moc"
