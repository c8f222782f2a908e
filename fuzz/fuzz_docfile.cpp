// Loads any bytes as a sheet document into a fresh grid, then writes it again.

#include "docfile/GridStream.h"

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
    grid::DataGrid h;
    if (docfile::loadFromBytes(h, again) != docfile::ReadStatus::Ok)
        __builtin_trap();
    return 0;
}
