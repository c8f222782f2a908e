/*
 * Keeps two copies of the options: m_options, which the program runs with, and m_stored, which
 * holds the values the file was last read or written with. LoadOptions sets both from the file.
 * save() writes only the keys that differ from m_stored. writeFile merges the keys into the file
 * as it is on disk and moves m_stored forward only when the file was written.
 */
#include "platform/AppSettings.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

AppSettings::AppSettings(QObject* parent)
    : QObject(parent)
{
}

void AppSettings::setOptions(const TAppOptions& options)
{
    // An equal record emits nothing, so changed() fires only on a real difference.
    if (options == m_options)
        return;
    m_options = options;
    Q_EMIT changed();
}

void AppSettings::LoadOptions(const QString& iniPath)
{
    m_iniPath = iniPath;
    TAppOptions loaded;
    ::LoadOptions(loaded, iniPath);
    // m_stored is set before setOptions, so a changed() listener that calls save() here finds
    // nothing to write.
    m_stored = loaded;
    setOptions(loaded);
}

bool AppSettings::save(QString* error)
{
    return writeFile([this](IniFile& ini) { writeOptions(m_options, ini, &m_stored); }, m_options, error);
}

bool AppSettings::saveOptions(const TAppOptions& options, const std::function<void(IniFile&)>& write, QString* error)
{
    setOptions(options);
    return writeFile(write, options, error);
}

bool AppSettings::writeFile(const std::function<void(IniFile&)>& write, const TAppOptions& written, QString* error)
{
    IniFile ini;
    // A file that is there but cannot be read is never replaced by our keys alone.
    if (QFileInfo::exists(m_iniPath) && !ini.load(m_iniPath)) {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”").arg(QDir::toNativeSeparators(m_iniPath));
        return false;
    }
    write(ini);
    if (!ini.save(m_iniPath, error))
        return false;
    // This runs only once the file is on disk. After a failure m_stored keeps the old values, so
    // the next save() writes the same keys again.
    m_stored = written;
    return true;
}
