/*
 * Decides the folder where the program's data files live and, for a per-user folder, seeds it from
 * the installed shared data. programFolder gathers VARNEK_HOME, the executable's folder and the
 * XDG data home into a Layout; choose applies the rule without touching the disk. Only a
 * UserFolder choice calls fillFolder, and a mutex-guarded set lets that happen once per folder per
 * process. fillFolder copies only what the target lacks, so files a package adds reach the user
 * while edited ones stay.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace programfolder {

// /usr/local/bin gives /usr/local/share/varnek, but only when that folder exists; an executable
// folder not named "bin" gives empty.
QString installedDataFolder(const QString& executableDir)
{
    if (executableDir.isEmpty())
        return {};
    const QDir bin(executableDir);
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString shared = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/varnek")));
    return QFileInfo(shared).isDir() ? shared : QString();
}

Choice choose(const Layout& layout)
{
    Choice c;
    // VARNEK_HOME wins even when the folder does not exist; a relative value is taken from the
    // current folder.
    if (!layout.varnekHome.isEmpty()) {
        c.kind = Kind::VarnekHome;
        c.folder = QDir(layout.varnekHome).absolutePath();
        return c;
    }
    const QString shared = installedDataFolder(layout.executableDir);
    // An installed program never writes beside itself, not even when run by root.
    if (shared.isEmpty() && QFileInfo(layout.executableDir).isWritable()) {
        c.kind = Kind::ExecutableDir;
        c.folder = layout.executableDir;
        return c;
    }
    c.kind = Kind::UserFolder;
    c.folder = QDir(layout.dataHome).absoluteFilePath(QStringLiteral("varnek"));
    // With no installed shared folder found, the fill source falls back to /usr/share/varnek.
    c.sharedData = shared.isEmpty() ? QStringLiteral("/usr/share/varnek") : shared;
    return c;
}

bool fillFolder(const QString& target, const QString& source, QString* error)
{
    // Keeps only the first error and returns false, so callers can write `ok = failed(...)`.
    const auto failed = [error](const QString& text) {
        if (error && error->isEmpty())
            *error = text;
        return false;
    };
    bool ok = true;
    if (!QDir().mkpath(target))
        return failed(QStringLiteral("无法创建程序目录“%1”").arg(target));
    const QDir from(source);
    // A missing source is not an error: the target is left created and empty.
    if (!from.exists())
        return true;
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo src(it.next());
        const QString dest = QDir(target).filePath(from.relativeFilePath(src.filePath()));
        if (src.isDir()) {
            if (!QDir().mkpath(dest))
                ok = failed(QStringLiteral("无法创建目录“%1”").arg(dest));
            continue;
        }
        // A broken link or anything else there counts as the user's: never replaced.
        if (QFileInfo(dest).exists() || QFileInfo(dest).isSymLink())
            continue;
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()) || !QFile::copy(src.filePath(), dest)) {
            ok = failed(QStringLiteral("无法复制“%1”到“%2”").arg(src.filePath(), dest));
            continue;
        }
        // Files copied from a read-only package would stay read-only; the owner gets read and
        // write.
        QFile::setPermissions(dest, QFile::permissions(dest) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // A failure does not stop the loop, so everything that can be copied is copied.
    return ok;
}

} // namespace programfolder

namespace {

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (some tools and tests) fall back to the process image.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // Linux only: the link names the running executable's file.
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QDir::currentPath();
}

QString dataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

} // namespace

QString programFolder()
{
    using namespace programfolder;
    const Choice c = choose({qEnvironmentVariable("VARNEK_HOME"), executableDir(), dataHome()});
    if (c.kind == Kind::UserFolder) {
        // Filled once a run: files the package adds in an update arrive, the user's stay.
        static QMutex mutex;
        static QSet<QString> filled;
        QMutexLocker lock(&mutex);
        // Marked before filling, so a fill that fails is not retried this run; its error is
        // dropped.
        if (!filled.contains(c.folder)) {
            filled.insert(c.folder);
            fillFolder(c.folder, c.sharedData);
        }
    }
    return c.folder;
}

QString programFile(const QString& name)
{
    // Calls programFolder each time, so the environment is read again on every call.
    return QDir(programFolder()).filePath(name);
}
