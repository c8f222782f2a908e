// The shipped steel library (GcData.XML next to the executable): a sheet window's load against
// pugixml alone parsing the same file in the same iteration, and the picker's refiltering per
// keystroke in the code box; with the windows built, opening the library window against the
// load alone.

#include "platform/ProgramFolder.h"
#include "steel/SteelLibrary.h"
#include "sheet/SteelPick.h"

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <QFile>

#ifdef VARNEK_BENCH_WINDOWS
#include "steel/widgets/TFrmGcData.h"

#include <QApplication>
#endif

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

QString libraryPath()
{
    return programFile(QStringLiteral("GcData.XML"));
}

// pugixml reading the file with the options that keep comments and the declaration.
void parseWithPugixml(const QByteArray& path)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_file(path.constData(), pugi::parse_default | pugi::parse_comments | pugi::parse_declaration);
    benchmark::DoNotOptimize(r.status);
}

enum class Then { Nothing, FirstPicks, WholeLists };

// Both back to back in each iteration, so they see the same load of a shared machine;
// x_pugixml is the ratio of the totals. FirstPicks adds what the picker reads for its first
// type, specification and grade lists; WholeLists reads every entry, as the library window does.
void loadAgainstPugixml(benchmark::State& state, Then then)
{
    const QString path = libraryPath();
    if (!QFile::exists(path)) {
        state.SkipWithError("GcData.XML not found next to the benchmark");
        return;
    }
    const QByteArray native = QFile::encodeName(path);
    double ours = 0;
    double peer = 0;
    qsizetype specs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        parseWithPugixml(native);
        const double p = since(t0);
        t0 = Clock::now();
        SteelLibrary lib;
        lib.LoadSteelLibrary(path);
        if (then == Then::FirstPicks)
            specs = lib.steelTypes().size() + pickListItems(lib, pkSpec, QStringLiteral("3")).size()
                + pickListItems(lib, pkGrade, QString()).size();
        else if (then == Then::WholeLists)
            specs = lib.steelTypes().size() + lib.steelSpecs().size() + lib.steelGrades().size();
        benchmark::DoNotOptimize(lib.isDamaged());
        const double o = since(t0);
        state.SetIterationTime(o);
        ours += o;
        peer += p;
    }
    state.counters["x_pugixml"] = ours / peer;
    state.counters["pugixml_us"] = peer / double(state.iterations()) * 1e6;
    if (then != Then::Nothing)
        state.counters["entries"] = double(specs);
}

void BM_LoadLibrary(benchmark::State& state)
{
    loadAgainstPugixml(state, Then::Nothing);
}

void BM_LoadAndFirstPicks(benchmark::State& state)
{
    loadAgainstPugixml(state, Then::FirstPicks);
}

void BM_LoadAndWholeLists(benchmark::State& state)
{
    loadAgainstPugixml(state, Then::WholeLists);
}

// Typing a code into the specification picker of each type, one character at a time: every
// keystroke refilters the whole specification list for the row's type.
void BM_FilterPerKeystroke(benchmark::State& state)
{
    SteelLibrary lib;
    if (!lib.LoadSteelLibrary(libraryPath()) || lib.steelSpecs().isEmpty()) {
        state.SkipWithError("GcData.XML not found or empty");
        return;
    }
    std::vector<std::pair<QString, QString>> typing;  // (type ID, typed text) per keystroke
    for (const SteelType& t : lib.steelTypes()) {
        const QList<SteelSpec> specs = lib.steelSpecsOf(t.ID);
        if (specs.isEmpty())
            continue;
        const QString code = specs[specs.size() / 2].SID;
        for (qsizetype n = 1; n <= code.size(); ++n)
            typing.emplace_back(t.ID, code.left(n));
    }
    qsizetype items = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        for (const auto& [typeId, typed] : typing) {
            const QStringList list = pickListItems(lib, pkSpec, typeId, typed);
            items += list.size();
            benchmark::DoNotOptimize(list.constData());
        }
    }
    const double total = since(t0);
    state.SetItemsProcessed(state.iterations() * qint64(typing.size()));
    state.counters["us_per_keystroke"] = total / double(state.iterations() * typing.size()) * 1e6;
    state.counters["specs"] = double(lib.steelSpecs().size());
    benchmark::DoNotOptimize(items);
}

#ifdef VARNEK_BENCH_WINDOWS
// Opening the library window on the shipped file: construct it (load and fill the three lists)
// and let it show, against the load alone in the same iteration. x_load is the ratio of the
// totals; window_ms is what the user waits for.
void BM_OpenLibraryWindow(benchmark::State& state)
{
    const QString path = libraryPath();
    if (!QFile::exists(path)) {
        state.SkipWithError("GcData.XML not found next to the benchmark");
        return;
    }
    double window = 0;
    double load = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            SteelLibrary lib;
            benchmark::DoNotOptimize(lib.LoadSteelLibrary(path));
        }
        const double l = since(t0);
        t0 = Clock::now();
        {
            SteelLibrary program;
            program.LoadSteelLibrary(path);
            TFrmGcData w(program);
            w.show();
            QApplication::processEvents();
            benchmark::DoNotOptimize(w.isVisible());
        }
        const double o = since(t0);
        state.SetIterationTime(o);
        window += o;
        load += l;
    }
    state.counters["x_load"] = window / load;
    state.counters["window_ms"] = window / double(state.iterations()) * 1e3;
    state.counters["load_ms"] = load / double(state.iterations()) * 1e3;
}
#endif

} // namespace

#ifdef VARNEK_BENCH_WINDOWS
BENCHMARK(BM_OpenLibraryWindow)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_LoadAndFirstPicks)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_LoadAndWholeLists)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
#ifdef VARNEK_BENCH_WINDOWS
    // The window needs an application object; offscreen, so the benchmark runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
