// Recalculation speed on big take-off sheets: F9 over 100k rows, one edit in such a
// sheet, and how F9 scales with the row count (it must stay linear). Clearing a whole
// formula column is measured against F9 over the same sheet, and a row deleted or a part
// number typed against the single edit.

#include "platform/grid/DataGrid.h"
#include "sheet/SheetEditing.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "platform/AppOptions.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

const TAppOptions kDefaultOptions;

// Blocks of one member row and 19 part rows; after every 20th block a summary row
// summing the group's members with a prefix and an exact SUM term.
void buildTakeoff(grid::DataGrid& g, int blocks)
{
    g.beginUpdate();
    setupNewSheet(g);
    const int rows = 1 + blocks * 20 + blocks / 20;
    g.setRowCount(rows);
    int r = 1;
    for (int b = 0; b < blocks; ++b) {
        const int group = b / 20;
        const QString var = QStringLiteral("G%1_%2").arg(group).arg(b % 20 + 1);
        g.setText(scMemberName, r, QStringLiteral("GJ-%1").arg(b + 1));
        g.setText(scPartNo, r, QStringLiteral("*"));
        g.setText(scType, r, QStringLiteral("【构件】"));
        g.setText(scCountFormula, r, QStringLiteral("2"));
        g.setText(scVariable, r, var);
        ++r;
        for (int k = 1; k <= 19; ++k, ++r) {
            g.setText(scMemberName, r, QStringLiteral("零件%1").arg(k));
            g.setText(scPartNo, r, QString::number(k));
            g.setText(scType, r, QStringLiteral("钢板"));
            g.setText(scSpec, r, QStringLiteral("-10"));
            g.setText(scGrade, r, QStringLiteral("Q235B"));
            g.setText(scLengthFormula, r, QStringLiteral("(%1*0.25+0.35)*2").arg(k));
            g.setText(scCountFormula, r, QStringLiteral("2*%1").arg(k % 3 + 1));
            g.setText(scUnitWeight, r, QStringLiteral("78.5"));
            g.setText(scWeightUnit, r, QStringLiteral("Kg/m2"));
            g.setText(scSurfaceArea, r, QStringLiteral("2"));
        }
        if (b % 20 == 19) {
            g.setText(scMemberName, r, QStringLiteral("小计%1").arg(group + 1));
            g.setText(scPartNo, r, QStringLiteral("**"));
            g.setText(scType, r, QStringLiteral("【汇总】"));
            g.setText(scLengthFormula, r, QStringLiteral("SUM(G%1_)+SUM(G%1_1)").arg(group));
            g.setText(scVariable, r, QStringLiteral("HJ%1").arg(group));
            ++r;
        }
    }
    g.endUpdate();
}

// One member over every row: per-part member sums must not rescan the member.
void buildOneMember(grid::DataGrid& g, int rows)
{
    g.beginUpdate();
    setupNewSheet(g);
    g.setRowCount(rows);
    g.setText(scPartNo, 1, QStringLiteral("*"));
    g.setText(scCountFormula, 1, QStringLiteral("3"));
    for (int r = 2; r < rows; ++r) {
        g.setText(scLengthFormula, r, QStringLiteral("1.5*2"));
        g.setText(scUnitWeight, r, QStringLiteral("7.85"));
    }
    g.endUpdate();
}

