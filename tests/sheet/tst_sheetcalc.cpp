// What the sheet computes when the user commits a cell, and what F9 does.

#include "SheetFixture.h"

#include "platform/NumberText.h"
#include "sheet/SheetEditing.h"
#include "sheet/SheetFiles.h"
#include "shell/ExcelImport.h"
#include "summary/SteelSummary.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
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

// Cells named by a letter and a row: "L2" is the length formula of row 2.
int columnOf(QChar letter)
{
    switch (letter.unicode()) {
    case 'H': return scQuotaNo;
    case 'P': return scPartNo;
    case 'L': return scLengthFormula;
    case 'Q': return scQuantity;
    case 'C': return scCountFormula;
    case 'N': return scCountValue;
    case 'U': return scUnitWeight;
    case 'W': return scTotalWeight;
    case 'S': return scSurfaceArea;
    case 'A': return scTotalArea;
    case 'M': return scMemberCount;
    default: return -1;
    }
}

long double shown(const grid::DataGrid& g, int col, int row, long double def)
{
    return numtext::toNumber(g.text(col, row), def);
}

// Every member row holds what its parts show now: the sums of their total weights and
// areas (an error text counting 0) and those times its count (unless its own count
// formula failed). Returns the first row that breaks it, or 0.
int memberOutOfStep(const grid::DataGrid& g)
{
    const int rows = g.rowCount();
    for (int m = 1; m < rows; ++m) {
        if (!isMember(g, m))
            continue;
        long double weight = 0, area = 0;
        for (int r = m + 1; r < rows && !isMember(g, r); ++r) {
            if (isSummary(g, r))
                continue;
            weight += shown(g, scTotalWeight, r, 0);
            area += shown(g, scTotalArea, r, 0);
        }
        const long double count = shown(g, scCountValue, m, 1);
        const auto near = [](long double a, long double b) { return a - b < 0.0006L && b - a < 0.0006L; };
        const bool countFailed = g.text(scTotalWeight, m) == TSheetCalc::kFormulaError;
        if (!near(shown(g, scUnitWeight, m, 0), weight) || !near(shown(g, scSurfaceArea, m, 0), area)
            || (!countFailed && !near(shown(g, scTotalWeight, m, 0), count * shown(g, scUnitWeight, m, 0)))
            || !near(shown(g, scTotalArea, m, 0), count * shown(g, scSurfaceArea, m, 0)))
            return m;
    }
    return 0;
}

// Every row under a member that has a total weight counts for that member's count: it holds
// the member's count value text in its member count, and a row without a weight holds none.
// Returns the first row that breaks it, or 0.
int memberCountOutOfStep(const grid::DataGrid& g)
{
    int member = 0;
    for (int r = 1; r < g.rowCount(); ++r) {
        if (isMember(g, r)) {
            member = r;
            continue;
        }
        if (member == 0)
            continue;
        const QString expected = g.text(scTotalWeight, r).isEmpty() ? QString() : g.text(scCountValue, member);
        if (g.text(scMemberCount, r) != expected)
            return r;
    }
    return 0;
}

// Everything a sheet shows and keeps: every cell's text and its background.
QStringList sheetState(const grid::DataGrid& g)
{
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r) {
        QString line;
        for (int c = 1; c < g.colCount(); ++c)
            line += g.text(c, r) + u'|' + QString::number(g.cellColor(c, r), 16) + u'|';
        out << line;
    }
    return out;
}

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
    void refreshMemberHoldsWhatItsPartsShow();
    void refreshLargeMember();
    void recalculationFaults_data();
    void recalculationFaults();
    void refreshAgreesWithEdits();
    void refreshIsOnePass_data();
    void refreshIsOnePass();
    void importCountsPartsWithTheirMember();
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
    QCOMPARE(s.at(scMemberCount, 6), QStringLiteral("1"));   // its own member's count, as F9 gives it

    // A part's new unit weight or area (a steel picked from the library) reaches its member.
    s.type(scUnitWeight, 2, QStringLiteral("20"));
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("25.5"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("51"));
    s.type(scSurfaceArea, 4, QStringLiteral("4"));
    QCOMPARE(s.at(scSurfaceArea, 1), QStringLiteral("5"));
    QCOMPARE(s.at(scTotalArea, 1), QStringLiteral("10"));
    s.type(scUnitWeight, 2, QStringLiteral("10"));
    s.type(scSurfaceArea, 4, QStringLiteral("2"));
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("15.5"));
    QCOMPARE(s.at(scSurfaceArea, 1), QStringLiteral("3"));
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

