#pragma once

#include <QString>
#include <QStringList>

// The recent-files list (persisted in Info.SYS: GBK, one path a line, CR LF, most recent
// first) and the list of open documents (not persisted).
class TRecentFiles {
public:
    static constexpr int kMaxEntries = 10;

    const QStringList& recent() const { return m_recent; }
    const QStringList& openFiles() const { return m_open; }

    void AddRecentFile(const QString& path);
    // Replaces the list by the file's lines; a missing file leaves it alone.
    void LoadRecentFiles(const QString& infoPath);
    bool SaveRecentFiles(const QString& infoPath, QString* error = nullptr) const;

    void removeOpenFile(const QString& path);
    void renameOpenFile(const QString& oldPath, const QString& newPath);

private:
    QStringList m_recent;
    QStringList m_open;
};
