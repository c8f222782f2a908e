/*
 * Checks and reads input files up to a size limit and explains each refusal with a message for the
 * user. check runs stat on the path and rejects missing paths, non-regular files, files over the
 * limit and unreadable files. open runs check and then opens the file read-only, and readAll
 * builds on open and reads the file in chunks of 1 MiB.
 */
#include "platform/InputFile.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace inputfile {

QString sizeText(qint64 bytes)
{
    // Under 1 MiB the size is given in KB, rounded up: 1 byte gives 1 KB and 1025 bytes give 2 KB.
    // Above that it is given in MB with one decimal, unless the size is exact or at least 100: 1.5
    // MiB gives "1.5 MB" and 2 MiB gives "2 MB".
    if (bytes < (qint64(1) << 20))
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    const double mb = double(bytes) / double(1 << 20);
    const bool whole = bytes % (qint64(1) << 20) == 0;
    return QStringLiteral("%1 MB").arg(QString::number(mb, 'f', whole || mb >= 100 ? 0 : 1));
}

QString check(const QString& path, qint64 limit)
{
    if (path.isEmpty())
        return QStringLiteral("文件不存在");
    struct stat st;
    // stat follows links, so a link is judged by its target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A dangling link or a path through a file is as good as missing.
        return QFileInfo(path).isSymLink() ? QStringLiteral("链接指向的文件不存在") : QStringLiteral("文件不存在");
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("这是一个设备，不是文件");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("这是一个管道，不是文件");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("这是一个套接字，不是文件");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("这不是普通文件");
    // Size is checked before permission, so a file that is too large is reported as such even when
    // it cannot be read.
    if (qint64(st.st_size) > limit)
        return QStringLiteral("文件大小 %1，超过了 %2 的上限").arg(sizeText(qint64(st.st_size)), sizeText(limit));
    if (!QFileInfo(path).isReadable())
        return QStringLiteral("没有读取权限");
    return {};
}

bool open(QFile& f, const QString& path, qint64 limit, QString* reason)
{
    QString why = check(path, limit);
    if (why.isEmpty()) {
        f.setFileName(path);
        if (f.open(QIODevice::ReadOnly))
            return true;
        why = QStringLiteral("无法读取");
    }
    if (reason)
        *reason = why;
    return false;
}

bool readAll(const QString& path, qint64 limit, QByteArray& bytes, QString* reason)
{
    QFile f;
    if (!open(f, path, limit, reason))
        return false;
    // The file may have grown since it was checked: never read past the limit.
    bytes.clear();
    // The reserve is capped at the limit, even when the file has grown.
    bytes.reserve(qsizetype(std::min(f.size(), limit)));
    for (;;) {
        const QByteArray chunk = f.read(qint64(1) << 20);
        // A chunk is appended only while the bytes read so far are within the limit. At most one
        // chunk past the limit is kept before the loop stops, and the size check below then
        // rejects the file.
        if (chunk.isEmpty() || bytes.size() > limit)
            break;
        bytes.append(chunk);
    }
    // A read error reports how many bytes were read before it.
    if (f.error() != QFileDevice::NoError) {
        if (reason)
            *reason = QStringLiteral("读取时出错，只读到第 %1 字节").arg(bytes.size());
        return false;
    }
    if (bytes.size() > limit) {
        bytes.clear();
        if (reason)
            *reason = QStringLiteral("文件大小超过了 %1 的上限").arg(sizeText(limit));
        return false;
    }
    return true;
}

} // namespace inputfile
