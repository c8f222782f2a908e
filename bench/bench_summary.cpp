// The steel summary of a large take-off: our one pass that groups the rows by a hash of their
// key, against the plain way of collecting the groups first and then scanning the whole sheet
// once per group, both run in the same iteration. The rescan is checked to give the very same
// texts before anything is timed.

#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "sheet/SheetLayout.h"
#include "summary/SteelSummary.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// `rows` sheet rows in members of 20: a member row, then 19 parts spread over `groups`
// type/specification/grade groups, with blanks around some texts, member counts and a few
// texts that are not numbers.
void makeTakeoff(grid::DataGrid& g, int rows, int groups)
{
    static const QString types[] = {QStringLiteral("H型钢"), QStringLiteral("钢板"), QStringLiteral("角钢"),
                                    QStringLiteral("槽钢"), QStringLiteral("圆钢")};
    static const QString grades[] = {QStringLiteral("Q235B"), QStringLiteral("Q345B"), QString()};
    g.beginUpdate();
    setupNewSheet(g);
    g.setRowCount(rows + 1);
    int part = 0;
    for (int r = 1; r <= rows; ++r) {
        if (r % 20 == 1) {
            g.setText(scPartNo, r, QStringLiteral("*"));
            g.setText(scType, r, kMemberTypeText.toString());
            g.setText(scTotalWeight, r, QStringLiteral("1234.5"));
            continue;
        }
        const int k = int((qint64(part++) * 7919) % groups);
        g.setText(scPartNo, r, QString::number(r % 20));
        g.setText(scType, r, (r % 13 == 0 ? QStringLiteral(" ") : QString()) + types[k % 5]);
        g.setText(scSpec, r, QStringLiteral("HN%1*%2").arg(100 + k / 15).arg(k % 5) + (r % 17 == 0 ? QStringLiteral(" ") : QString()));
        g.setText(scGrade, r, grades[(k / 5) % 3]);
        g.setText(scQuantity, r, numtext::formatFloat(numtext::kQuantity, 0.5 + (r % 97) / 7.0L));
        g.setText(scCountValue, r, QString::number(1 + r % 4));
        g.setText(scTotalWeight, r, r % 101 == 0 ? QStringLiteral("公式错误") : numtext::formatFloat(numtext::kWeight, (r % 1000) / 3.0L));
        g.setText(scTotalArea, r, numtext::formatFloat(numtext::kCount, (r % 50) / 7.0L));
        g.setText(scMemberCount, r, r % 3 == 0 ? QStringLiteral("2") : QString());
    }
    g.endUpdate();
}

// The plain way: the distinct groups first, sorted, then one scan of the whole sheet per group.
QStringList summaryByRescan(const grid::DataGrid& sheet)
{
    using Key = std::tuple<QString, QString, QString>;  // trimmed type, specification, grade
    auto keyOf = [&](int r) {
        return Key{sheet.text(scType, r).trimmed(), sheet.text(scSpec, r).trimmed(), sheet.text(scGrade, r).trimmed()};
    };
    auto counts = [&](int r) {
        const QString& partNo = sheet.text(scPartNo, r);
        return partNo != kMemberMarker && partNo != kSummaryMarker && !sheet.text(scType, r).isEmpty()
            && !sheet.text(scSpec, r).isEmpty();
    };
    std::map<Key, int> seen;
    std::vector<Key> groups;
    for (int r = 1; r < sheet.rowCount(); ++r)
        if (counts(r) && seen.emplace(keyOf(r), 0).second)
            groups.push_back(keyOf(r));
    auto before = [](const Key& a, const Key& b) {
        const QByteArray ta = textcodec::toGbk(std::get<0>(a)), tb = textcodec::toGbk(std::get<0>(b));
        const QByteArray sa = ta + textcodec::toGbk(std::get<1>(a)), sb = tb + textcodec::toGbk(std::get<1>(b));
        const QByteArray ga = textcodec::toGbk(std::get<2>(a)), gb = textcodec::toGbk(std::get<2>(b));
        if (sa != sb)
            return sa < sb;
        if (ga.isEmpty() != gb.isEmpty())
            return gb.isEmpty();
        if (ga != gb)
            return ga < gb;
        if (ta != tb)
            return ta < tb;
        return a < b;
    };
    std::sort(groups.begin(), groups.end(), before);

    QStringList out;
    double totalWeight = 0;
    double totalArea = 0;
    for (const Key& k : groups) {
        double length = 0, weight = 0, area = 0;
        for (int r = 1; r < sheet.rowCount(); ++r) {
            if (!counts(r) || keyOf(r) != k)
                continue;
            const double m = double(numtext::toNumber(sheet.text(scMemberCount, r), 1));
            length += double(numtext::toNumber(sheet.text(scQuantity, r), 0))
                * double(numtext::toNumber(sheet.text(scCountValue, r), 0)) * m;
            weight += double(numtext::toNumber(sheet.text(scTotalWeight, r), 0)) * m;
            area += double(numtext::toNumber(sheet.text(scTotalArea, r), 0)) * m;
        }
        const QString w = numtext::formatFloat(numtext::kWeight, weight);
        const QString a = numtext::formatFloat(numtext::kWeight, area);
        totalWeight += double(numtext::toNumber(w, 0));
        totalArea += double(numtext::toNumber(a, 0));
        out << QStringList{std::get<0>(k) + std::get<1>(k), std::get<2>(k), numtext::formatFloat(numtext::kWeight, length), w, a}
                   .join(u'|');
    }
    out << QStringList{QStringLiteral("合   计"), {}, {}, numtext::formatFloat(numtext::kWeight, totalWeight),
                       numtext::formatFloat(numtext::kWeight, totalArea)}
               .join(u'|');
    return out;
}

QStringList summaryLines(const grid::DataGrid& sum)
{
    QStringList out;
    for (int r = 1; r < sum.rowCount(); ++r)
        out << QStringList{sum.text(1, r), sum.text(2, r), sum.text(3, r), sum.text(4, r), sum.text(5, r)}.join(u'|');
    return out;
}

// Arguments: sheet rows, groups. x_rescan is the rescan's total time over ours.
void BM_Summary(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int wanted = int(state.range(1));
    grid::DataGrid sheet;
    makeTakeoff(sheet, rows, wanted);
    grid::DataGrid sum;
    const int groups = steelsummary::aggregate(sheet, sum);
    if (summaryLines(sum) != summaryByRescan(sheet)) {
        state.SkipWithError("the one pass and the rescan disagree");
        return;
    }
    double ours = 0;
    double rescan = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        steelsummary::aggregate(sheet, sum);
        const double o = since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(summaryByRescan(sheet).size());
        rescan += since(t0);
        ours += o;
        state.SetIterationTime(o);
    }
    const double n = double(state.iterations());
    state.counters["groups"] = groups;
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["rescan_ms"] = rescan / n * 1e3;
    state.counters["x_rescan"] = rescan / ours;
}

// Ours alone, many times: the figure to hold against the goal of 50 ms.
void BM_OnePass(benchmark::State& state)
{
    grid::DataGrid sheet;
    makeTakeoff(sheet, int(state.range(0)), int(state.range(1)));
    grid::DataGrid sum;
    for (auto _ : state)
        benchmark::DoNotOptimize(steelsummary::aggregate(sheet, sum));
}

} // namespace

BENCHMARK(BM_OnePass)->Args({100000, 1000})->Unit(benchmark::kMillisecond);
// The rescan of the large take-off takes minutes: one iteration there.
BENCHMARK(BM_Summary)->Args({10000, 100})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary)->Args({100000, 1000})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
