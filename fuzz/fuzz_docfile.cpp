// Loads any bytes as a sheet document into a fresh grid, then hands it to every writer: the
// document stream (read back undamaged), the workbook, CSV and the page cutter of the printout.
// No writer may make much more of an input than the input was.

#include "docfile/GridStream.h"
#include "platform/GridPrinter.h"
#include "platform/XlsFile.h"
#include "sheet/SheetFiles.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// ASan holds 256 MB of freed memory by default to catch late uses, and at thousands of inputs a
// second that alone sets the peak. One input's load, write and load free a few megabytes at
// most, so a smaller quarantine still spans many inputs and leaves the peak to what inputs hold.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

namespace {

class FixedMeasurer : public gridprint::TextMeasurer {
public:
    int textHeight(const QString&, const grid::GridFont&, int, bool) const override { return 14; }
};

// Output at most a fixed factor of the input: every record a writer emits stands for a
// record, row or column the input described.
bool bounded(qint64 out, qint64 in)
{
    return out <= 256 * in + (qint64(4) << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    grid::DataGrid g;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString message;
    docfile::loadFromBytes(g, bytes, &message);
    // Whatever was read must be writable and read back the same way. A ROW is written for every
    // row of the grid, so a size field of a few bytes would make the write as large as the size
    // it declares; the rows the input filled and a few empty ones behind them are written back.
    g.setRowCount(std::min(g.rowCount(), g.storedRowCount() + 16));
    const QByteArray again = docfile::saveToBytes(g);
    if (!bounded(again.size(), qint64(size)))
        __builtin_trap();
    grid::DataGrid h;
    if (docfile::loadFromBytes(h, again) != docfile::ReadStatus::Ok)
        __builtin_trap();
    if (h.rowCount() != g.rowCount() || h.colCount() != g.colCount())
        __builtin_trap();

    // The export and the printout of what was read. The workbook keeps at most 256 columns
    // and the sheet has 21: wider grids cost the writers nothing more.
    g.setColCount(std::min(g.colCount(), 256));
    if (!bounded(xls::gridToXls(g, QStringLiteral("Sheet1")).size(), qint64(size)))
        __builtin_trap();
    if (!bounded(sheetfiles::sheetToCsv(g, true).size(), qint64(size)))
        __builtin_trap();
    gridprint::PrintSettings settings;
    const gridprint::Layout layout = gridprint::paginate(g, settings, FixedMeasurer());
    if (qint64(layout.pages.size()) > (qint64(g.rowCount()) + 1) * (qint64(g.colCount()) + 1))
        __builtin_trap();
    return 0;
}
