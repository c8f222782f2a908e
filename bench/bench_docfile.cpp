// Saving and loading the 100k-row take-off sheet, against writing and reading the same
// bytes with plain fwrite/fread in the same run. Reports ratios, the file size and peak memory.

#include "docfile/GridStream.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

// Blocks of one member row and 19 part rows with length and count formulas, unit weights and
// computed cells; every 20th block ends with a summary row.
void buildTakeOff(grid::DataGrid& g)
{
    g.beginUpdate();
    setupNewSheet(g);
    g.setRowCount(kRows + 1);
    int r = 1;
    int block = 0;
    while (r <= kRows) {
        ++block;
        g.setText(scMemberName, r, QStringLiteral("GJ-%1 刚架梁").arg(block));
        g.setText(scPartNo, r, QStringLiteral("*"));
        g.setText(scType, r, QStringLiteral("【构件】"));
        g.setText(scCountFormula, r, QStringLiteral("4"));
        g.setText(scUnitWeight, r, QStringLiteral("1234.5"));
        g.setText(scVariable, r, QStringLiteral("GJ%1").arg(block));
        ++r;
        for (int p = 1; p <= 19 && r <= kRows; ++p, ++r) {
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
            g.setText(scMemberCount, r, QStringLiteral("4"));
        }
        if (block % 20 == 0 && r <= kRows) {
            g.setText(scPartNo, r, QStringLiteral("**"));
            g.setText(scType, r, QStringLiteral("【汇总】"));
            g.setText(scLengthFormula, r, QStringLiteral("SUM(GJ%1:GJ%2)").arg(block - 19).arg(block));
            g.setText(scTotalWeight, r, QStringLiteral("99999.9"));
            ++r;
        }
    }
    g.endUpdate();
}

struct Fixture {
    grid::DataGrid grid;
    QByteArray bytes;
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        buildTakeOff(grid);
        bytes = docfile::saveToBytes(grid);
        path = dir.filePath(QStringLiteral("takeoff.VKD"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_Save(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("save.VKD"));
    for (auto _ : state) {
        if (!docfile::SaveToFile(f.grid, path))
            state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = double(f.bytes.size()) / 1e6;
    state.counters["peak_RSS_MB"] = double(peakRssKb()) / 1024;
}

void BM_RawWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = f.dir.filePath(QStringLiteral("raw.bin")).toLocal8Bit();
    for (auto _ : state) {
        FILE* fp = std::fopen(path.constData(), "wb");
        std::fwrite(f.bytes.constData(), 1, size_t(f.bytes.size()), fp);
        std::fclose(fp);
    }
}

void BM_Load(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        grid::DataGrid g;
        docfile::loadSheetTemplate(g);
        if (docfile::LoadFromFile(g, f.path) != docfile::ReadStatus::Ok || g.rowCount() != kRows + 1)
            state.SkipWithError("load failed");
    }
    state.counters["peak_RSS_MB"] = double(peakRssKb()) / 1024;
}

void BM_RawRead(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = f.path.toLocal8Bit();
    QByteArray buf(f.bytes.size(), '\0');
    for (auto _ : state) {
        FILE* fp = std::fopen(path.constData(), "rb");
        const size_t n = std::fread(buf.data(), 1, size_t(buf.size()), fp);
        std::fclose(fp);
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
