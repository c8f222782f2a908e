#pragma once

#include "platform/XlsFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// Workbooks that are zip archives of XML parts: .xlsx (Office Open XML) and .ods
// (OpenDocument). The archive is checked before anything is inflated and again while it is:
// entries that leave the archive's folder, encrypted entries, unknown compression and sizes
// out of proportion are refused with a Chinese message, as a damaged .xls is.
namespace workbookzip {

// Bigger workbooks are refused unread.
inline constexpr qint64 kMaxWorkbookBytes = 200LL * 1024 * 1024;
// All parts read from one workbook together, inflated; a workbook of a million cells is
// well below this.
inline constexpr qint64 kMaxInflatedBytes = 256LL * 1024 * 1024;
// Inflated bytes per archive byte past which an archive is taken for a zip bomb, once the
// inflated bytes pass kRatioFloor (small archives of very regular XML compress far).
inline constexpr qint64 kMaxRatio = 200;
inline constexpr qint64 kRatioFloor = 32LL * 1024 * 1024;
// Cells of one worksheet: repeated cells (.ods) could otherwise describe billions in a few bytes.
inline constexpr qsizetype kMaxCells = 20'000'000;

class Archive {
public:
    Archive(const QByteArray& file, const QString& path);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Reads the directory and checks every entry; false with a message.
    bool open(QString& error);
    bool has(const QString& name) const { return m_entries.contains(name); }
    // Inflates one entry, counting the bytes against the limits whatever its header says.
    bool read(const QString& name, QByteArray& out, QString& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_d;
    QString m_path;
    QHash<QString, int> m_entries;  // name -> index in the directory
    qint64 m_budget = 0;            // inflated bytes still allowed
};

// The file starts as a zip archive does.
bool isZip(const QByteArray& file);
// This reader's: a zip archive, or (so that a damaged one is not called an .xls) a file whose
// name ends in .xlsx, .xlsm or .ods and that is not a 97-2003 compound file.
bool handles(const QByteArray& file, const QString& path);

// The workbook's worksheet names (names != nullptr) or worksheet `index` (out != nullptr).
bool readWorkbook(const QByteArray& file, int index, xls::Worksheet* out, QStringList* names, QString& error,
                  const QString& path);

// Messages shared by the .xlsx and .ods readers.
QString damagedMessage(const QString& path, const QString& where);

} // namespace workbookzip

// The part readers; `zip` is open.
namespace xlsx {
bool read(workbookzip::Archive& zip, int index, xls::Worksheet* out, QStringList* names, QString& error,
          const QString& path);
}
namespace ods {
bool read(workbookzip::Archive& zip, int index, xls::Worksheet* out, QStringList* names, QString& error,
          const QString& path);
}
