#include "platform/AtomicFile.h"

#include "platform/InputFile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

// Why a file cannot be created or replaced at `path`, judged from the folder and the target.
QString writeFailureReason(const QString& path)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹不存在");
    if (!folder.isDir())
        return QStringLiteral("上级路径不是文件夹");
    if (target.isDir())
        return QStringLiteral("同名的文件夹已存在");
    if (!folder.isWritable())
        return QStringLiteral("没有写入该文件夹的权限");
    if (target.exists() && !target.isWritable())
        return QStringLiteral("文件是只读的");
    return QStringLiteral("无法创建临时文件");
}

} // namespace

AtomicFile::AtomicFile(const QString& path)
    : m_path(path)
    , m_file(std::make_unique<QSaveFile>(path))
{
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::fail(const QString& reason)
{
    if (!m_failed)
        m_error = reason;
    m_failed = true;
}

bool AtomicFile::open()
{
    // Writing straight into the target when no temporary file can be made would defeat the point.
    m_file->setDirectWriteFallback(false);
    if (QFileInfo(m_path).isDir() || !m_file->open(QIODevice::WriteOnly)) {
        fail(writeFailureReason(m_path));
        return false;
    }
    return true;
}

QIODevice& AtomicFile::device()
{
    return *m_file;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    if (m_failed)
        return false;
    if (m_file->write(bytes) != bytes.size()) {
        fail(QStringLiteral("写入失败，磁盘空间可能不足"));
        return false;
    }
    return true;
}

QString AtomicFile::deviceFailureReason() const
{
    const QFileDevice::FileError e = m_file->error();
    if (e == QFileDevice::WriteError || e == QFileDevice::ResourceError)
        return QStringLiteral("写入失败，磁盘空间可能不足");
    return QStringLiteral("写入失败");
}

bool AtomicFile::commit()
{
    if (!m_file->isOpen()) {
        fail(writeFailureReason(m_path));
        return false;
    }
    // A write error on the device (from a writer that used device() directly) is caught here.
    if (m_failed || m_file->error() != QFileDevice::NoError) {
        cancel();
        return false;
    }
    if (!m_file->commit()) {
        fail(m_file->error() == QFileDevice::RenameError ? QStringLiteral("无法替换原文件") : deviceFailureReason());
        return false;
    }
    return true;
}

void AtomicFile::cancel()
{
    fail(deviceFailureReason());
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit();
    }
}

bool AtomicFile::writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    AtomicFile f(path);
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

QString readFailureReason(const QString& path)
{
    // Says what the path is (a folder, a device, a pipe) before anything else.
    const QString why = inputfile::check(path, std::numeric_limits<qint64>::max());
    return why.isEmpty() ? QStringLiteral("无法读取") : why;
}
