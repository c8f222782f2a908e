// Printing the 100k-row take-off: the print copy and its pagination (column fitting, wrapped
// row heights, page breaks) against saving the same sheet as a document, measured back to
// back in each iteration (x_vkd is the ratio of the totals); and PDF pages of a 10,000-row
// sheet per second, also against its document save.

#include "support/TakeOff.h"

#include "docfile/GridStream.h"
#include "platform/widgets/GridPainter.h"
#include "shell/PrintCopy.h"
#include "shell/SheetPrint.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Seconds elapsed since `t0` on the steady clock.
double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Sheet {
    grid::DataGrid grid;
    // Each sheet is built with length notes on.
    explicit Sheet(int rows) { bench::buildTakeOff(grid, rows, {.lengthNote = true}); }
};

// One temporary folder is shared by both benchmarks, created on first use and removed at exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_PrintCopyAndPaginate(benchmark::State& state)
{
    // Built on the first call, before the timed loop. Manual timing counts only the spans measured
    // below.
    static Sheet sheet(100000);
    const QString vkd = folder().filePath(QStringLiteral("save.VKD"));
    // A path in the temporary folder where no file is ever written.
    const QString noIni = folder().filePath(QStringLiteral("Report.ini"));
    const TAppOptions options;
    double ours = 0, save = 0;
    int pages = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        grid::DataGrid print;
        TPrintJob job;
        QString error;
        if (!BuildPrintGrid(sheet.grid, print, options, vkd, noIni, job, error))
            state.SkipWithError(qPrintable(error));
        gridprint::GridReport report(print, SheetPrintSettings(print, job));
        // `build` paginates: it fits the columns, computes wrapped row heights and places the page
        // breaks. The page count is read only after it.
        report.build();
        pages = report.pageCount();
        // The iteration time covers the print copy and its pagination. The document save that
        // follows is timed on its own, for `x_vkd`.
        const double t = since(t0);
        state.SetIterationTime(t);
        ours += t;
        t0 = std::chrono::steady_clock::now();
        docfile::SaveToFile(sheet.grid, vkd);
        save += since(t0);
    }
    // The page count of the last iteration.
    state.counters["pages"] = pages;
    state.counters["x_vkd"] = ours / save;
}

void BM_Pdf10k(benchmark::State& state)
{
    static Sheet sheet(10000);
    const QString vkd = folder().filePath(QStringLiteral("save10k.VKD"));
    const QString pdf = folder().filePath(QStringLiteral("out.pdf"));
    const QString noIni = folder().filePath(QStringLiteral("Report.ini"));
    const TAppOptions options;
    double ours = 0, save = 0;
    int pages = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        grid::DataGrid print;
        TPrintJob job;
        QString error;
        if (!BuildPrintGrid(sheet.grid, print, options, vkd, noIni, job, error))
            state.SkipWithError(qPrintable(error));
        gridprint::GridReport report(print, SheetPrintSettings(print, job));
        report.build();
        // Writing the PDF is timed together with building the copy and paginating it.
        if (!gridprint::writePdf(report, pdf, error))
            state.SkipWithError(qPrintable(error));
        pages = report.pageCount();
        const double t = since(t0);
        state.SetIterationTime(t);
        ours += t;
        t0 = std::chrono::steady_clock::now();
        docfile::SaveToFile(sheet.grid, vkd);
        save += since(t0);
    }
    state.counters["pages"] = pages;
    // Pages over total timed seconds. 200 pages over 2 iterations taking 4 s in all gives 100.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()) / ours);
    state.counters["x_vkd"] = ours / save;
}

} // namespace

// Fixed iteration counts, since one iteration over 100k rows is long.
BENCHMARK(BM_PrintCopyAndPaginate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdf10k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Fonts need a GUI application; offscreen, so the benchmark runs without a display.
    const auto app = gridprint::createPaintingApplication(argc, argv);
    // The painting application was created first and lives until `main` returns, so every
    // benchmark runs with it in place.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
