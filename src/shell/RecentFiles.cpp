/*
 * Keeps two path lists: the recent list, newest first and capped at kMaxEntries, read from and
 * written to a GBK text file with CR LF line ends, and the list of open documents, held in memory
 * only. AddRecentFile feeds both lists; the load and save methods touch only the recent list, and
 * the open-file methods only the other.
 */
#include "shell/RecentFiles.h"

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {
qsizetype indexOfNoCase(const QStringList& list, const QString& path)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

void TRecentFiles::AddRecentFile(const QString& path)
{
    const qsizetype at = indexOfNoCase(m_recent, path);
    // A path already listed moves to the front in the new spelling, so [A, B, C] plus "b" gives
    // [b, A, C] and the size stays the same.
    if (at >= 0) {
        m_recent.removeAt(at);
        m_recent.prepend(path);
    } else {
        m_recent.prepend(path);
        while (m_recent.size() > kMaxEntries)
            m_recent.removeLast();
    }
    if (!m_open.contains(path, Qt::CaseInsensitive))
        m_open.append(path);
}

void TRecentFiles::LoadRecentFiles(const QString& infoPath)
{
    QByteArray bytes;
    if (!inputfile::readAll(infoPath, inputfile::kSettingsLimit, bytes))
        return;
    QString text = textcodec::fromGbk(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // The final CR LF leaves one empty piece after the split, and only that piece is dropped; the
    // loaded lines are neither capped nor deduplicated.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_recent = lines;
}

bool TRecentFiles::SaveRecentFiles(const QString& infoPath, QString* error) const
{
    QString text;
    for (const QString& p : m_recent)
        text += p + QStringLiteral("\r\n");
    return AtomicFile::writeFile(infoPath, textcodec::toGbk(text), error);
}

void TRecentFiles::removeOpenFile(const QString& path)
{
    // Matches case-sensitively and removes only the first equal entry.
    const qsizetype at = m_open.indexOf(path);
    if (at >= 0)
        m_open.removeAt(at);
}

void TRecentFiles::renameOpenFile(const QString& oldPath, const QString& newPath)
{
    const qsizetype at = m_open.indexOf(oldPath);
    if (at >= 0)
        m_open[at] = newPath;
    else if (!m_open.contains(newPath, Qt::CaseInsensitive))
        m_open.append(newPath);
}
