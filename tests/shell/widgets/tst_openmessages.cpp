// The Open command and varnek-cli tell the user the same thing about the same file.

#include "support/TestSupport.h"
#include "support/widgets/MainWindowFixture.h"

#include "sheet/SheetLayout.h"
#include "shell/DocumentIO.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Each data row builds the same files in the test folder, asks varnek-cli what it says about one
// of them, then opens that file with the Open command and expects exactly one message with the
// same words.
class TestOpenMessages : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // What varnek-cli says about the file on standard error, without its prefix.
    static QString cliMessage(const QString& path)
    {
        // Runs the sheet subcommand on the path and waits at most 60 seconds; on a timeout a
        // marker text is returned so the later comparison fails readably instead of hanging.
        QProcess p;
        p.start(testsupport::binDir() + QStringLiteral("/varnek-cli"), {QStringLiteral("sheet"), path});
        if (!p.waitForFinished(60000))
            return QStringLiteral("(varnek-cli did not finish)");
        QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The prefix "varnek-cli: " is 12 characters long, which mid(12) strips.
        if (err.startsWith(QLatin1String("varnek-cli: ")))
            err = err.mid(12);
        return err;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void openCommandShowsTheCliMessage_data()
    {
        QTest::addColumn<QString>("name");
        // opens says whether a sheet window must exist after the message.
        QTest::addColumn<bool>("opens");   // a window over what could be read
        QTest::newRow("damaged document") << "damaged.VKD" << true;
        QTest::newRow("missing document") << "missing.VKD" << false;
        QTest::newRow("unreadable document") << "folder.VKD" << false;
        QTest::newRow("unknown extension") << "notes.txt" << false;
    }

    void openCommandShowsTheCliMessage()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        grid::DataGrid g;
        setupNewSheet(g);
        QString error;
        QVERIFY(docio::saveDocument(g, docPath(QStringLiteral("good.VKD")), &error));
        QFile good(docPath(QStringLiteral("good.VKD")));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        QFile damaged(docPath(QStringLiteral("damaged.VKD")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The damaged file is good.VKD with its last 7 bytes cut off, so it exists but is short.
        damaged.write(bytes.left(bytes.size() - 7));
        damaged.close();
        QFile notes(docPath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("a,b\r\n");
        notes.close();
        // A directory named like a document exists but cannot be read as a file.
        QDir(m_dir->path()).mkdir(QStringLiteral("folder.VKD"));

        const QString path = docPath(name);
        const QString expected = cliMessage(path);
        // The CLI text must name the path, so an empty or unrelated error cannot match trivially.
        QVERIFY2(expected.contains(path), qPrintable(expected));

        MessageBox::clearShownTexts();
        // The file dialog stub returns this path to the Open command instead of asking.
        FileDialog::setNextFileName(path);
        cmd().openFile->trigger();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        // The same words, said once: no "打开文件失败" put in front of "无法打开文件".
        QCOMPARE(MessageBox::shownTexts().first(), expected);
        QCOMPARE(m_main->sheetWindows().size(), opens ? 1 : 0);
    }
};

QTEST_MAIN(TestOpenMessages)
#include "tst_openmessages.moc"