// After F9 a member holds what its parts show, whether they were computed, failed or
// cleared by their empty count formula.
void TestSheetCalc::refreshMemberHoldsWhatItsPartsShow()
{
    SheetFixture s;
    s.fill(scPartNo, 1, QStringLiteral("*"));
    s.fill(scUnitWeight, 2, QStringLiteral("2"));
    s.fill(scLengthFormula, 2, QStringLiteral("5"));
    s.fill(scTotalWeight, 3, QStringLiteral("5"));
    s.fill(scLengthFormula, 3, QStringLiteral("1+"));
    s.fill(scCountFormula, 3, QStringLiteral("2*-3"));
    s.fill(scTotalWeight, 4, QStringLiteral("0.5"));  // a part without formulas
    // A member without parts holds nothing, whatever it held before.
    s.fill(scPartNo, 5, QStringLiteral("*"));
    s.fill(scUnitWeight, 5, QStringLiteral("7"));
    s.fill(scTotalWeight, 5, QStringLiteral("7"));
    s.fill(scPartNo, 6, QStringLiteral("*"));

    s.calc.RefreshAll();
    QCOMPARE(s.at(scTotalWeight, 3), TSheetCalc::kFormulaError);
    QCOMPARE(s.at(scTotalWeight, 4), QString());      // cleared by its empty count formula
    QCOMPARE(s.at(scUnitWeight, 1), QStringLiteral("10"));
    QCOMPARE(s.at(scTotalWeight, 1), QStringLiteral("10"));
    QCOMPARE(s.at(scUnitWeight, 5), QStringLiteral("0"));
    QCOMPARE(s.at(scTotalWeight, 5), QStringLiteral("0"));
    QCOMPARE(memberOutOfStep(s.g), 0);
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

// Steps are "L2=5" (typed), "l2=5" (filled as a document is opened) or "F9"; expected
// cells are "W1=5". A member row always equals the sum of what its parts show now.
void TestSheetCalc::recalculationFaults_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    const QString err = TSheetCalc::kFormulaError;
    const QStringList member{"P1=*", "U2=1", "L2=5", "U3=10", "L3=2"};
    QTest::newRow("part's count fails after its length")
        << member + QStringList{"C3=3+"} << QStringList{"W3=" + err, "U1=5", "W1=5"};
    QTest::newRow("part's count fails, then F9")
        << member + QStringList{"C3=3+", "F9"} << QStringList{"W3=" + err, "U1=5", "W1=5"};
    QTest::newRow("part's length fails")
        << member + QStringList{"L3=2+"} << QStringList{"W3=" + err, "Q3=", "U1=5", "W1=5"};
    QTest::newRow("failing length, F9")
        << QStringList{"U1=10", "L1=2", "L1=2+", "F9"} << QStringList{"W1=" + err, "Q1="};
    QTest::newRow("failing length, count edited")
        << QStringList{"U1=10", "L1=2", "L1=2+", "C1=3"} << QStringList{"W1=" + err, "Q1=", "N1=3"};
    QTest::newRow("failing length takes the area of its old quantity")
        << QStringList{"U1=10", "S1=1.5", "L1=2", "L1=2+"} << QStringList{"W1=" + err, "Q1=", "A1=0"};
    QTest::newRow("failing length takes the area of its old quantity, F9")
        << QStringList{"U1=10", "S1=1.5", "L1=2", "L1=2+", "F9"} << QStringList{"W1=" + err, "Q1=", "A1=0"};
    QTest::newRow("failing length with an old quantity, F9")
        << QStringList{"u1=10", "q1=2", "l1=2+", "F9"} << QStringList{"W1=" + err, "Q1=", "N1=1"};
    QTest::newRow("illegal SUM keeps its text through the count")
        << QStringList{"U1=10", "L1=2", "L1=SUM()", "C1=2"}
        << QStringList{"W1=" + err, "Q1=" + TSheetCalc::kSumError};
    QTest::newRow("part's length cleared")
        << member + QStringList{"L3="} << QStringList{"W3=", "Q3=", "U1=5", "W1=5"};
    QTest::newRow("part's only count cleared")
        << QStringList{"P1=*", "U2=4", "C2=2", "C2="} << QStringList{"W2=", "U1=0", "W1=0"};
    QTest::newRow("member's count fails")
        << member + QStringList{"C1=2", "C1=3+", "L2=6"} << QStringList{"W1=" + err, "U1=26"};
    QTest::newRow("member's count fails, F9")
        << member + QStringList{"C1=3+", "F9"} << QStringList{"W1=" + err, "U1=25"};
    QTest::newRow("part's unit weight changed")
        << member + QStringList{"U3=1"} << QStringList{"W3=2", "U1=7", "W1=7"};
    QTest::newRow("failing length, unit weight changed")
        << QStringList{"U1=10", "L1=2+", "U1=3"} << QStringList{"W1=" + err, "Q1="};
    // Read from a file without quantities: the count is computed as before, no error.
    QTest::newRow("length not computed yet, count edited")
        << QStringList{"u1=10", "l1=2", "C1=3"} << QStringList{"W1=30", "Q1="};
    // A cleared count leaves no old count value behind for a length typed later.
    QTest::newRow("count cleared, then a length")
        << QStringList{"U1=10", "C1=2", "C1=", "L1=3"} << QStringList{"W1=30", "N1="};

    // Rows take their member's count however they come to be computed, and rows inserted
    // or deleted ("+3", "-3") or markers typed leave every member as F9 would.
    QTest::newRow("part computed after its member's count")
        << QStringList{"P1=*", "C1=3", "U2=2", "L2=5"} << QStringList{"U1=10", "W1=30", "M2=3"};
    QTest::newRow("part's weight cleared: no count")
        << QStringList{"P1=*", "C1=3", "U2=2", "L2=5", "L2="} << QStringList{"W2=", "M2=", "U1=0"};
    QTest::newRow("member row put in above parts")
        << member + QStringList{"C1=2", "+3", "P3=*", "C3=3"}
        << QStringList{"U1=5", "W1=10", "M2=2", "U3=20", "W3=60", "M4=3"};
    QTest::newRow("member marker typed over a part")
        << member + QStringList{"C1=2", "P3=*"} << QStringList{"U1=5", "W1=10", "U3=0", "W3=0"};
    QTest::newRow("member marker taken away")
        << member + QStringList{"C1=2", "+3", "P3=*", "C3=3", "P3="} << QStringList{"U1=85", "W1=170", "M4=2"};
    QTest::newRow("summary marker typed in a member")
        << member + QStringList{"P3=**"} << QStringList{"U1=5", "W1=5"};
    QTest::newRow("part row deleted")
        << member + QStringList{"-2"} << QStringList{"U1=20", "W1=20"};
    QTest::newRow("last part row deleted")
        << member + QStringList{"-3"} << QStringList{"U1=5", "W1=5"};
    QTest::newRow("member row deleted")
        << QStringList{"P1=*", "C1=2", "U2=1", "L2=5", "P3=*", "C3=3", "U4=10", "L4=2", "-3"}
        << QStringList{"U1=25", "W1=50", "M3=2"};
    QTest::newRow("chapter row's count in a member")
        << QStringList{"P1=*", "H2=#", "U2=2", "L2=2", "C2=2"} << QStringList{"W2=4", "U1=4", "W1=4", "M2=1"};
    QTest::newRow("empty row inserted")
        << member + QStringList{"C1=2", "+3"} << QStringList{"U1=25", "W1=50", "M2=2", "M4=2"};
}

