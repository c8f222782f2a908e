#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files arrive from other people: a reader opens only a regular file, never a folder, a device
// or a pipe (a pipe blocks the open, a device never ends), and refuses one far larger than any
// real file of its kind before reading a byte.
namespace inputfile {

// Far above real files: a take-off is a few MB, the shipped library under 100 KB.
inline constexpr qint64 kDocumentLimit = qint64(50) << 20;
inline constexpr qint64 kLibraryLimit = qint64(10) << 20;   // GcData.XML, exchange files, the other XML files
inline constexpr qint64 kWorkbookLimit = qint64(200) << 20; // .xls, .csv
inline constexpr qint64 kSettingsLimit = qint64(10) << 20;  // Config.ini, Report.ini, Source.Sys, Info.SYS

// Empty when `path` is a regular file (links followed) of at most `limit` bytes; else a Chinese
// reason without the file name ("这是一个文件夹", "文件大小 300 MB，超过了 50 MB 的上限").
QString check(const QString& path, qint64 limit);

// Opens `f` on `path` for reading after check(); false with the reason.
bool open(QFile& f, const QString& path, qint64 limit, QString* reason = nullptr);

// Reads the whole file after check(); false with the reason (a read cut short says so).
bool readAll(const QString& path, qint64 limit, QByteArray& bytes, QString* reason = nullptr);

// "12.5 MB": a size for the messages.
QString sizeText(qint64 bytes);

} // namespace inputfile
