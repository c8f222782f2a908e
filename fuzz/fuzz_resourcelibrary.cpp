// Any bytes as Source.Sys, the resource library: what was read is written and read back to
// the same tree, and the file written is never much larger than the one read.

#include "platform/TextCodec.h"
#include "sheet/ResourceLibrary.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = textcodec::fromGbk(bytes);
    ResourceLibrary lib;
    if (!lib.parse(text))
        return 0;
    const QByteArray out = lib.toBytes();
    // A lone LF becomes CR LF and a blank a TAB; nothing else grows.
    if (out.size() > 2 * bytes.size() + 16)
        __builtin_trap();
    // A character GBK cannot hold is refused by the save; everything else reads back equal.
    if (textcodec::fromGbk(textcodec::toGbk(text)) != text)
        return 0;
    ResourceLibrary again;
    if (!again.parse(textcodec::fromGbk(out)) || again.nodes() != lib.nodes())
        __builtin_trap();
    return 0;
}
