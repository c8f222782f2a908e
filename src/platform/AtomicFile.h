#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>

// Every file the program saves goes through here: the bytes go into a temporary file in
// the same folder, which replaces the old file only when everything was written and synced.
// A crash or a full disk leaves the old file as it was. Error texts are Chinese reasons
// ("没有写入权限"); the caller names the file.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();

    bool open();
    // The device to write to once open() succeeded.
    QIODevice& device();
    // Writes all of `bytes`; false when the device took fewer.
    bool write(const QByteArray& bytes);
    // Renames the temporary file over the target; false (and the old file untouched) when
    // anything before failed or the rename does.
    bool commit();
    // Drops what was written; the old file stays. errorString() then says the write failed,
    // for a writer that gives up on an error of its own.
    void cancel();

    QString errorString() const { return m_error; }

    // Open, write, commit in one call.
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

private:
    void fail(const QString& reason);
    QString deviceFailureReason() const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
    bool m_failed = false;
};

// A Chinese reason for a file that could not be opened for reading ("文件不存在",
// "没有读取权限", "这是一个文件夹", …).
QString readFailureReason(const QString& path);
