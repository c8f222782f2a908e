// Reads any bytes as an .xls workbook: every worksheet it lists, and one past the end.

#include "platform/XlsFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// libgsf loses a few directory entries of a malformed compound file (inside
// gsf_infile_msole_new); that is the library's, not something this reader can free. The
// fast unwinder stops in glib, which has no frame pointers, so the suppression names glib;
// this reader allocates nothing through glib except libgsf objects, which it releases.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names;
    QString error;
    if (!xls::worksheetNames(bytes, names, error, QStringLiteral("fuzz.xls"))) {
        if (error.isEmpty())
            __builtin_trap();  // a refusal always says why
        return 0;
    }
    for (int i = 0; i <= int(names.size()) && i < 4; ++i) {
        xls::Worksheet ws;
        if (xls::readWorksheet(bytes, i, ws, error, QStringLiteral("fuzz.xls"))) {
            for (const xls::Cell& c : ws.cells)
                if (c.row >= ws.rowCount || c.col >= ws.colCount)
                    __builtin_trap();
        } else if (error.isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