void BM_RefreshAll_Takeoff(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, int(state.range(0)));
    TSheetCalc calc(g, kDefaultOptions);
    for (auto _ : state)
        calc.RefreshAll();
    state.SetComplexityN(g.rowCount());
    state.counters["rows"] = g.rowCount();
    state.counters["rows/s"] = benchmark::Counter(double(g.rowCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RefreshAll_Takeoff)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_RefreshAll_OneMember(benchmark::State& state)
{
    grid::DataGrid g;
    buildOneMember(g, int(state.range(0)));
    TSheetCalc calc(g, kDefaultOptions);
    for (auto _ : state)
        calc.RefreshAll();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefreshAll_OneMember)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The user commits a new length formula in a part row in the middle of a 100k-row sheet.
void BM_EditLengthFormula_100k(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, 5000);
    TSheetCalc calc(g, kDefaultOptions);
    calc.RefreshAll();
    const int row = g.rowCount() / 2 + 3;
    int i = 0;
    for (auto _ : state) {
        g.setCurrentCell(scLengthFormula, row);
        g.setText(scLengthFormula, row, (++i & 1) ? QStringLiteral("3*2.5+0.35") : QStringLiteral("3*2.5"));
    }
    state.counters["rows"] = g.rowCount();
}
BENCHMARK(BM_EditLengthFormula_100k)->Unit(benchmark::kMicrosecond);

// Delete (编辑›清除) over the whole length-formula column of the 100k-row take-off: every row
// is emptied as by hand, every member summed once. The peer is one F9 of the same sheet.
void BM_ClearLengthColumn_100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        grid::DataGrid g;
        buildTakeoff(g, 5000);
        TSheetCalc calc(g, kDefaultOptions);
        calc.RefreshAll();
        g.setCurrentCell(scLengthFormula, 1);
        g.setSelection({{scLengthFormula, 1, scLengthFormula, g.rowCount() - 1}});
        state.ResumeTiming();
        sheetedit::clearSelection(g, calc);
    }
}
BENCHMARK(BM_ClearLengthColumn_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshAll_100k(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, 5000);
    TSheetCalc calc(g, kDefaultOptions);
    for (auto _ : state)
        calc.RefreshAll();
}
BENCHMARK(BM_RefreshAll_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// 删除行 on a part row in the middle of the 100k-row take-off (an empty row put back
// between iterations): the member around the gap is summed again.
void BM_DeleteRow_100k(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, 5000);
    TSheetCalc calc(g, kDefaultOptions);
    calc.RefreshAll();
    const int row = g.rowCount() / 2 + 3;
    for (auto _ : state) {
        state.PauseTiming();
        g.insertRows(row, 1);
        g.setCurrentCell(scRemark, row);
        g.setSelection({{scRemark, row, scRemark, row}});
        state.ResumeTiming();
        sheetedit::deleteRows(g, calc);
    }
}
BENCHMARK(BM_DeleteRow_100k)->Unit(benchmark::kMicrosecond);

// The peer: the grid's own deletion of the same row, with nothing summed.
void BM_DeleteRowGridOnly_100k(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, 5000);
    const int row = g.rowCount() / 2 + 3;
    for (auto _ : state) {
        state.PauseTiming();
        g.insertRows(row, 1);
        state.ResumeTiming();
        g.deleteRows(row, 1);
    }
}
BENCHMARK(BM_DeleteRowGridOnly_100k)->Unit(benchmark::kMicrosecond);

// A part number typed in the middle of the 100k-row take-off.
void BM_TypePartNo_100k(benchmark::State& state)
{
    grid::DataGrid g;
    buildTakeoff(g, 5000);
    TSheetCalc calc(g, kDefaultOptions);
    calc.RefreshAll();
    const int row = g.rowCount() / 2 + 3;
    int i = 0;
    for (auto _ : state) {
        g.setCurrentCell(scPartNo, row);
        g.setText(scPartNo, row, (++i & 1) ? QStringLiteral("A") : QStringLiteral("B"));
    }
}
BENCHMARK(BM_TypePartNo_100k)->Unit(benchmark::kMicrosecond);

long rssKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

void reportMemory()
{
    const long before = rssKb("VmRSS:");
    auto g = std::make_unique<grid::DataGrid>();
    buildTakeoff(*g, 5000);
    TSheetCalc calc(*g, kDefaultOptions);
    calc.RefreshAll();
    const long after = rssKb("VmRSS:");
    std::printf("Memory: the %d-row take-off after F9 holds %.1f MB in the model (process peak %.1f MB)\n",
                g->rowCount(), (after - before) / 1024.0, rssKb("VmHWM:") / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    reportMemory();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
