#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The sheet document stream: the one writer and reader behind saved documents, the
// print copy of a sheet and the grid templates built into the program.
namespace docfile {

enum class ReadStatus { Ok, Damaged };  // Damaged: message set, everything read until the fault was applied

// Writes the whole stream from the device's current position.
bool SaveToStream(const grid::DataGrid& g, QIODevice& out, QString* error = nullptr);
// Writes a temporary file and renames it over the old one only when everything was written.
bool SaveToFile(const grid::DataGrid& g, const QString& path, QString* error = nullptr);

// Resets the grid, then reads from the device's current position and applies the first sheet.
ReadStatus LoadFromStream(grid::DataGrid& g, QIODevice& in, QString* message = nullptr);
// Clears the values of the grid's non-fixed cells (their styles stay), then reads the file and
// applies its first sheet. An unreadable file is Damaged with the operating system's error text.
ReadStatus LoadFromFile(grid::DataGrid& g, const QString& path, QString* message = nullptr);

// The same on bytes in memory.
QByteArray saveToBytes(const grid::DataGrid& g);
ReadStatus loadFromBytes(grid::DataGrid& g, const QByteArray& bytes, QString* message = nullptr);

// The built-in template of the sheet grid (5 x 5, one fixed row and column); every new sheet starts from it.
QByteArray sheetTemplateStream();
void loadSheetTemplate(grid::DataGrid& g);

// Messages of the reader.
QString readFailedMessage();             // the stream ends where a record header is expected, or a bad BOF
QString invalidRecordMessage(quint16 id);
QString streamReadErrorMessage();        // a long-form length cut short

} // namespace docfile
