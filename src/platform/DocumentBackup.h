#pragma once

#include <QDateTime>
#include <QString>

// Backup copies of documents in the program folder's "备份工程".
namespace backup {

QString backupFolderName();
// hall.VKD at 2026-12-11 04:59:16 -> hall20261211045916.VKD (the last four characters of
// the file name are its extension, whatever it is).
QString backupFileName(const QString& docPath, const QDateTime& when);
// Copies the file into the backup folder, replacing a copy of the same name. Failures are
// not reported: a backup is a courtesy, never a reason to stop a save.
QString BackupDocument(const QString& docPath, const QString& programFolder, const QDateTime& when);

} // namespace backup
