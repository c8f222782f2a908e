// Any bytes as the update server's answer and as the server setting of Config.ini: only a
// short plain number is ever taken as a version, and only the configured server is asked.

#include "shell/UpdateCheck.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const updatecheck::Outcome o = updatecheck::judgeBody(bytes);
    if (o.kind == updatecheck::Outcome::Newer || o.kind == updatecheck::Outcome::NotNewer) {
        if (bytes.size() > 32 || o.version != QString::fromLatin1(bytes))
            __builtin_trap();
        for (QChar c : o.version)
            if (!c.isDigit() && c != u'.' && c != u'+' && c != u'-' && c != u'e' && c != u'E')
                __builtin_trap();
    }
    (void)updatecheck::upgradeLogLines(o, QString::fromUtf8(bytes));

    // The setting, split at the first line break into the server and where a redirect points.
    const qsizetype nl = bytes.indexOf('\n');
    const QString server = QString::fromUtf8(nl < 0 ? bytes : bytes.left(nl));
    const QUrl page = updatecheck::versionPageUrl(server);
    if (page.isValid()) {
        if (page.host().isEmpty() || (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https")))
            __builtin_trap();
        if (!updatecheck::sameOrigin(page, page))
            __builtin_trap();
        const QUrl to = page.resolved(QUrl(QString::fromUtf8(nl < 0 ? QByteArray() : bytes.mid(nl + 1))));
        if (updatecheck::sameOrigin(page, to) && to.host().compare(page.host(), Qt::CaseInsensitive) != 0)
            __builtin_trap();
    }
    return 0;
}
