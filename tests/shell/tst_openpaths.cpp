// varnek-cli and the windows open files through one loader: for every kind of file, both
// end in the same state with the same message.

#include "support/TestSupport.h"

#include "docfile/GridStream.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "shell/DocumentIO.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one varnek-cli run. The code stays -1 when the process does not finish within the
// timeout, so a hang fails every exit-code comparison.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs varnek-cli from the test binaries folder with the given arguments and waits up to 60
// seconds. Standard output and standard error are read only after the process ends, and both are
// decoded as UTF-8.
Run cli(const QStringList& args)
{
    QProcess p;
    p.start(testsupport::binDir() + QStringLiteral("/varnek-cli"), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // An abnormal exit, such as a crash, is recorded as -2, which keeps it apart from both the
    // timeout value and any real exit code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// True only if the file opened for writing and every byte was written. Opening with WriteOnly
// truncates any existing file.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestOpenPaths : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every fixture file lives in this one temporary folder, which is removed when the test object
    // is destroyed.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    // Builds each fixture once from one saved document. The same bytes are copied under a
    // lower-case .vko name and, cut short, as a damaged document. A CSV with a UTF-8 BOM and a
    // quoted comma, a file with an unknown extension and a folder with a document's name are
    // added.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        grid::DataGrid g;
        setupNewSheet(g);
        g.setText(scMemberName, 1, QStringLiteral("钢梁"));
        g.setText(scLengthFormula, 1, QStringLiteral("2*3"));
        QString error;
        QVERIFY2(docio::saveDocument(g, path("good.VKD"), &error), qPrintable(error));
        QFile good(path("good.VKD"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        QVERIFY(writeBytes(path("old.vko"), bytes));
        // Dropping the last 7 bytes leaves a file that still opens as a document but cannot be
        // read to its end. This is the case expected as Damaged rather than Failed.
        QVERIFY(writeBytes(path("damaged.VKD"), bytes.left(bytes.size() - 7)));
        QVERIFY(writeBytes(path("sheet.csv"), "\xEF\xBB\xBF序号,定额编号\r\n1,\"A,1\"\r\n"));
        QVERIFY(writeBytes(path("notes.txt"), "a,b\r\n"));
        // A folder named like a document exists but is not a file, so loading it gives the
        // folder-specific failure message.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.VKD")));
    }

    // Each row holds a file name in the fixture folder, the expected load status, and text the
    // message must contain. An empty reason goes with an Ok row, where no message is expected.
    void sameStateAndMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");   // docio::LoadStatus
        QTest::addColumn<QString>("reason"); // a part of the message
        using S = docio::LoadStatus;
        QTest::newRow("document") << "good.VKD" << int(S::Ok) << QString();
        QTest::newRow("older document, lower case") << "old.vko" << int(S::Ok) << QString();
        QTest::newRow("damaged document") << "damaged.VKD" << int(S::Damaged) << QStringLiteral("读取记录失败. 文件无效");
        QTest::newRow("missing document") << "missing.VKD" << int(S::Failed) << QStringLiteral("文件不存在");
        QTest::newRow("unreadable document") << "folder.VKD" << int(S::Failed) << QStringLiteral("这是一个文件夹");
        QTest::newRow("csv") << "sheet.csv" << int(S::Ok) << QString();
        QTest::newRow("missing csv") << "missing.csv" << int(S::Failed) << QStringLiteral("文件不存在");
        // For an unknown extension the message is expected to list the accepted extensions.
        QTest::newRow("unknown extension") << "notes.txt" << int(S::Failed) << QStringLiteral(".VKD、.VKO、.csv");
    }

    // Loads the file both in-process and through the CLI's sheet command. Then it checks that the
    // exit code and standard error agree with the in-process status and message.
    void sameStateAndMessage()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, reason);
        const QString p = m_dir.filePath(file);

        grid::DataGrid g;
        QString message;
        QCOMPARE(int(docio::loadDocument(g, p, &message)), status);
        const Run r = cli({QStringLiteral("sheet"), p});

        // Exit codes are 0 for Ok, 3 for Damaged and 2 for Failed. Damaged writes the bare message
        // and still prints the sheet, while Failed adds the program-name prefix and prints nothing
        // to standard output.
        switch (docio::LoadStatus(status)) {
        case docio::LoadStatus::Ok:
            QCOMPARE(message, QString());
            QCOMPARE(r.code, 0);
            QCOMPARE(r.err, QString());
            break;
        case docio::LoadStatus::Damaged:
            QCOMPARE(r.code, 3);
            QCOMPARE(r.err, message + u'\n');
            break;
        case docio::LoadStatus::Failed:
            QCOMPARE(r.code, 2);
            QCOMPARE(r.err, QStringLiteral("varnek-cli: ") + message + u'\n');
            QCOMPARE(r.out, QString());
            break;
        }
        if (status != int(docio::LoadStatus::Ok)) {
            // Chinese, naming the file.
            QVERIFY2(message.contains(p), qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
            // The message must not contain the English word "cannot", so no untranslated text
            // reaches the user.
            QVERIFY(!message.contains(QLatin1String("cannot")));
        }
        // A damaged document still yields a sheet, so its grid is checked as well as a good one's.
        // The CLI's standard output must equal the grid's CSV from sheetToCsv.
        if (status != int(docio::LoadStatus::Failed)) {
            // The same sheet: 21 columns from the template and the file's texts.
            QCOMPARE(g.colCount(), kSheetColCount);
            QCOMPARE(r.out, QString::fromUtf8(sheetfiles::sheetToCsv(g, false)));
        }
    }

    // The window's grid is made from the template before a document is read, as a new
    // window's grid is: a column the file sets nothing for keeps the template's width.
    void documentReadOverTheTemplate()
    {
        // The bare grid is reset to 3 by 3 without the template. The check at 144 confirms its
        // column 0 width differs from the template's.
        grid::DataGrid bare;
        bare.reset(3, 3);
        bare.setText(1, 1, QStringLiteral("钢梁"));
        QVERIFY(writeBytes(path("bare.VKD"), docfile::saveToBytes(bare)));
        grid::DataGrid g;
        QString message;
        QCOMPARE(docio::loadDocument(g, path("bare.VKD"), &message), docio::LoadStatus::Ok);
        QCOMPARE(g.text(1, 1), QStringLiteral("钢梁"));
        grid::DataGrid t;
        docfile::loadSheetTemplate(t);
        // Without this difference the next comparison would pass whether or not the template was
        // applied.
        QVERIFY(t.colWidth(0) != bare.colWidth(0));
        QCOMPARE(g.colWidth(0), t.colWidth(0));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs the private slots, with initTestCase
// first.
QTEST_GUILESS_MAIN(TestOpenPaths)
#include "tst_openpaths.moc"
