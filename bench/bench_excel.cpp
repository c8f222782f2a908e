// Excel exchange on the 100k-row take-off: the print copy and the .xls/.xlsx export against
// saving the same sheet as a document, measured back to back in each iteration (x_vkd is the
// ratio of the totals); importing a 10,000-row .xls into a sheet, with and without F9.

#include "support/TakeOff.h"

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

const bench::TakeOffOptions kTakeOff{.computedColours = true};

struct Fixture {
    grid::DataGrid grid;
    QTemporaryDir dir;
    Fixture() { bench::buildTakeOff(grid, 100000, kTakeOff); }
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
        bench::buildTakeOff(small, 10000, kTakeOff);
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
