#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace docfile {

// One line per record: offset, number, name, body length and the decoded fields of known
// records. `damage` gets the reader's message when the framing is broken (the listing stops there).
QStringList dumpRecords(const QByteArray& bytes, QString* damage = nullptr);

} // namespace docfile
