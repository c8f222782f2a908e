// Saving and loading the 100k-row take-off sheet, against writing and reading the same
// bytes with plain fwrite/fread in the same run. Reports ratios, the file size and peak memory.

#include "support/TakeOff.h"

#include "docfile/GridStream.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100000;

struct Fixture {
    grid::DataGrid grid;
    QByteArray bytes;
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        bench::buildTakeOff(grid, kRows, {.computedColours = true, .memberCounts = true, .summaryRows = true});
        bytes = docfile::saveToBytes(grid);
        path = dir.filePath(QStringLiteral("takeoff.VKD"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Peak resident memory of one benchmark: the high-water mark is reset before it starts.
void resetPeakRss()
{
    if (FILE* fp = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", fp);
        std::fclose(fp);
    }
}

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The peer of a save: the same bytes written the way the document writer does, into a new file
// beside the target, flushed to the disk and renamed over it.
bool rawWrite(const QByteArray& bytes, const QByteArray& path)
{
    const QByteArray tmp = path + ".tmp";
    FILE* fp = std::fopen(tmp.constData(), "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), fp) == size_t(bytes.size());
    ok = std::fflush(fp) == 0 && ok;
    ok = fdatasync(fileno(fp)) == 0 && ok;
    ok = std::fclose(fp) == 0 && ok;
    return ok && std::rename(tmp.constData(), path.constData()) == 0;
}

// The peer of a load: the whole file read into a buffer of its own.
qsizetype rawRead(const QByteArray& path)
{
    FILE* fp = std::fopen(path.constData(), "rb");
    if (!fp)
        return -1;
    std::fseek(fp, 0, SEEK_END);
    const long size = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    QByteArray buf(qsizetype(size), Qt::Uninitialized);
    const size_t n = std::fread(buf.data(), 1, size_t(buf.size()), fp);
    std::fclose(fp);
    benchmark::DoNotOptimize(buf.data());
    return qsizetype(n);
}

void BM_RawWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = f.dir.filePath(QStringLiteral("raw.bin")).toLocal8Bit();
    for (auto _ : state) {
        if (!rawWrite(f.bytes, path))
            state.SkipWithError("write failed");
    }
}

// Each iteration times the save and its raw peer back to back, so that both see the same load
// of a shared machine; x_raw is the ratio of the totals.
void BM_Save(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("save.VKD"));
    const QByteArray rawPath = f.dir.filePath(QStringLiteral("raw.bin")).toLocal8Bit();
    rawWrite(f.bytes, rawPath);
    docfile::SaveToFile(f.grid, path);
    resetPeakRss();
    const double before = peakRssMb();
    double saveTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!docfile::SaveToFile(f.grid, path))
            state.SkipWithError("save failed");
        const double t = seconds(t0);
        state.SetIterationTime(t);
        saveTotal += t;
        t0 = std::chrono::steady_clock::now();
        rawWrite(f.bytes, rawPath);
        rawTotal += seconds(t0);
    }
    state.counters["x_raw"] = saveTotal / rawTotal;
    state.counters["file_MB"] = double(f.bytes.size()) / 1e6;
    state.counters["peak_MB"] = peakRssMb();
    state.counters["peak_over_start_MB"] = peakRssMb() - before;
}

void BM_RawRead(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = f.path.toLocal8Bit();
    for (auto _ : state) {
        if (rawRead(path) != f.bytes.size())
            state.SkipWithError("read failed");
    }
}

// A document opens into a grid made from the template, as in the program. Making and
// dropping the grid is not timed.
void BM_Load(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray rawPath = f.path.toLocal8Bit();
    rawRead(rawPath);
    resetPeakRss();
    const double before = peakRssMb();
    double loadTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        auto g = std::make_unique<grid::DataGrid>();
        auto t0 = std::chrono::steady_clock::now();
        docfile::loadSheetTemplate(*g);
        if (docfile::LoadFromFile(*g, f.path) != docfile::ReadStatus::Ok || g->rowCount() != kRows + 1)
            state.SkipWithError("load failed");
        const double t = seconds(t0);
        state.SetIterationTime(t);
        loadTotal += t;
        g.reset();
        t0 = std::chrono::steady_clock::now();
        rawRead(rawPath);
        rawTotal += seconds(t0);
    }
    state.counters["x_raw"] = loadTotal / rawTotal;
    state.counters["peak_MB"] = peakRssMb();
    state.counters["peak_over_start_MB"] = peakRssMb() - before;
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
