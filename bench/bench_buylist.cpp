// The buy list's cutting plans. First the quality on Falkenauer's bin-packing sets (u250, t60,
// t120 of the OR-Library, copied into bench/data/bin-packing with their description; t-sets
// have one decimal and are scaled by 10): bars against the best known count of each instance
// and against first-fit decreasing run on the same instance. Then the time of the buy list of
// the generated 100k-row take-off and of a group of 2,000 distinct lengths, with first-fit
// decreasing alone timed beside each.

#include "support/TakeOff.h"

#include "buylist/BuyList.h"
#include "buylist/CuttingStock.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

namespace {

// One bin-packing instance. Its capacity and its piece lengths are already scaled to whole units.
// `best` is the best known bar count as given in the file.
struct Instance {
    QString name;
    cutting::Length capacity = 0;
    int best = 0;
    std::vector<cutting::Piece> pieces;
};

// Reads the file as whitespace-separated tokens: the instance count, then for each instance its
// name, capacity, item count n, best known count and n item sizes. Each size is multiplied by
// `scale` and rounded to the nearest integer, so a t-set size of 20.5 becomes 205.
std::vector<Instance> readSet(const QString& path, double scale)
{
    QFile f(path);
    std::vector<Instance> out;
    // A file that cannot be opened yields no instances, and its report row then shows 0/0.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // `SkipEmptyParts` keeps leading or trailing whitespace from producing empty tokens that would
    // shift every later field.
    QStringList tokens = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    qsizetype i = 0;
    const int count = tokens[i++].toInt();
    for (int k = 0; k < count; ++k) {
        Instance in;
        in.name = tokens[i++];
        in.capacity = cutting::Length(std::llround(tokens[i++].toDouble() * scale));
        const int n = tokens[i++].toInt();
        in.best = tokens[i++].toInt();
        // Counts how many items share each scaled length. Items 30, 30, 45 become {30: 2, 45: 1},
        // which gives the pieces (30, 2, 0) and (45, 1, 1).
        std::map<cutting::Length, cutting::Length> lengths;
        for (int j = 0; j < n; ++j)
            ++lengths[cutting::Length(std::llround(tokens[i++].toDouble() * scale))];
        for (auto [l, c] : lengths)
            in.pieces.push_back({l, c, int(in.pieces.size())});
        out.push_back(std::move(in));
    }
    return out;
}

void qualityReport()
{
    // The sets beside this source; the build folder sits in the source tree (build/bin).
    QString dir = qEnvironmentVariable("VARNEK_BENCH_DATA");
    // The environment variable wins. Without it, the sets are looked up relative to the
    // executable's folder.
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bench/data/bin-packing");
    std::printf("%-6s %9s %6s %6s %6s %6s %9s %8s\n", "set", "=best", "bars", "best", "bound", "FFD", "below", "seconds");
    int allEqual = 0, all = 0;
    // u250 sizes are integers and keep a scale of 1. The t-sets carry one decimal and are scaled
    // by 10.
    for (auto [file, scale] : {std::pair{"u250.txt", 1.0}, {"t60.txt", 10.0}, {"t120.txt", 10.0}}) {
        int equal = 0, bars = 0, best = 0, bound = 0, ffd = 0, belowBound = 0;
        double seconds = 0;
        const std::vector<Instance> set = readSet(dir + u'/' + QLatin1String(file), scale);
        for (const Instance& in : set) {
            // Stock of a single bar length equal to the instance capacity, with the other three
            // fields zero.
            const cutting::Stock stock{{in.capacity}, 0, 0, 0};
            const auto t0 = std::chrono::steady_clock::now();
            const cutting::Plan plan = cutting::solve(in.pieces, stock);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Every bar has the capacity's length, so the bar count is the bought length divided
            // by it. A bought length of 15000 at capacity 150 gives 100 bars, and integer division
            // drops any remainder.
            const int b = int(plan.boughtLength / in.capacity);
            const int lb = int(plan.lowerBound / in.capacity);
            // An instance counts as equal when the plan needs no more bars than the best known
            // count.
            equal += b <= in.best;
            bars += b;
            best += in.best;
            bound += lb;
            // Counts plans that buy fewer bars than their own reported lower bound.
            belowBound += b < lb;
            // First-fit decreasing runs on the same pieces and stock, outside the timed span.
            ffd += int(cutting::firstFitDecreasing(in.pieces, stock).boughtLength / in.capacity);
            // Lists every instance whose count differs from the best known, above or below it.
            if (b != in.best)
                std::printf("  %s: %d bars, best known %d, bound %d\n", qPrintable(in.name), b, in.best, lb);
        }
        std::printf("%-6s %5d/%-3zu %6d %6d %6d %6d %9d %8.2f\n", QFileInfo(QLatin1String(file)).baseName().toLatin1().constData(),
                    equal, set.size(), bars, best, bound, ffd, belowBound, seconds);
        allEqual += equal;
        all += int(set.size());
    }
    // The `all ?` guard avoids dividing by zero when no set could be read.
    std::printf("at or below the best known count: %d of %d (%.0f %%)\n\n", allEqual, all, all ? 100.0 * allEqual / all : 0.0);
}

// The bench take-off with every other part a rolled section, so the list nests real bars.
const grid::DataGrid& takeOff()
{
    // Built once on the first call and then reused by every iteration and run, so the benchmark
    // loop never pays for building it.
    static grid::DataGrid g;
    static bool built = false;
    if (!built) {
        built = true;
        bench::buildTakeOff(g, 100000);
        // Row 0 is skipped. `toInt` gives 0 for non-numeric part numbers, so those rows count as
        // even and stay unchanged. Odd part numbers, such as 1 or 3, become HN sections.
        for (int r = 1; r < g.rowCount(); ++r) {
            if (g.text(scPartNo, r).toInt() % 2 == 0)
                continue;
            g.setText(scType, r, QStringLiteral("HN型钢"));
            g.setText(scSpec, r, QStringLiteral("HN400*200*8*13"));
            g.setText(scWeightUnit, r, QStringLiteral("Kg/m"));
        }
    }
    return g;
}

// The grid is fetched before the loop, so the 100k-row build falls outside the timing. Each of the
// three iterations computes a full buy list with default stock settings.
void BM_TakeOff100k(benchmark::State& state)
{
    const grid::DataGrid& g = takeOff();
    StockSettings settings;
    for (auto _ : state) {
        const buylist::BuyList list = buylist::compute(g, settings);
        benchmark::DoNotOptimize(list.boughtWeight);
    }
}
BENCHMARK(BM_TakeOff100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::vector<cutting::Piece> distinct2000()
{
    // The fixed seed makes every run see the same 2,000 pieces.
    std::mt19937 rng(2026);
    std::vector<cutting::Piece> pieces;
    std::map<cutting::Length, bool> seen;
    // Lengths fall in 300..10999, and `seen` rejects repeats, so the 2,000 lengths are distinct.
    // Each length gets a count of 1 to 5. The range holds 10,700 values, so the loop ends.
    while (pieces.size() < 2000) {
        const cutting::Length l = 300 + cutting::Length(rng() % 10700);
        if (seen.emplace(l, true).second)
            pieces.push_back({l, cutting::Length(1 + rng() % 5), int(pieces.size())});
    }
    return pieces;
}

void BM_Distinct2000(benchmark::State& state)
{
    const std::vector<cutting::Piece> pieces = distinct2000();
    const cutting::Stock stock{{12000, 9000, 6000}, 3, 0, 1000};
    cutting::Plan plan;
    // `plan` keeps the last iteration's result for the counters below.
    for (auto _ : state)
        plan = cutting::solve(pieces, stock);
    // First-fit decreasing runs once here, untimed, only to give `ffd_m` for comparison.
    const cutting::Plan ffd = cutting::firstFitDecreasing(pieces, stock);
    state.counters["bought_m"] = double(plan.boughtLength) / 1000;
    state.counters["bound_m"] = double(plan.lowerBound) / 1000;
    // Percentage by which bought length exceeds the lower bound. Bought 101000 against a bound of
    // 100000 gives 1.
    state.counters["gap_pct"] = (double(plan.boughtLength) / double(plan.lowerBound) - 1) * 100;
    state.counters["ffd_m"] = double(ffd.boughtLength) / 1000;
    state.counters["proven"] = plan.boundProven;
}
BENCHMARK(BM_Distinct2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Times first-fit decreasing alone on the same pieces and stock. No `Iterations` is set, so the
// library picks the count.
void BM_Distinct2000_FirstFit(benchmark::State& state)
{
    const std::vector<cutting::Piece> pieces = distinct2000();
    const cutting::Stock stock{{12000, 9000, 6000}, 3, 0, 1000};
    for (auto _ : state)
        benchmark::DoNotOptimize(cutting::firstFitDecreasing(pieces, stock).boughtLength);
}
BENCHMARK(BM_Distinct2000_FirstFit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before `qualityReport`, which asks it for the executable's
    // folder.
    QCoreApplication app(argc, argv);
    // The quality report runs before the benchmark flags are parsed, so it prints whatever
    // benchmark filter is given.
    qualityReport();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
