#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

// CSV as RFC 4180 has it: fields separated by commas, quoted with double quotes when
// they hold a comma, a quote or a line break, quotes doubled inside quoted fields.
namespace csv {

// Parses UTF-8 text (a byte-order mark is skipped). Lines may end in CR LF or LF; a
// final line break does not start another line. The callback gets each record in turn
// (the list is reused between calls), so a big file is never held twice.
void parse(const QByteArray& utf8, const std::function<void(std::span<const QString> fields)>& record);
std::vector<QStringList> parse(const QByteArray& utf8);

// Appends one record and its CR LF to `out` as UTF-8.
void appendRecord(QByteArray& out, const QStringList& fields);
// Appends one field as UTF-8, quoted when it must be; the caller adds the commas and CR LF.
void appendField(QByteArray& out, QStringView field);

// One line per entry, CR LF after each.
QByteArray write(const std::vector<QStringList>& rows, bool withBom);

} // namespace csv
