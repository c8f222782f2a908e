#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace textcodec {

// Opening the converter looks the name up in ICU's alias tables, which costs more than
// converting a line; one converter per thread is kept and reset before each use, so every
// call converts as a fresh one would.
QString fromGbk(const QByteArray& bytes)
{
    thread_local QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    dec.resetState();
    return dec.decode(bytes);
}

QByteArray toGbk(const QString& text)
{
    thread_local QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    enc.resetState();
    return enc.encode(text);
}

} // namespace textcodec
