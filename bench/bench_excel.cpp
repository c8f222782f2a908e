// Excel exchange on the 100k-row take-off: the print copy and the .xls/.xlsx export against
// saving the same sheet as a document, measured back to back in each iteration (x_vkd is the
// ratio of the totals); importing a 10,000-row .xls into a sheet, with and without F9.

#include "docfile/GridStream.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>

namespace {

// Blocks of one member row and 19 part rows, as the document benchmark builds them.
void buildTakeOff(grid::DataGrid& g, int rows)
{
    g.beginUpdate();
    setupNewSheet(g);
    g.setRowCount(rows + 1);
    int r = 1, block = 0;
    while (r <= rows) {
        ++block;
        g.setText(scMemberName, r, QStringLiteral("GJ-%1 刚架梁").arg(block));
        g.setText(scPartNo, r, QStringLiteral("*"));
        g.setText(scType, r, QStringLiteral("【构件】"));
        g.setText(scCountFormula, r, QStringLiteral("4"));
        g.setText(scVariable, r, QStringLiteral("GJ%1").arg(block));
        ++r;
        for (int p = 1; p <= 19 && r <= rows; ++p, ++r) {
            g.setText(scMemberName, r, QStringLiteral("翼缘板"));
            g.setText(scPartNo, r, QString::number(p));
            g.setText(scType, r, QStringLiteral("钢板"));
            g.setText(scSpec, r, QStringLiteral("-%1").arg(8 + p % 6 * 2));
            g.setText(scGrade, r, QStringLiteral("Q345B"));
            g.setText(scLengthFormula, r, QStringLiteral("(12.5+0.%1)*0.25").arg(p));
            g.setText(scQuantity, r, QStringLiteral("3.%1").arg(p));
            g.setText(scCountFormula, r, QStringLiteral("2*%1").arg(p % 4 + 1));
            g.setText(scCountValue, r, QString::number(2 * (p % 4 + 1)));
            g.setText(scUnitWeight, r, QStringLiteral("94.2"));
            g.setText(scWeightUnit, r, QStringLiteral("Kg/m2"));
            g.setText(scTotalWeight, r, QStringLiteral("%1.%2").arg(r % 977).arg(p));
            g.setCellColor(scTotalWeight, r, 0x0000FFFF);
            g.setText(scSurfaceArea, r, QStringLiteral("2"));
            g.setText(scTotalArea, r, QStringLiteral("%1.5").arg(r % 313));
            g.setCellColor(scTotalArea, r, 0x0000FFFF);
        }
    }
    g.endUpdate();
}

struct Fixture {
    grid::DataGrid grid;
    QTemporaryDir dir;
    Fixture() { buildTakeOff(grid, 100000); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// What each benchmark times, against a document save of the same sheet.
enum class Job { PrintCopy, Xls, Xlsx };

void BM_AgainstVkd(benchmark::State& state, Job job)
{
    Fixture& f = fixture();
    const QString vkd = f.dir.filePath(QStringLiteral("save.VKD"));
    const QString out = f.dir.filePath(job == Job::Xlsx ? QStringLiteral("out.xlsx") : QStringLiteral("out.xls"));
    const QString noIni = f.dir.filePath(QStringLiteral("Report.ini"));
    TAppOptions options;
    double ours = 0, save = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        QString error;
        bool ok;
        if (job == Job::PrintCopy) {
            grid::DataGrid print;
            TPrintJob pj;
            ok = BuildPrintGrid(f.grid, print, options, vkd, noIni, pj, error);
        } else {
            ok = ExportSheet(f.grid, options, vkd, noIni, out, error);
        }
        if (!ok)
            state.SkipWithError(qPrintable(error));
        const double t = since(t0);
        state.SetIterationTime(t);
        ours += t;
        t0 = std::chrono::steady_clock::now();
        docfile::SaveToFile(f.grid, vkd);
        save += since(t0);
    }
    state.counters["x_vkd"] = ours / save;
}

void BM_PrintCopy(benchmark::State& s) { BM_AgainstVkd(s, Job::PrintCopy); }
void BM_ExportXls(benchmark::State& s) { BM_AgainstVkd(s, Job::Xls); }
void BM_ExportXlsx(benchmark::State& s) { BM_AgainstVkd(s, Job::Xlsx); }

// A 10,000-row workbook imported below row 0 of a new sheet, all eleven columns mapped.
void BM_Import10k(benchmark::State& state)
{
    const bool refresh = state.range(0) != 0;
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("10k.xls"));
    {
        grid::DataGrid small;
        buildTakeOff(small, 10000);
        QString error;
        if (!xls::writeXls(small, QStringLiteral("Sheet1"), path, error))
            state.SkipWithError(qPrintable(error));
    }
    TExcelMapping map = {"B", "C", "D", "E", "F", "G", "H", "J", "L", "M", "R"};
    for (auto _ : state) {
        grid::DataGrid excel, sheet;
        setupNewSheet(sheet);
        QString error;
        if (!LoadExcelSheet(path, 0, excel, error))
            state.SkipWithError(qPrintable(error));
        ImportExcelRows(excel, sheet, 0, 2, 30000, map, error);
        if (refresh) {
            TAppOptions options;
            TSheetCalc calc(sheet, options);
            calc.RefreshAll();
        }
        benchmark::DoNotOptimize(sheet.rowCount());
    }
}

} // namespace

BENCHMARK(BM_PrintCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
