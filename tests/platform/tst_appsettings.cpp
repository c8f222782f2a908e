/*
 * Tests how AppSettings loads TAppOptions from an INI file, saves changes back to it and reports
 * failures. Missing, empty or unreadable input must give the defaults of a default-constructed
 * TAppOptions. With that input, FilePath falls back to the program folder. A save rewrites only
 * the keys whose values changed, so comments, unknown keys, key spelling and hand edits stay in
 * place. The file text is GBK, converted through textcodec.
 */
#include "platform/AppSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestAppSettings : public QObject {
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // QVERIFY returns from this helper only, so a failed open is logged as a failure but the
        // calling test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The absolute program folder with a trailing slash, the form the FilePath fallback is
    // compared against.
    static QString programFolderPath() { return QDir(programFolder()).absolutePath() + u'/'; }

private Q_SLOTS:
    // One set of defaults: the record's, the same without a file, with an empty file and
    // with keys that do not read.
    void defaults_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        // Keys the options do not use, plus another section: none of them may move a default.
        QTest::newRow("other keys") << true << QByteArray("[System]\r\nSomething=1\r\n[Update]\r\nServer=\r\n");
        // Values that do not parse and must be ignored: a fractional font size, "yes" for a flag,
        // and colors not in the eight-digit $ form that save writes.
        QTest::newRow("unreadable values")
            << true << QByteArray("[system]\r\nSaveTime=x\r\nRowHigh=\r\nFontSize=9.5\r\nCellAutoComplete=yes\r\n"
                          "[Color]\r\nVariable=00FF00\r\nAmount=$0000FFFF0\r\nSum=#F0CAA6\r\n");
        // Numbers that read but cannot be used: no rows, an auto-save timer that overflows, no font.
        QTest::newRow("out of range")
            << true << QByteArray("[System]\r\nSaveTime=40000\r\nRowHigh=0\r\nFontSize=-3\r\nFontName=\r\nCellAutoComplete=2\r\n");
        // The font size 99999999999 exceeds the 32-bit int maximum of 2147483647, and a name of
        // spaces counts as no font.
        QTest::newRow("too big")
            << true << QByteArray("[System]\r\nSaveTime=-5\r\nRowHigh=100000\r\nFontSize=99999999999\r\n"
                                  "FontName=  \r\n");
    }
    void defaults()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, ini);
        // Pins the record defaults that every data row below must load back unchanged.
        const TAppOptions d;
        QCOMPARE(d.SaveTime, 0);
        QCOMPARE(d.SaveHint, false);
        QCOMPARE(d.RowHigh, 19);
        QCOMPARE(d.FontName, QStringLiteral("宋体"));
        QCOMPARE(d.FontSize, 9);
        QCOMPARE(d.FilePath, QString());
        QCOMPARE(d.CreateBak, false);
        QCOMPARE(d.PrintColor, false);
        QCOMPARE(d.PrintRep, false);
        QCOMPARE(d.PrintDeh, false);
        QCOMPARE(d.CellAutoComplete, true);
        QCOMPARE(d.Variable, grid::Color(0x0000FF00));
        QCOMPARE(d.Amount, grid::Color(0x0000FFFF));
        QCOMPARE(d.Sum, grid::Color(0x00F0CAA6));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        if (present)
            writeFile(path, ini);
        AppSettings settings;
        settings.LoadOptions(path);
        TAppOptions expected;
        // None of the rows names a folder, so loading falls back to the program folder.
        expected.FilePath = programFolderPath();   // no usable folder named
        QCOMPARE(settings.options(), expected);
    }

    void savesOnlyWhatChangedAndKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        // A comment, a lower-case section, spaces around "=", an unknown key, a blank line and a
        // second section must all survive saving.
        const QString original = QStringLiteral("; 用户的注释\r\n[system]\r\nrowhigh = 25\r\nFontName=黑体\r\nMine=保留\r\n\r\n"
                                                "[Update]\r\nServer=\r\n");
        writeFile(path, textcodec::toGbk(original));
        AppSettings settings;
        settings.LoadOptions(path);
        QCOMPARE(settings.options().RowHigh, 25);
        QCOMPARE(settings.options().FontName, QStringLiteral("黑体"));

        // Nothing changed: the file stays byte for byte, FilePath's fallback is not written.
        QVERIFY(settings.save());
        QCOMPARE(readFile(path), textcodec::toGbk(original));

        QSignalSpy changed(&settings, &AppSettings::changed);
        TAppOptions o = settings.options();
        o.SaveTime = 5;
        o.CreateBak = true;
        o.Sum = 0x00123456;
        settings.setOptions(o);
        // setOptions signals only when the options really differ, so the identical call below adds
        // no signal.
        QCOMPARE(changed.count(), 1);
        settings.setOptions(o);   // the same again: no announcement
        QCOMPARE(changed.count(), 1);
        QString error;
        QVERIFY2(settings.save(&error), qPrintable(error));
        // New keys go after the last key of their section, before its blank line. The absent Color
        // section is appended at the end, holding only the changed color.
        QCOMPARE(textcodec::fromGbk(readFile(path)),
                 QStringLiteral("; 用户的注释\r\n[system]\r\nrowhigh = 25\r\nFontName=黑体\r\nMine=保留\r\nSaveTime=5\r\n"
                                "CreateBak=1\r\n\r\n[Update]\r\nServer=\r\n[Color]\r\nSum=$00123456\r\n"));

        // What was saved reads back; a key edited by hand since is kept.
        writeFile(path, readFile(path).replace("Mine=", "Mine=x"));
        o.FontSize = 12;
        settings.setOptions(o);
        QVERIFY(settings.save());
        AppSettings again;
        again.LoadOptions(path);
        QCOMPARE(again.options(), settings.options());
        IniFile ini;
        QVERIFY(ini.load(path));
        // The key is looked up under "System" although the file says "system", and the hand edit
        // "x" is still there.
        QCOMPARE(ini.value(QStringLiteral("System"), QStringLiteral("Mine")), QStringLiteral("x保留"));
    }

    void failedSaveIsReported()
    {
        QTemporaryDir dir;
        AppSettings settings;
        // The folder does not exist, so loading gives defaults. RowHigh is changed so that save
        // has a key to write there.
        settings.LoadOptions(dir.filePath(QStringLiteral("no/such/folder/Config.ini")));
        TAppOptions o = settings.options();
        o.RowHigh = 30;
        settings.setOptions(o);
        QString error;
        QVERIFY(!settings.save(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