void TestSheetCalc::recalculationFaults()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    SheetFixture s;
    for (const QString& step : steps) {
        if (step == QStringLiteral("F9")) {
            s.calc.RefreshAll();
            continue;
        }
        if (step.startsWith(u'+') || step.startsWith(u'-')) {
            const int row = step.mid(1).toInt();
            s.g.setCurrentCell(scRemark, row);
            s.g.setSelection({{scRemark, row, scRemark, row}});
            if (step.startsWith(u'+'))
                sheetedit::insertRows(s.g);
            else
                sheetedit::deleteRows(s.g, s.calc);
            continue;
        }
        const int eq = int(step.indexOf(u'='));
        const int col = columnOf(step.at(0).toUpper());
        const int row = step.mid(1, eq - 1).toInt();
        QVERIFY2(col > 0 && row > 0, qPrintable(step));
        if (step.at(0).isUpper())
            s.type(col, row, step.mid(eq + 1));
        else
            s.fill(col, row, step.mid(eq + 1));
    }
    for (const QString& cell : expected) {
        const int eq = int(cell.indexOf(u'='));
        QCOMPARE(s.at(columnOf(cell.at(0)), cell.mid(1, eq - 1).toInt()), cell.mid(eq + 1));
    }
    QCOMPARE(memberOutOfStep(s.g), 0);
    QCOMPARE(memberCountOutOfStep(s.g), 0);
}

