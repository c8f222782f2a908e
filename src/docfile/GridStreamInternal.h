#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace byteio {
struct Body;
}

// Shared between the writer, the reader and the record listing.
namespace docfile {

inline constexpr int kFontSize = 72;
inline constexpr int kOldFontSize = 40;
inline constexpr int kXfSize = 80;
inline constexpr int kCellHeaderSize = 14;     // 32-bit row and column
inline constexpr int kOldCellHeaderSize = 10;  // 16-bit row and column
inline constexpr quint32 kWideRowSize = 20;    // ROW with 32-bit row and columns; 16 bytes with 16-bit ones
inline constexpr qsizetype kMaxShareStringUnits = 0xFFFF;  // a str16

// Built-in number formats 0 to 48; -1 for a string that is none of them.
int builtinFormatNumber(const QString& format);
QString builtinFormat(int number);

// The stream in the order it is written, in parts so that no part is copied again.
QList<QByteArray> buildStream(const grid::DataGrid& g, int dpi);

struct ReadResult {
    bool damaged = false;
    QString message;
};
ReadResult readStream(grid::DataGrid& g, const QByteArray& bytes, int dpi);

// The text of a SHARESTRING body (without the SHARESTRINGTAIL records that may follow it).
QString shareStringText(const byteio::Body& b);

// Whether a MERGEDCELLS body has 32-bit ranges: by its length where that tells, else by the version.
bool wideMerges(const byteio::Body& b, bool wideVersion);

// Decodes a FONT body's face name: UTF-16 in a full body, the system code page in an older 40-byte one.
QString fontFaceName(const uchar* body, quint32 avail);

} // namespace docfile
