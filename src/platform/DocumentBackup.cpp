#include "platform/DocumentBackup.h"

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"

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
    // The copy of the same second is replaced only by a complete new one: a source that cannot
    // be read, a full disk or a kill halfway leave it as it was.
    QByteArray bytes;
    if (!inputfile::readAll(docPath, inputfile::kDocumentLimit, bytes))
        return QString();
    return AtomicFile::writeFile(target, bytes) ? target : QString();
}

} // namespace backup
