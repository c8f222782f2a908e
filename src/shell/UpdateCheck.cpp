/*
 * Turns the configured update server into the version page URL, limits redirects to that origin,
 * classifies the page body against this program's version, and words the alert and log lines.
 * readServer supplies the base for versionPageUrl. The fetch checks each redirect with sameOrigin
 * and hands the body to judgeBody, whose Outcome feeds upgradeLogLines.
 */
#include "shell/UpdateCheck.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace updatecheck {

namespace {
// A version number is short; a longer "number" is no version and is not shown.
constexpr qsizetype kMaxVersionChars = 32;
} // namespace

QString ownVersionText()
{
    return QStringLiteral(VARNEK_VERSION_TEXT);
}

QString versionPagePath()
{
    return QStringLiteral("/Downloads/Quellon/VerSion.html");
}

QString readServer(const QString& iniPath)
{
    // A missing path or file, or one that fails to load, gives an empty server, which
    // versionPageUrl turns into an invalid URL.
    if (iniPath.isEmpty() || !QFileInfo::exists(iniPath))
        return {};
    IniFile ini;
    if (!ini.load(iniPath))
        return {};
    return ini.value(QStringLiteral("Update"), QStringLiteral("Server")).trimmed();
}

QUrl versionPageUrl(const QString& server)
{
    if (server.isEmpty())
        return {};
    QUrl url(server, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    // A base address: what follows the path belongs to no base.
    if (url.hasQuery() || url.hasFragment())
        return {};
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + versionPagePath());
    return url;
}

bool sameOrigin(const QUrl& from, const QUrl& to)
{
    if (!from.isValid() || !to.isValid() || to.isRelative())
        return false;
    const QString scheme = from.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == to.scheme().toLower() && !from.host().isEmpty()
        && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
        && from.port(defaultPort) == to.port(defaultPort);
}

Outcome judgeBody(const QByteArray& body)
{
    Outcome o;
    o.bytes = body.size();
    // As a whole: no blank, line break or byte order mark may stand around the number.
    static const QRegularExpression number(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    // fromLatin1 maps each byte to one character, so the 32-character cap is also a cap on bytes.
    const QString text = QString::fromLatin1(body);
    bool ok = false;
    double value = 0;
    if (text.size() <= kMaxVersionChars && number.match(text).hasMatch())
        value = QLocale::c().toDouble(text, &ok);
    // A number that the pattern accepts but that overflows, such as 1e999, still ends here as
    // NotANumber.
    if (!ok || !std::isfinite(value)) {
        o.kind = Outcome::NotANumber;
        return o;
    }
    // The text is kept as written, "2.40" rather than "2.4", while the comparison uses the parsed
    // value.
    o.version = text;
    o.kind = value > kOwnVersion ? Outcome::Newer : Outcome::NotNewer;
    return o;
}

QString alertText(const QString& version)
{
    return QStringLiteral("服务器上发现可用的更新:\n\n版本号：【V") + version + QStringLiteral("】") + QStringLiteral("\n\n")
        + QStringLiteral("升级方法：1:点击本窗口下面的\"立即升级\"") + QStringLiteral("\n")
        + QStringLiteral("2:请使用帮助菜单下的\"在线升级\"功能.");
}

QStringList upgradeLogLines(const Outcome& o, const QString& server)
{
    switch (o.kind) {
    case Outcome::Newer:
        return {QStringLiteral("服务器上发现可用的更新：版本号【V%1】，您现在使用的是 V%2。").arg(o.version, ownVersionText()),
                QStringLiteral("本程序不会自动下载或运行任何文件。请从下面的地址获取新版本，核实安装程序的来源后再安装："),
                server};
    case Outcome::NotNewer:
        return {QStringLiteral("服务器上的最新版本为 V%1，您使用的 V%2 已是最新版本，无需升级。").arg(o.version, ownVersionText())};
    case Outcome::NotANumber:
        return {QStringLiteral("服务器返回的内容不是版本号，无法判断是否有可用的更新。")};
    // Failed leaves the switch and reports o.error.
    case Outcome::Failed:
        break;
    }
    return {QStringLiteral("无法取得升级信息：%1").arg(o.error)};
}

} // namespace updatecheck
