// Formula evaluation as the sheet does it for every edited row: set the formula, set the
// variable names, evaluate once. Measured against muParser doing the same work (define the
// variables, set the expression, evaluate once), in the same run.

#include "formula/TCalcClass.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* label;
    const char* formula;
    std::vector<const char*> names;
    std::vector<double> values;
};

const std::vector<Case>& corpus()
{
    static const std::vector<Case> cases = {
        {"product", "3*2.5", {}, {}},
        {"third", "1/3", {}, {}},
        {"bracket", "(1.2+0.35)*2", {}, {}},
        {"h-section", "((h-2*tf)*tw+2*b*tf+0.858*r*r)*0.00785",
         {"h", "b", "tw", "tf", "r"}, {400, 200, 8, 13, 16}},
        {"diagonal", "sqrt(h2*h2-2*h1*h2+h1*h1+L*L)", {"h1", "h2", "L"}, {1200, 1500, 6000}},
        {"sin-power", "sin(30)*2^3", {}, {}},
        {"sum", "X1+X2+X3+X4+X5", {"X1", "X2", "X3", "X4", "X5"}, {1, 2, 3, 4, 5}},
    };
    return cases;
}

void runTCalcClass(benchmark::State& state, const Case* c)
{
    const QString formula = QString::fromLatin1(c->formula);
    // Two equal lists that share no data, used in turn, so every setVariables builds its name
    // index from scratch (handing over the very same list again would skip that).
    QStringList names[2];
    for (const char* name : c->names) {
        names[0].append(QString::fromLatin1(name));
        names[1].append(QString::fromLatin1(name));
    }
    const std::vector<long double> values(c->values.begin(), c->values.end());
    const int high = int(values.size()) - 1;
    TCalcClass calc;
    unsigned turn = 0;
    for (auto _ : state) {
        calc.setFormula(formula);
        calc.setVariables(names[++turn & 1]);
        long double result = calc.Calculate(values, high);
        benchmark::DoNotOptimize(result);
    }
}

void runMuParser(benchmark::State& state, const Case* c)
{
    const std::string formula = c->formula;
    std::vector<std::string> names(c->names.begin(), c->names.end());
    std::vector<double> values = c->values;
    mu::Parser parser;
    for (auto _ : state) {
        for (std::size_t i = 0; i < names.size(); ++i)
            parser.DefineVar(names[i], &values[i]);
        parser.SetExpr(formula);
        double result = parser.Eval();
        benchmark::DoNotOptimize(result);
    }
}

// Keeps the real time per iteration of every run for the summary, averaging repetitions; when
// only aggregates are reported, their mean is used.
class CapturingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration) {
                Sample& sample = samples[run.run_name.function_name];
                sample.total += run.GetAdjustedRealTime();
                ++sample.count;
            } else if (run.aggregate_name == "mean") {
                means[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double time(const std::string& name) const
    {
        const auto it = samples.find(name);
        if (it != samples.end() && it->second.count > 0)
            return it->second.total / it->second.count;
        const auto mean = means.find(name);
        return mean == means.end() ? 0 : mean->second;
    }

private:
    struct Sample
    {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Sample> samples;
    std::map<std::string, double> means;
};

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : corpus()) {
        benchmark::RegisterBenchmark((std::string("TCalcClass/") + c.label).c_str(), runTCalcClass, &c)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("muParser/") + c.label).c_str(), runMuParser, &c)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Summary: how many times faster than muParser, per formula and on average. Reported only;
    // no ratio fails the run.
    std::printf("\n%-12s %-42s %12s %12s %8s\n", "case", "formula", "TCalcClass", "muParser",
                "ratio");
    double ratioSum = 0;
    int ratioCount = 0;
    for (const Case& c : corpus()) {
        const double ours = reporter.time(std::string("TCalcClass/") + c.label);
        const double peer = reporter.time(std::string("muParser/") + c.label);
        if (ours <= 0 || peer <= 0)
            continue; // filtered out
        const double ratio = peer / ours;
        ratioSum += ratio;
        ++ratioCount;
        std::printf("%-12s %-42s %9.1f ns %9.1f ns %7.1fx\n", c.label, c.formula, ours, peer,
                    ratio);
    }
    if (ratioCount > 0)
        std::printf("mean ratio muParser/TCalcClass: %.1fx over %d formulas\n",
                    ratioSum / ratioCount, ratioCount);
    return 0;
}
