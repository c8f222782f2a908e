// Any bytes as a steel library file (GcData.XML or an exchange file): reading the lists,
// picking, adding and merging must not crash, and whatever was read must be written and read
// back to the same lists.

#include "steel/SteelLibrary.h"
#include "sheet/SteelPick.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SteelLibrary lib;
    if (!lib.loadBytes(bytes, QStringLiteral("GcData.XML")))
        return 0;
    const QList<SteelType> types = lib.steelTypes();
    const QList<SteelSpec> specs = lib.steelSpecs();
    const QList<SteelGrade> grades = lib.steelGrades();
    for (const SteelType& t : types)
        pickListItems(lib, pkSpec, t.ID, QStringLiteral("1"));

    // A GBK file may carry bytes that decode to no character in names GBK cannot write back;
    // everything that reads again must read as the same lists.
    SteelLibrary again;
    if (again.loadBytes(lib.document().toBytes(), QString())
        && (again.steelTypes() != types || again.steelSpecs() != specs || again.steelGrades() != grades))
        __builtin_trap();

    SteelLibrary merged = lib;
    merged.appendSteelType(QStringLiteral("1"), QStringLiteral("x"));
    merged.mergeLibrary(again);
    merged.removeSteelType(0);
    merged.document().toBytes();
    return 0;
}
