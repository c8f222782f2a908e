// The project catalogue of a 100 000-row take-off (a chapter every 1000 rows, a summary every
// 100, a member every 5): building the outline against one plain read of the three marker
// cells of every row, the least any rebuild must do; with the windows built, the whole
// rebuild a user waits for (outline, tree filled and expanded) against the outline alone.

#include "platform/grid/DataGrid.h"
#include "sheet/Catalogue.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#ifdef VARNEK_BENCH_WINDOWS
#include "sheet/widgets/CataloguePanel.h"

#include <QApplication>
#endif

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds elapsed since `t0` on the steady clock.
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

constexpr int kRows = 100000;

const grid::DataGrid& takeoff()
{
    // The grid is created once and never freed, so it lives until the process exits and is shared
    // by every benchmark.
    static grid::DataGrid* g = [] {
        auto* d = new grid::DataGrid;
        setupNewSheet(*d);
        // Row 0 is the header, so data rows run from 1 to kRows.
        d->setRowCount(kRows + 1);
        d->beginUpdate();
        for (int r = 1; r <= kRows; ++r) {
            // The checks are tried in order. Rows 1, 1001, … are chapters, and row 1001 is named
            // 第2区 from 1001/1000+1. Rows 2, 102, … are summaries. Remaining rows with r%5 == 3 are
            // members, and all others are parts.
            if (r % 1000 == 1) {
                d->setText(scQuotaNo, r, QStringLiteral("#"));
                d->setText(scMemberName, r, QStringLiteral("第%1区").arg(r / 1000 + 1));
            } else if (r % 100 == 2) {
                d->setText(scPartNo, r, QStringLiteral("**"));
                d->setText(scMemberName, r, QStringLiteral("汇总%1").arg(r));
            } else if (r % 5 == 3) {
                d->setText(scPartNo, r, QStringLiteral("*"));
                d->setText(scMemberName, r, QStringLiteral("GZ-%1 钢柱").arg(r));
            } else {
                d->setText(scPartNo, r, QString::number(r % 5));
                d->setText(scMemberName, r, QStringLiteral("翼缘板"));
                d->setText(scLengthFormula, r, QStringLiteral("6.5*2"));
            }
        }
        d->endUpdate();
        return d;
    }();
    return *g;
}

// The peer: each marker cell read once, nothing kept.
qsizetype readMarkers(const grid::DataGrid& g)
{
    qsizetype n = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        n += g.text(scQuotaNo, r).size() + g.text(scMemberName, r).size() + g.text(scPartNo, r).size();
    return n;
}

// Each iteration times the plain marker read and then the catalogue build. Only the build's time
// is reported as the iteration time.
void BM_BuildCatalogue(benchmark::State& state)
{
    const grid::DataGrid& g = takeoff();
    double ours = 0;
    double peer = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(readMarkers(g));
        const double p = since(t0);
        t0 = Clock::now();
        // `nodes` keeps the node count of the last iteration for the counter.
        nodes = buildCatalogue(g).size();
        const double o = since(t0);
        state.SetIterationTime(o);
        ours += o;
        peer += p;
    }
    // Ratio of total build time to total plain-read time across all iterations.
    state.counters["x_read"] = ours / peer;
    state.counters["nodes"] = double(nodes);
    state.counters["build_ms"] = ours / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_BuildCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VARNEK_BENCH_WINDOWS
// The panel is shown and its pending events processed before the loop, so the first show is not
// timed.
void BM_RebuildCataloguePanel(benchmark::State& state)
{
    const grid::DataGrid& g = takeoff();
    CataloguePanel panel;
    panel.resize(217, 800);
    panel.show();
    QApplication::processEvents();
    double whole = 0;
    double outline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Built separately to time the outline alone. A second build inside the rebuild below
        // counts toward `whole`.
        std::vector<CatalogueNode> nodes = buildCatalogue(g);
        const double o = since(t0);
        t0 = Clock::now();
        panel.setCatalogue(buildCatalogue(g));
        // Processing events lets the tree's filling and expansion finish inside the timed span.
        QApplication::processEvents();
        const double w = since(t0);
        state.SetIterationTime(w);
        whole += w;
        outline += o;
        benchmark::DoNotOptimize(nodes.size());
    }
    // How many times longer the whole rebuild takes than building the outline alone.
    state.counters["x_outline"] = whole / outline;
    state.counters["rebuild_ms"] = whole / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_RebuildCataloguePanel)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef VARNEK_BENCH_WINDOWS
    // A widget application is needed only when the panel benchmark is compiled in.
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
