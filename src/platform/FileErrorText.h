#pragma once

#include <QFileDevice>
#include <QString>

// Why a file operation failed, in the user's words: Qt's own error strings are English
// and come from the C library. With the file's path an open failure says which of the
// usual causes it is (missing folder, no permission, missing file).
QString fileErrorText(QFileDevice::FileError error, const QString& path = QString());
// The error of the device, named after its file (for QSaveFile: the file being replaced).
QString fileErrorText(const QFileDevice& file);
