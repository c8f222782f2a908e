/*
 * Registers the document type with the freedesktop MIME and desktop-entry databases for the
 * current user by writing a MIME package file and a desktop entry under the data home.
 * checkFileAssociation compares the Exec value on disk with the one this executable wants. It
 * rewrites both files when the values differ or the MIME file is missing, then starts the database
 * update tools without waiting for them.
 */
#include "shell/FileAssociation.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace fileassoc {

namespace {

bool writeFile(const QString& path, const QString& text)
{
    // The parent folders are created first, because the applications or mime/packages folder may
    // not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return AtomicFile::writeFile(path, text.toUtf8());
}

// Quoting of the desktop entry specification for one argument of Exec.
QString quoteExecArg(const QString& arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    // A literal percent sign is doubled in Exec.
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

void runIfPresent(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty())
        QProcess::startDetached(exe, {folder});
}

} // namespace

QString dataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString desktopFilePath(const QString& home)
{
    return home + QStringLiteral("/applications/varnek.desktop");
}

QString mimeFilePath(const QString& home)
{
    return home + QStringLiteral("/mime/packages/varnek-vkd.xml");
}

QString wantedExec(const QString& executable)
{
    return quoteExecArg(QFileInfo(executable).absoluteFilePath()) + QStringLiteral(" %f");
}

QString currentExec(const QString& home)
{
    QFile f(desktopFilePath(home));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    bool inEntry = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

bool installedByPackage(const QString& executable)
{
    const QString dir = QFileInfo(executable).absolutePath();
    // E.g. /usr/bin/varnek gives the prefix /usr and needs both files under /usr/share. A program
    // outside a folder named bin is never treated as packaged.
    if (QDir(dir).dirName() != QLatin1String("bin"))
        return false;
    const QDir prefix(QDir::cleanPath(dir + QStringLiteral("/..")));
    return QFileInfo::exists(prefix.filePath(QStringLiteral("share/applications/varnek.desktop")))
        && QFileInfo::exists(prefix.filePath(QStringLiteral("share/mime/packages/varnek.xml")));
}

Result checkFileAssociation(const QString& executable, const QString& home, bool updateDatabases)
{
    // Paths are case-sensitive here, so the command is compared and written exactly.
    const QString wanted = wantedExec(executable);
    if (currentExec(home) == wanted && QFileInfo::exists(mimeFilePath(home)))
        return Result::Unchanged;

    const QString mime = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>VKD文档</comment>\n"
        "    <comment xml:lang=\"zh_CN\">Varnek钢结构算量文档</comment>\n"
        "    <glob pattern=\"*.VKD\" case-sensitive=\"true\"/>\n"
        "    <glob pattern=\"*.vkd\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(QLatin1String(kMimeType));
    const QString desktop = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Varnek钢结构算量\n"
        "Comment=Varnek钢结构算量文档\n"
        "Exec=%1\n"
        "MimeType=%2;\n"
        "Terminal=false\n"
        "Categories=Office;Engineering;\n").arg(wanted, QLatin1String(kMimeType));

    // If the MIME file cannot be written, the desktop entry is not attempted and no database is
    // refreshed.
    if (!writeFile(mimeFilePath(home), mime) || !writeFile(desktopFilePath(home), desktop))
        return Result::Failed;
    // Written is returned once both files are in place, whether or not the tools exist or succeed.
    if (updateDatabases) {
        runIfPresent(QStringLiteral("update-mime-database"), home + QStringLiteral("/mime"));
        runIfPresent(QStringLiteral("update-desktop-database"), home + QStringLiteral("/applications"));
    }
    return Result::Written;
}

} // namespace fileassoc