// Random sheets from a fixed seed whose formulas name no variables: F9 over the filled
// sheet and the same formulas committed one by one, top to bottom, must show the same
// figures. Every member holds what its parts show throughout, also along random edits
// afterwards and a final F9.
void TestSheetCalc::refreshAgreesWithEdits()
{
    QRandomGenerator rng(20261213);
    const auto pick = [&rng](const QStringList& from) { return from.at(int(rng.bounded(quint32(from.size())))); };
    const QStringList lengths{"", "", "2", "3*2.5", "1/7", "(1+2)*3", "0.5", "2+", "1/0", " "};
    const QStringList counts{"", "", "", "2", "1/3", "0", "3+", "sqrt(-1)"};
    const QStringList weights{"", "7.85", "2", "0.5", "12"};
    const QStringList areas{"", "", "1.2", "0.25"};
    const int rows = 20;

    struct Row { QString marker, length, count, weight, area; };
    const auto fillInputs = [](SheetFixture& s, const std::vector<Row>& sheet, bool withFormulas) {
        for (int r = 1; r <= int(sheet.size()); ++r) {
            s.fill(scPartNo, r, sheet[r - 1].marker);
            s.fill(scUnitWeight, r, sheet[r - 1].weight);
            s.fill(scSurfaceArea, r, sheet[r - 1].area);
            if (withFormulas) {
                s.fill(scLengthFormula, r, sheet[r - 1].length);
                s.fill(scCountFormula, r, sheet[r - 1].count);
            }
        }
    };
    // The figures a user sees, an empty cell reading as 0; the hidden count value and
    // member count are left out (the first reads as 1 when empty, the second follows
    // the order of the edits).
    const auto figures = [rows](const SheetFixture& s) {
        QStringList out;
        for (int r = 1; r <= rows; ++r) {
            for (QChar letter : QStringLiteral("QUWSA")) {
                const QString& text = s.at(columnOf(letter), r);
                long double v = 0;
                const bool number = text.isEmpty() || numtext::parseNumber(text, v);
                out << letter + QString::number(r) + u'='
                           + (number ? numtext::formatFloat(u"0.#####", text.isEmpty() ? 0 : v) : text);
            }
        }
        return out;
    };
    const auto describe = [](const std::vector<Row>& sheet) {
        QString d;
        for (const Row& r : sheet)
            d += QStringLiteral("[%1|%2|%3|%4|%5] ").arg(r.marker, r.length, r.count, r.weight, r.area);
        return d;
    };

    for (int round = 0; round < 300; ++round) {
        std::vector<Row> sheet(rows);
        for (Row& r : sheet) {
            const quint32 kind = rng.bounded(20u);
            r.marker = kind < 3 ? QStringLiteral("*") : kind == 3 ? QStringLiteral("**") : QString();
            r.length = pick(lengths);
            r.count = pick(counts);
            r.weight = pick(weights);
            r.area = pick(areas);
            // A member's weights are its parts' sums and its length formula is not used.
            if (r.marker == QStringLiteral("*"))
                r.length = r.weight = r.area = QString();
        }
        SheetFixture byEdits;
        fillInputs(byEdits, sheet, false);
        for (int r = 1; r <= rows; ++r) {
            if (!sheet[r - 1].length.isEmpty())
                byEdits.type(scLengthFormula, r, sheet[r - 1].length);
            if (!sheet[r - 1].count.isEmpty())
                byEdits.type(scCountFormula, r, sheet[r - 1].count);
            QVERIFY2(memberOutOfStep(byEdits.g) == 0, qPrintable(describe(sheet)));
            QVERIFY2(memberCountOutOfStep(byEdits.g) == 0, qPrintable(describe(sheet)));
        }
        SheetFixture byRefresh;
        fillInputs(byRefresh, sheet, true);
        byRefresh.calc.RefreshAll();
        QVERIFY2(memberOutOfStep(byRefresh.g) == 0, qPrintable(describe(sheet)));
        QVERIFY2(memberCountOutOfStep(byRefresh.g) == 0, qPrintable(describe(sheet)));
        const QStringList edited = figures(byEdits);
        const QStringList refreshed = figures(byRefresh);
        if (edited != refreshed)
            qWarning().noquote() << "sheet:" << describe(sheet);
        QCOMPARE(edited, refreshed);

        // Edits of the formulas and unit weights of rows that are not members.
        for (int e = 0; e < 8; ++e) {
            const int r = 1 + int(rng.bounded(quint32(rows)));
            if (!sheet[r - 1].marker.isEmpty())
                continue;
            switch (rng.bounded(3u)) {
            case 0:
                sheet[r - 1].length = pick(lengths);
                byEdits.type(scLengthFormula, r, sheet[r - 1].length);
                break;
            case 1:
                sheet[r - 1].count = pick(counts);
                byEdits.type(scCountFormula, r, sheet[r - 1].count);
                break;
            default:
                sheet[r - 1].weight = pick(weights);
                byEdits.type(scUnitWeight, r, sheet[r - 1].weight);
                break;
            }
            QVERIFY2(memberOutOfStep(byEdits.g) == 0, qPrintable(describe(sheet)));
        }
        byEdits.calc.RefreshAll();
        QVERIFY2(memberOutOfStep(byEdits.g) == 0, qPrintable(describe(sheet)));
        QVERIFY2(memberCountOutOfStep(byEdits.g) == 0, qPrintable(describe(sheet)));
    }
}

