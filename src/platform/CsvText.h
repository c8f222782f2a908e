#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <span>
#include <vector>

// Quoted fields as RFC 4180 has them, with the separator as a parameter: CSV files use a
// comma, the clipboard's cell text a tab. A field holding the separator, a quote or a line
// break is quoted with double quotes, quotes doubled inside it. A quote opens a quoted
// field only as the field's first character; anywhere else it is an ordinary character
// (so 5"管 stays one field), and after a closing quote the field goes on unquoted.
namespace csv {

using RecordFn = std::function<void(std::span<const QString> fields)>;

// Lines may end in CR LF, LF or CR; a final line break does not start another line. The
// callback gets each record in turn (the fields are reused between calls), so a big file is
// never held twice.
void parse(QStringView text, QChar separator, const RecordFn& record);
std::vector<QStringList> parse(QStringView text, QChar separator);

// CSV files: UTF-8 (a byte-order mark is skipped), comma-separated.
void parse(const QByteArray& utf8, const RecordFn& record);
std::vector<QStringList> parse(const QByteArray& utf8);

// Appends one field, quoted when it must be; the caller adds the separators and line ends.
void appendField(QString& out, QStringView field, QChar separator);
// The same as UTF-8 for a CSV file (comma).
void appendField(QByteArray& out, QStringView field);
// Appends one CSV record and its CR LF to `out` as UTF-8.
void appendRecord(QByteArray& out, const QStringList& fields);

// One record per entry, CR LF after each.
QString writeText(const std::vector<QStringList>& rows, QChar separator);
QByteArray write(const std::vector<QStringList>& rows, bool withBom);

} // namespace csv
