/*
 * Tests AtomicFile, which replaces a file as a whole. The static writeFile does it in one call.
 * The instance form takes open, then write, then commit, and cancel makes the commit fail. After
 * success the folder holds only the target. After a cancel or failure the old content and the
 * surrounding files are left untouched, and each failure gives a reason string.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesWholeAndLeavesNoTemporary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        QVERIFY(AtomicFile::writeFile(path, "old"));
        QVERIFY(AtomicFile::writeFile(path, "new text"));
        QCOMPARE(readAll(path), QByteArray("new text"));
        // The folder lists only the target, so nothing written beside it during the two writes is
        // left over.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")});
    }

    // Whatever happened before commit, a cancelled or failed write leaves the old file.
    void cancelKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.VKD"));
        // The old content gives the cancelled write something to preserve.
        QVERIFY(AtomicFile::writeFile(path, "old"));
        {
            AtomicFile f(path);
            QVERIFY(f.open());
            QVERIFY(f.write("half of the n"));
            // A writer that gives up on an error of its own: nothing is committed, and the
            // failure has a reason to show.
            f.cancel();
            // After cancel, commit reports failure instead of replacing the file with the partial
            // text.
            QVERIFY(!f.commit());
            QCOMPARE(f.errorString(), QStringLiteral("写入失败"));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        // No partial or temporary file is left next to the original.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing/a.ini" << QStringLiteral("文件夹不存在");
        QTest::newRow("folder in the way") << "folder" << QStringLiteral("同名的文件夹已存在");
        QTest::newRow("parent is a file") << "file/a.ini" << QStringLiteral("上级路径不是文件夹");
    }

    void failuresSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // A folder named "folder" and a file named "file" make the last two rows fail for
        // different reasons.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(AtomicFile::writeFile(dir.filePath(QStringLiteral("file")), "x"));
        QString error;
        QVERIFY(!AtomicFile::writeFile(dir.filePath(name), "bytes", &error));
        QCOMPARE(error, reason);
        // A refused write must not delete or change the thing that blocked it.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