// A small take-off as a CSV document holds it: two members with counts, a member counted by
// a formula, a part whose length fails, text rows, and the sheet's own total over the members.
static const char kMembersCsv[] =
    "序号,定额编号,构件名称,零件编号,类型,规格,牌号,长度m(面积m2)计算公式,数量,个数计算式,个数值,单重,单重(单位),总重量(Kg),表面积(m2),总面积(m2),变量,备注,ID,SID,构件数\n"
    ",#,一、钢梁,,,,,,,,,,,,,,,,,,\n"
    ",,GL-1,*,【构件】,,,,,3,,,,,,,GL1,,,,\n"
    ",,翼缘,1,钢板,-10,Q235B,6*0.2,,2,,78.5,Kg/m2,,2,,,,,,\n"
    ",,腹板,2,钢板,-8,Q235B,6*0.3,,,,62.8,Kg/m2,,2,,,,,,\n"
    ",,说明,,,,,,,,,,,,,,,,,,\n"
    ",,GL-2,*,【构件】,,,,,2*2,,,,,,,GL2,,,,\n"
    ",,H型钢,1,H型钢,HN200*100*5.5*8,Q235B,4.5,,1,,21.3,Kg/m,,0.78,,,,,,\n"
    ",,错,2,钢板,-8,Q235B,4.5+,,1,,62.8,Kg/m2,,2,,,,,,\n"
    ",,合计,**,【汇总】,,,SUM(GL),,,,,,,,,HJ,,,,\n"
    ",,,,,,,,,,,,,,,,,,,,\n";

void TestSheetCalc::refreshIsOnePass_data()
{
    QTest::addColumn<QString>("path");   // empty: the fixture above
    // The sample take-off as the tests keep it, or as shipped.
    const QString kept = testsupport::testData(QStringLiteral("sample.csv"));
    QTest::newRow("sample") << (QFile::exists(kept) ? kept : testsupport::sourceData(QStringLiteral("sample.csv")));
    QTest::newRow("members") << QString();
}

