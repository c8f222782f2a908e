#pragma once

#include <QByteArray>
#include <QString>

// The program's own text files (Config.ini, Info.SYS, Source.Sys ...) are GBK. GBK and not
// GB2312: ㎡ and ∟ exist only in GBK and would be lost.
namespace textcodec {

QString fromGbk(const QByteArray& bytes);
QByteArray toGbk(const QString& text);

} // namespace textcodec
