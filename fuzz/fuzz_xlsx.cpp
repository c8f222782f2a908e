// Reads any bytes as an .xlsx or .ods workbook: every worksheet it lists, and one past the end.

#include "platform/XlsFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The name sends bytes that are not a zip archive to the zip reader too.
    const QString path = QStringLiteral("fuzz.xlsx");
    QStringList names;
    QString error;
    if (!xls::worksheetNames(bytes, names, error, path)) {
        if (error.isEmpty())
            __builtin_trap();  // a refusal always says why
        return 0;
    }
    for (int i = 0; i <= int(names.size()) && i < 4; ++i) {
        xls::Worksheet ws;
        if (xls::readWorksheet(bytes, i, ws, error, path)) {
            for (const xls::Cell& c : ws.cells)
                if (c.row >= ws.rowCount || c.col >= ws.colCount || c.text.isEmpty())
                    __builtin_trap();
        } else if (error.isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
