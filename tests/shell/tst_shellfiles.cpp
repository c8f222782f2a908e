/*
 * Tests the shell's file-level helpers: the case-insensitive INI reader and writer over GBK text,
 * loading options from Config.ini with defaults, and the recent-files list and its Info.SYS file.
 * It also covers timestamped document backups and the per-user file association. Each slot builds
 * its own files in a fresh QTemporaryDir and reads them back byte for byte. No slot depends on
 * another's files.
 */
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "platform/AppOptions.h"
#include "platform/DocumentBackup.h"
#include "shell/FileAssociation.h"
#include "shell/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShellFiles : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // QVERIFY inside this static helper records the failure and returns only from the helper,
        // so the calling test continues. A failed write then shows up as a later mismatch.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array, which matches no expected
        // non-empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The text goes through toGbk and then fromGbk before parsing, so the Chinese values must
    // survive the encoding round trip.
    void iniReadsGbkWithoutRegardToCaseAndKeepsTheRest()
    {
        IniFile ini;
        const QString text = QStringLiteral("; 注释\r\n[System]\r\nrowhigh = 25\r\nFontName=黑体\r\n\r\n[Other]\r\nx=1\r\n");
        ini.parse(textcodec::fromGbk(textcodec::toGbk(text)));
        // Section and key lookups ignore letter case, and blanks around '=' belong to neither key
        // nor value. For example, "rowhigh = 25" reads as 25 under SYSTEM/RowHigh.
        QCOMPARE(ini.intValue(QStringLiteral("SYSTEM"), QStringLiteral("RowHigh"), 19), 25);
        QCOMPARE(ini.value(QStringLiteral("system"), QStringLiteral("fontname")), QStringLiteral("黑体"));
        // intValue falls back to its default when the stored text is not a number, just as it does
        // when the key is missing.
        QCOMPARE(ini.intValue(QStringLiteral("system"), QStringLiteral("FontName"), 7), 7);   // not a number
        QCOMPARE(ini.intValue(QStringLiteral("system"), QStringLiteral("missing"), 3), 3);
        QCOMPARE(ini.value(QStringLiteral("Other"), QStringLiteral("RowHigh")), QString());    // other section
        // A new key is appended at the end of its section, before the blank line that ends it. An
        // existing key keeps its own spelling and the blank before '=', and only its value is
        // replaced, giving "rowhigh =30".
        ini.setValue(QStringLiteral("system"), QStringLiteral("SaveTime"), QStringLiteral("5"));
        ini.setValue(QStringLiteral("SYSTEM"), QStringLiteral("ROWHIGH"), QStringLiteral("30"));
        QCOMPARE(ini.toText(), QStringLiteral("; 注释\r\n[System]\r\nrowhigh =30\r\nFontName=黑体\r\nSaveTime=5\r\n\r\n[Other]\r\nx=1\r\n"));
        // ㎡ exists only in GBK, not in GB2312.
        QCOMPARE(textcodec::fromGbk(textcodec::toGbk(QStringLiteral("㎡∟"))), QStringLiteral("㎡∟"));
    }

    // A missing file gives the defaults: row height 19, auto-completion on, backup and save hint
    // off, and the program folder with a trailing slash as the file path.
    void loadOptions()
    {
        QTemporaryDir dir;
        TAppOptions o;
        LoadOptions(o, dir.filePath(QStringLiteral("missing.ini")));
        QCOMPARE(o.RowHigh, 19);
        QCOMPARE(o.CellAutoComplete, true);
        QCOMPARE(o.CreateBak, false);
        QCOMPARE(o.SaveHint, false);
        QCOMPARE(o.FilePath, QDir(programFolder()).absolutePath() + u'/');

        const QString ini = dir.filePath(QStringLiteral("Config.ini"));
        // The system section name is in upper case and the colour section in lower case, and Sum
        // holds text that is not a colour.
        writeFile(ini, textcodec::toGbk(QStringLiteral("[SYSTEM]\r\nSaveTime=10\r\nSaveHint=1\r\nCreateBak=1\r\nCellAutoComplete=0\r\n"
                                                       "PrintColor=1\r\nFilePath=%1\r\n[color]\r\nVariable=$00123456\r\nSum=bad\r\n")
                                            .arg(dir.path())));
        LoadOptions(o, ini);
        QCOMPARE(o.SaveTime, 10);
        QVERIFY(o.SaveHint && o.CreateBak && o.PrintColor && !o.CellAutoComplete);
        QCOMPARE(o.FilePath, dir.path());
        QCOMPARE(o.Variable, grid::Color(0x00123456));
        QCOMPARE(o.Sum, grid::Color(0x00F0CAA6));   // unreadable colour: default
        // Amount is not in the file, so it keeps its default.
        QCOMPARE(o.Amount, grid::Color(0x0000FFFF));

        // A FilePath naming no existing folder falls back to the program folder, even though the
        // earlier load had set a valid one.
        writeFile(ini, "[system]\r\nFilePath=/no/such/folder\r\n");
        LoadOptions(o, ini);
        QCOMPARE(o.FilePath, QDir(programFolder()).absolutePath() + u'/');
    }

    // After 11 additions only the newest 10 remain, newest first. "/p/1.VKD" has been dropped, and
    // "/p/2.VKD" ends the list.
    void recentFiles()
    {
        TRecentFiles list;
        for (int i = 1; i <= 11; ++i)
            list.AddRecentFile(QStringLiteral("/p/%1.VKD").arg(i));
        QCOMPARE(list.recent().size(), 10);
        QCOMPARE(list.recent().first(), QStringLiteral("/p/11.VKD"));
        QCOMPARE(list.recent().last(), QStringLiteral("/p/2.VKD"));
        // Re-adding in another letter case moves the entry to the top without growing the list.
        list.AddRecentFile(QStringLiteral("/P/5.vkd"));
        QCOMPARE(list.recent().size(), 10);
        QCOMPARE(list.recent().first(), QStringLiteral("/P/5.vkd"));
        // The old spelling is gone: the match ignores case, and the new spelling replaces the old
        // entry.
        QCOMPARE(list.recent().count(QStringLiteral("/p/5.VKD")), 0);

        QTemporaryDir dir;
        const QString info = dir.filePath(QStringLiteral("Info.SYS"));
        TRecentFiles gbk;
        gbk.AddRecentFile(QStringLiteral("/工程/乙.VKD"));
        gbk.AddRecentFile(QStringLiteral("/工程/甲.VKD"));
        // The list is saved newest first as GBK text, one path per line, each line ending in CRLF.
        QVERIFY(gbk.SaveRecentFiles(info));
        QCOMPARE(readFile(info), textcodec::toGbk(QStringLiteral("/工程/甲.VKD\r\n/工程/乙.VKD\r\n")));
        // Loaded as it stands: more than ten lines stay.
        QByteArray many;
        for (int i = 0; i < 12; ++i)
            many += "/x/" + QByteArray::number(i) + ".VKD\r\n";
        writeFile(info, many);
        TRecentFiles loaded;
        loaded.LoadRecentFiles(info);
        QCOMPARE(loaded.recent().size(), 12);
        // Loading a file that does not exist leaves the list as it was instead of clearing it.
        loaded.LoadRecentFiles(dir.filePath(QStringLiteral("none")));
        QCOMPARE(loaded.recent().size(), 12);
    }

    // A backup name is the document's base name followed by the timestamp. The timestamp runs
    // year, month, day, hour, minute and second together, with the hour zero-padded to two digits.
    // The extension is always upper-case .VKD, whatever the source extension or its case.
    void backupNames_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("name");
        QTest::newRow("vkd") << "/a/hall.VKD" << "hall20261211045916.VKD";
        QTest::newRow("vko") << "/a/old.VKO" << "old20261211045916.VKD";
        QTest::newRow("chinese") << "/a/厂房.vkd" << "厂房20261211045916.VKD";
    }
    void backupNames()
    {
        QFETCH(QString, doc);
        QFETCH(QString, name);
        QCOMPARE(backup::backupFileName(doc, QDateTime(QDate(2026, 12, 11), QTime(4, 59, 16))), name);
    }

    // Backups go into a 备份工程 subfolder of the given home folder. The name carries only whole
    // seconds, so two backups in the same second share one file.
    void backupCopies()
    {
        QTemporaryDir home;
        const QString doc = home.filePath(QStringLiteral("hall.VKD"));
        writeFile(doc, "one");
        const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
        const QString first = backup::BackupDocument(doc, home.path(), when);
        QCOMPARE(first, home.filePath(QStringLiteral("备份工程/hall20260102030405.VKD")));
        writeFile(doc, "two");
        // Same second: the copy is replaced.
        QCOMPARE(backup::BackupDocument(doc, home.path(), when), first);
        QCOMPARE(readFile(first), QByteArray("two"));
        // A source that cannot be read, now or halfway, leaves the copy of that second whole.
        QVERIFY(QFile::remove(doc));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("hall.VKD")));
        // With a folder where the document was, BackupDocument returns an empty string. The
        // earlier copy keeps its content and stays the only file in the backup folder.
        QCOMPARE(backup::BackupDocument(doc, home.path(), when), QString());
        QCOMPARE(readFile(first), QByteArray("two"));
        QCOMPARE(QDir(home.filePath(QStringLiteral("备份工程"))).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
    }

    // The executable path contains a space and a double quote. The expected Exec value quotes the
    // whole path, escapes the inner quote with a backslash and ends with %f.
    void fileAssociation()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("share"));
        const QString exe = QStringLiteral("/opt/My Apps/var\"nek");
        QCOMPARE(fileassoc::checkFileAssociation(exe, home, false), fileassoc::Result::Written);
        QCOMPARE(fileassoc::currentExec(home), QStringLiteral("\"/opt/My Apps/var\\\"nek\" %f"));
        // The desktop entry names the MIME type, and the MIME definition lists both *.VKD and
        // *.vkd.
        QVERIFY(readFile(fileassoc::desktopFilePath(home)).contains("MimeType=application/x-varnek-vkd;"));
        QVERIFY(readFile(fileassoc::mimeFilePath(home)).contains("*.VKD"));
        QVERIFY(readFile(fileassoc::mimeFilePath(home)).contains("*.vkd"));
        // Already right: nothing written.
        const QDateTime before = QFileInfo(fileassoc::desktopFilePath(home)).lastModified();
        QCOMPARE(fileassoc::checkFileAssociation(exe, home, false), fileassoc::Result::Unchanged);
        QCOMPARE(QFileInfo(fileassoc::desktopFilePath(home)).lastModified(), before);
        // Another program path: rewritten.
        QCOMPARE(fileassoc::checkFileAssociation(QStringLiteral("/usr/bin/varnek"), home, false), fileassoc::Result::Written);
        QCOMPARE(fileassoc::currentExec(home), QStringLiteral("\"/usr/bin/varnek\" %f"));
        // A folder that cannot be written is reported, not fatal.
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        QCOMPARE(fileassoc::checkFileAssociation(exe, dir.filePath(QStringLiteral("file")), false), fileassoc::Result::Failed);
    }

    // The package's own desktop entry and MIME type make the per-user registration needless;
    // a portable copy, or a prefix with only one of the two files, still registers itself.
    void installedByPackage()
    {
        QTemporaryDir dir;
        const QDir prefix(dir.path());
        QVERIFY(prefix.mkpath(QStringLiteral("bin")));
        const QString exe = prefix.filePath(QStringLiteral("bin/varnek"));
        // With only bin present, neither package file exists under the prefix.
        QVERIFY(!fileassoc::installedByPackage(exe));
        QVERIFY(prefix.mkpath(QStringLiteral("share/applications")));
        writeFile(prefix.filePath(QStringLiteral("share/applications/varnek.desktop")), "[Desktop Entry]\n");
        // The desktop entry alone is not enough; the MIME package file must also be present.
        QVERIFY(!fileassoc::installedByPackage(exe));
        QVERIFY(prefix.mkpath(QStringLiteral("share/mime/packages")));
        writeFile(prefix.filePath(QStringLiteral("share/mime/packages/varnek.xml")), "<mime-info/>\n");
        QVERIFY(fileassoc::installedByPackage(exe));
        // An executable in share instead of bin is not treated as installed, even though the same
        // prefix holds both files.
        QVERIFY(!fileassoc::installedByPackage(prefix.filePath(QStringLiteral("share/varnek"))));
    }
};

QTEST_GUILESS_MAIN(TestShellFiles)
#include "tst_shellfiles.moc"