// One F9 leaves every part with its member's count, the sheet as a second F9 leaves it,
// and the steel summary adding up to the sheet's own total row.
void TestSheetCalc::refreshIsOnePass()
{
    QFETCH(QString, path);
    QByteArray csv(kMembersCsv);
    if (!path.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        csv = f.readAll();
    }
    SheetFixture s;
    sheetfiles::sheetFromCsv(csv, s.g);
    s.calc.RefreshAll();
    const QStringList once = sheetState(s.g);
    QCOMPARE(memberOutOfStep(s.g), 0);
    QCOMPARE(memberCountOutOfStep(s.g), 0);
    int counted = 0;
    for (int r = 1; r < s.g.rowCount(); ++r)
        counted += s.at(scMemberCount, r).isEmpty() ? 0 : 1;
    QVERIFY(counted >= 4);

    s.calc.RefreshAll();
    QCOMPARE(sheetState(s.g), once);

    int totalRow = 0;
    for (int r = 1; r < s.g.rowCount(); ++r)
        if (isSummary(s.g, r))
            totalRow = r;
    QVERIFY(totalRow > 0);
    grid::DataGrid sum;
    steelsummary::aggregate(s.g, sum);
    const int last = sum.rowCount() - 1;
    QVERIFY(steelsummary::isTotalRow(sum, last));
    const long double summary = numtext::toNumber(sum.text(steelsummary::smWeight, last), 0);
    const long double sheet = numtext::toNumber(s.at(scTotalWeight, totalRow), 0);
    QVERIFY2(sheet > 0 && summary - sheet < 0.01L && sheet - summary < 0.01L,
             qPrintable(sum.text(steelsummary::smWeight, last) + QStringLiteral(" / ") + s.at(scTotalWeight, totalRow)));
}

// Imported members with counts: the recalculation after the import counts every part
// row with its member's count, so the steel summary agrees with the members' totals.
void TestSheetCalc::importCountsPartsWithTheirMember()
{
    // A: member name, B: part number, C: type, D: specification, E: formula, F: count,
    // G: unit weight.
    const QStringList rows[] = {
        {"GJ-1", "*", "", "", "", "3", ""},
        {"翼缘", "1", "钢板", "-10", "6*0.2", "2", "78.5"},
        {"腹板", "2", "钢板", "-8", "6*0.3", "", "62.8"},
        {"GJ-2", "*", "", "", "", "2*2", ""},
        {"柱身", "1", "H型钢", "HN200*100*5.5*8", "4.5", "1", "21.3"},
    };
    grid::DataGrid excel;
    excel.setColCount(8);
    excel.setRowCount(int(std::size(rows)) + 1);
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < 7; ++c)
            excel.setText(c + 1, r + 1, rows[r][c]);
    TExcelMapping map;
    const int targets[] = {1, 2, 3, 4, 6, 7, 8};   // 构件名称 零件编号 类型 规格 计算公式 个数 单重
    for (int c = 0; c < 7; ++c)
        map[size_t(targets[c])] = QString(QChar(u'A' + c));

    grid::DataGrid sheet;
    setupNewSheet(sheet);
    TAppOptions options;
    TSheetCalc calc(sheet, options);
    QString error;
    QCOMPARE(ImportExcelRows(excel, sheet, 0, 1, 5, map, error), 5);
    calc.RefreshAll();
    QCOMPARE(sheet.text(scMemberCount, 2), QStringLiteral("3"));
    QCOMPARE(sheet.text(scMemberCount, 3), QStringLiteral("3"));
    QCOMPARE(sheet.text(scMemberCount, 5), QStringLiteral("4"));

    grid::DataGrid sum;
    steelsummary::aggregate(sheet, sum);
    const long double members = numtext::toNumber(sheet.text(scTotalWeight, 1), 0) + numtext::toNumber(sheet.text(scTotalWeight, 4), 0);
    QCOMPARE(numtext::formatFloat(numtext::kWeight, members), sum.text(steelsummary::smWeight, sum.rowCount() - 1));
    QCOMPARE(sum.text(steelsummary::smWeight, sum.rowCount() - 1), QStringLiteral("1287.72"));   // 301.44 × 3 + 95.85 × 4
}

QTEST_GUILESS_MAIN(TestSheetCalc)
#include "tst_sheetcalc.moc"
