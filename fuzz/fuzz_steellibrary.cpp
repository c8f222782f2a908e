// Any bytes as a steel library file (GcData.XML or an exchange file): reading the lists,
// picking, adding and merging must not crash, whatever was read must be saved and read back
// to the same lists, and a save is never more than a fixed factor larger than what was read
// (nesting once made it grow as the square of the depth).

#include "steel/SteelLibrary.h"
#include "sheet/SteelPick.h"

#include <QByteArray>
#include <QStringDecoder>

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
    const QByteArray saved = lib.document().toBytes();
    // Indentation is at most 64 levels of two blanks a line; a character GBK lacks becomes a
    // character reference of at most ten bytes.
    if (saved.size() > 40 * qsizetype(size) + 4096)
        __builtin_trap();
    // Bytes that are not UTF-8 in a file read as UTF-8 have no text to keep; only files whose
    // text is well formed must read back to the same lists.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(bytes);
    const bool textIsWellFormed = lib.document().encoding() == xml::XmlEncoding::Gbk || !utf8.hasError();
    SteelLibrary again;
    if (textIsWellFormed && again.loadBytes(saved, QString())
        && (again.steelTypes() != types || again.steelSpecs() != specs || again.steelGrades() != grades))
        __builtin_trap();

    SteelLibrary merged = lib;
    merged.appendSteelType(QStringLiteral("1"), QStringLiteral("x"));
    merged.mergeLibrary(again);
    merged.removeSteelType(0);
    if (merged.document().toBytes().size() > 80 * qsizetype(size) + 8192)
        __builtin_trap();
    return 0;
}
