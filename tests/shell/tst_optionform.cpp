// The options dialog's view of Config.ini: what it shows, what its OK writes, and that the
// rest of the file stays as the user or another program left it.

#include "platform/AppSettings.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextCodec.h"
#include "shell/OptionForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TOptionForm)

class TestOptionForm : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("Config.ini")); }
    void writeIni(const QByteArray& bytes)
    {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString programFolderPath() { return QDir(programFolder()).absolutePath() + u'/'; }

private Q_SLOTS:
    void init() { QFile::remove(iniPath()); }

    void shownAsTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<TOptionForm>("expected");

        const TOptionForm builtIn;
        QTest::newRow("no file") << QByteArray() << builtIn;

        TOptionForm all;
        all.autoSave = true;
        all.minutes = QStringLiteral("15");
        all.saveHint = true;
        all.fontName = QStringLiteral("黑体");
        all.fontSize = QStringLiteral("12");
        all.rowHigh = 25;
        all.cellAutoComplete = false;
        all.printColor = true;
        all.printDeh = true;
        all.printRep = true;
        all.variable = 0x000000FF;
        all.amount = grid::clNone;
        all.sum = 0x00123456;
        all.filePath = QStringLiteral("D:\\工程");
        all.createBak = true;
        // Another program's spelling: sections and keys in any letter case, blanks around '='.
        QTest::newRow("every key, any case")
            << textcodec::toGbk(QStringLiteral(
                   "[system]\r\nsavetime = 15\r\nSAVEHINT=1\r\nFontName=黑体\r\nFontSize=12\r\nRowHigh=25\r\n"
                   "CellAutoComplete=0\r\nPrintColor=1\r\nPrintDeh=1\r\nPrintRep=1\r\nFilePath=D:\\工程\r\n"
                   "CreateBak=1\r\n[COLOR]\r\nVariable=$000000FF\r\nAmount=$1FFFFFFF\r\nSum=$00123456\r\n"))
            << all;

        // An interval that is no interval: auto-save off, the box at its 10 minutes.
        QTest::newRow("empty interval") << QByteArray("[System]\r\nSaveTime=\r\n") << builtIn;
        QTest::newRow("zero interval") << QByteArray("[System]\r\nSaveTime=0\r\n") << builtIn;
        QTest::newRow("interval the timer cannot hold") << QByteArray("[System]\r\nSaveTime=50000\r\n") << builtIn;

        // Values the program cannot use show as what it runs with, never as they are.
        QTest::newRow("bad values")
            << QByteArray("[System]\r\nSaveTime=abc\r\nRowHigh=0\r\nFontSize=x\r\nFontName=\r\nSaveHint=yes\r\n"
                          "CellAutoComplete=\r\n[Color]\r\nVariable=green\r\nAmount=$12\r\nSum=\r\n")
            << builtIn;
        QTest::newRow("huge numbers")
            << QByteArray("[System]\r\nRowHigh=99999999999\r\nFontSize=100000\r\n") << builtIn;
        // Only 0 turns auto-completion off; another number reads as the default, on.
        TOptionForm two;
        QTest::newRow("auto-completion 2") << QByteArray("[System]\r\nCellAutoComplete=2\r\n") << two;
    }
    void shownAsTheFileSays()
    {
        QFETCH(QByteArray, ini);
        QFETCH(TOptionForm, expected);
        if (!ini.isNull())
            writeIni(ini);
        const TOptionForm f = readOptionForm(iniPath());
        QCOMPARE(f.autoSave, expected.autoSave);
        QCOMPARE(f.minutes, expected.minutes);
        QCOMPARE(f.fontName, expected.fontName);
        QCOMPARE(f.fontSize, expected.fontSize);
        QCOMPARE(f.rowHigh, expected.rowHigh);
        QCOMPARE(f.variable, expected.variable);
        QCOMPARE(f.amount, expected.amount);
        QCOMPARE(f.sum, expected.sum);
        QCOMPARE(f.filePath, expected.filePath);
        QVERIFY(f == expected);
    }

    // OK writes every key the dialog shows into the file as it is; what it does not own
    // stays byte for byte (GBK, comments, unknown keys and sections, their order).
    void okKeepsWhatItDoesNotOwn()
    {
        const QString before = QStringLiteral(
            "; 由用户编辑 — 请勿删除\r\n[System]\r\nFontName=宋体\r\nMine=保留 值\r\n\r\n"
            "[Update]\r\nServer=\r\n; 结尾注释\r\n");
        writeIni(textcodec::toGbk(before));
        AppSettings settings;
        settings.LoadOptions(iniPath());

        TOptionForm f = readOptionForm(iniPath());
        f.autoSave = false;
        f.minutes = QStringLiteral("10");
        f.fontName = QStringLiteral("仿宋");
        f.rowHigh = 30;
        f.sum = grid::clNone;
        QString error;
        QVERIFY2(settings.saveOptions(optionsFromForm(f), [&f](IniFile& ini) { writeOptionForm(f, ini); }, &error),
                 qPrintable(error));

        const QString after = textcodec::fromGbk(readIni());
        QCOMPARE(after,
                 QStringLiteral("; 由用户编辑 — 请勿删除\r\n[System]\r\nFontName=仿宋\r\nMine=保留 值\r\nRowHigh=30\r\n"
                                "FontSize=9\r\nFilePath=\r\nSaveTime=\r\nSaveHint=0\r\nPrintColor=0\r\nPrintRep=0\r\n"
                                "PrintDeh=0\r\nCreateBak=0\r\nCellAutoComplete=1\r\n\r\n[Update]\r\nServer=\r\n"
                                "; 结尾注释\r\n[Color]\r\nVariable=$0000FF00\r\nAmount=$0000FFFF\r\nSum=$1FFFFFFF\r\n"));

        // The dialog opened again shows what was confirmed; the next start runs with what
        // the program ran with after OK.
        QVERIFY(readOptionForm(iniPath()) == f);
        AppSettings next;
        next.LoadOptions(iniPath());
        QCOMPARE(next.options(), settings.options());
        QCOMPARE(next.options().SaveTime, 0);
        QCOMPARE(next.options().Sum, grid::clNone);

        // Nothing left for the settings object's own save to write.
        const QByteArray written = readIni();
        QVERIFY(settings.save());
        QCOMPARE(readIni(), written);
    }

    // What OK puts into effect is what the file reads as at the next start.
    void optionsAsTheNextStartReadsThem_data()
    {
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<int>("saveTime");
        QTest::addColumn<int>("size");
        QTest::newRow("auto-save on") << true << QStringLiteral("5") << QStringLiteral("12") << true << 5 << 12;
        QTest::newRow("auto-save off keeps no interval") << false << QStringLiteral("5") << QStringLiteral("9") << true << 0 << 9;
        QTest::newRow("0 minutes is off") << true << QStringLiteral("0") << QStringLiteral("9") << true << 0 << 9;
        QTest::newRow("empty minutes is off") << true << QString() << QStringLiteral("9") << true << 0 << 9;
        QTest::newRow("size not a number") << false << QString() << QStringLiteral("小五") << false << 0 << 9;
    }
    void optionsAsTheNextStartReadsThem()
    {
        QFETCH(bool, autoSave);
        QFETCH(QString, minutes);
        QFETCH(QString, fontSize);
        QFETCH(bool, folderExists);
        QFETCH(int, saveTime);
        QFETCH(int, size);
        TOptionForm f;
        f.autoSave = autoSave;
        f.minutes = minutes;
        f.fontSize = fontSize;
        f.filePath = folderExists ? m_dir.path() : m_dir.filePath(QStringLiteral("gone"));
        const TAppOptions o = optionsFromForm(f);
        QCOMPARE(o.SaveTime, saveTime);
        QCOMPARE(o.FontSize, size);
        QCOMPARE(o.FilePath, folderExists ? m_dir.path() : programFolderPath());

        IniFile ini;
        writeOptionForm(f, ini);
        QVERIFY(ini.save(iniPath()));
        TAppOptions loaded;
        LoadOptions(loaded, iniPath());
        QCOMPARE(loaded, o);
    }

    // A folder may be named with a line break; written as it is, its second line would be a
    // key or section of the file's own.
    void lineBreakInAValueWritesNoKey()
    {
        TOptionForm f;
        f.filePath = QStringLiteral("/tmp/a\r\n[Update]\nServer=http://example.invalid");
        IniFile ini;
        writeOptionForm(f, ini);
        QVERIFY(!ini.contains(QStringLiteral("Update"), QStringLiteral("Server")));
        QCOMPARE(ini.toText().count(QStringLiteral("\r\n")), 16);   // two section lines, 14 keys
    }

    void unreadableFileIsNotReplaced()
    {
        // A folder where the file should be: it cannot be read, so it is not overwritten,
        // and the options are still in effect for this run.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Config.ini")));
        AppSettings settings;
        settings.LoadOptions(iniPath());
        TOptionForm f;
        f.rowHigh = 40;
        QString error;
        QVERIFY(!settings.saveOptions(optionsFromForm(f), [&f](IniFile& ini) { writeOptionForm(f, ini); }, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(settings.options().RowHigh, 40);
        QVERIFY(QFileInfo(iniPath()).isDir());
        QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Config.ini")));
    }
};

QTEST_GUILESS_MAIN(TestOptionForm)
#include "tst_optionform.moc"
