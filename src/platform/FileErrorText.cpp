/*
 * Turns a Qt file error code into a Chinese message. Only OpenError consults the file system: it
 * checks the folder first, then whether the path is a folder, then the file's permissions, then
 * whether a file could be created.
 */
#include "platform/FileErrorText.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString openFailure(const QString& path)
{
    // With no path there is nothing to inspect, so a generic text is returned.
    if (path.isEmpty())
        return QStringLiteral("无法打开文件");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("文件夹不存在");
    if (file.isDir())
        return QStringLiteral("该名称是一个文件夹");
    // An existing file that can be read but not written is reported as read-only, since the open
    // may have been for writing.
    if (file.exists()) {
        if (!file.isReadable())
            return QStringLiteral("没有读取该文件的权限");
        if (!file.isWritable())
            return QStringLiteral("文件为只读，或没有写入该文件的权限");
        return QStringLiteral("无法打开文件（文件可能正被其他程序使用）");
    }
    // A missing file in a read-only folder is reported as a permission problem, not as a missing
    // file.
    if (!folder.isWritable())
        return QStringLiteral("没有在该文件夹中创建文件的权限");
    return QStringLiteral("文件不存在");
}

} // namespace

QString fileErrorText(QFileDevice::FileError error, const QString& path)
{
    switch (error) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("读取文件时出错");
    case QFileDevice::WriteError:
        return QStringLiteral("写入文件时出错（磁盘可能已满）");
    case QFileDevice::FatalError:
        return QStringLiteral("发生严重错误，文件未能处理");
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘空间或系统资源不足");
    case QFileDevice::OpenError:
        return openFailure(path);
    case QFileDevice::AbortError:
        return QStringLiteral("操作已中止");
    case QFileDevice::TimeOutError:
        return QStringLiteral("操作超时");
    case QFileDevice::RemoveError:
        return QStringLiteral("无法删除文件");
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原文件（文件可能正被其他程序使用）");
    case QFileDevice::PositionError:
        return QStringLiteral("无法定位到文件中的位置");
    case QFileDevice::ResizeError:
        return QStringLiteral("无法改变文件大小");
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法设置文件权限");
    case QFileDevice::CopyError:
        return QStringLiteral("无法复制文件");
    case QFileDevice::UnspecifiedError:
        // UnspecifiedError, like any code the switch does not name, gets the unknown-error text
        // below.
        break;
    }
    return QStringLiteral("未知的文件错误");
}

QString fileErrorText(const QFileDevice& file)
{
    return fileErrorText(file.error(), file.fileName());
}
