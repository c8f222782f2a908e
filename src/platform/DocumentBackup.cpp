#include "platform/DocumentBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {

QString backupFolderName()
{
    return QStringLiteral("备份工程");
}

QString backupFileName(const QString& docPath, const QDateTime& when)
{
    const QString name = QFileInfo(docPath).fileName();
    return name.left(std::max<qsizetype>(name.size() - 4, 0)) + when.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral(".VKD");
}

QString BackupDocument(const QString& docPath, const QString& programFolder, const QDateTime& when)
{
    QDir dir(programFolder);
    dir.mkpath(backupFolderName());
    const QString target = dir.filePath(backupFolderName() + u'/' + backupFileName(docPath, when));
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(docPath).absoluteFilePath())
        return QString();
    QFile::remove(target);
    return QFile::copy(docPath, target) ? target : QString();
}

} // namespace backup
