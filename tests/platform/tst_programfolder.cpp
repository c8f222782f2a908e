/*
 * Checks programfolder. choose picks the folder the program keeps its data in, from VARNEK_HOME,
 * the executable's folder and a base for the user's folder. fillFolder copies the shipped files
 * the user's folder lacks. Tests build folder trees under a QTemporaryDir with makeTree and
 * compare listings from filesUnder. The last test runs the built varnek-cli from a copied install
 * prefix to see where a library edit lands.
 */
#include "platform/ProgramFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace testsupport;
using programfolder::Kind;

namespace {

// A folder tree from "path=contents" entries; a path ending in '/' is an empty folder.
void makeTree(const QString& root, const QStringList& entries)
{
    for (const QString& e : entries) {
        // The text before the first '=' is the path. Everything after it, which may itself hold
        // '=', is the file's contents, so "usr/bin/varnek=" makes an empty file.
        const QString path = QDir(root).filePath(e.section(u'=', 0, 0));
        if (path.endsWith(u'/')) {
            QDir().mkpath(path);
            continue;
        }
        // The parent folders are made first so that a nested path can be written on its own.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeFile(path, e.section(u'=', 1).toUtf8()));
    }
}

QStringList filesUnder(const QString& root)
{
    QStringList out;
    const QDir dir(root);
    // Each level is listed in name order and folders are entered recursively. A folder contributes
    // only the files under it, so an empty folder adds nothing.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (f.isDir())
            for (const QString& sub : filesUnder(f.filePath()))
                out << f.fileName() + u'/' + sub;
        else
            out << f.fileName();
    return out;
}

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("home");        // VARNEK_HOME, relative to the temporary root
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<bool>("readOnlyExeDir");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shared");

        // In the installed layout, the program sits in usr/bin with its library in the sibling
        // usr/share/varnek. In the build layout, the library sits beside the program.
        const QStringList installed{QStringLiteral("usr/bin/varnek="), QStringLiteral("usr/share/varnek/GcData.XML=lib")};
        const QStringList build{QStringLiteral("build/bin/varnek="), QStringLiteral("build/bin/GcData.XML=lib")};
        QTest::newRow("VARNEK_HOME wins over an installed program")
            << installed << QStringLiteral("portable") << QStringLiteral("usr/bin") << false << int(Kind::VarnekHome)
            << QStringLiteral("portable") << QString();
        QTest::newRow("a build or portable folder is used as it is")
            << build << QString() << QStringLiteral("build/bin") << false << int(Kind::ExecutableDir)
            << QStringLiteral("build/bin") << QString();
        // Root may write to /usr/bin; an installed program still keeps to the user's folder.
        QTest::newRow("installed, even when its folder is writable")
            << installed << QString() << QStringLiteral("usr/bin") << false << int(Kind::UserFolder)
            << QStringLiteral("xdg/varnek") << QStringLiteral("usr/share/varnek");
        // Here the expected shared folder is the absolute /usr/share/varnek, not a path under the
        // temporary root, and the check in rule() compares it as written.
        QTest::newRow("a folder the user cannot write")
            << build << QString() << QStringLiteral("build/bin") << true << int(Kind::UserFolder)
            << QStringLiteral("xdg/varnek") << QStringLiteral("/usr/share/varnek");
        // opt/share exists but holds no varnek folder, so the bin/share shape alone does not count
        // as installed.
        QTest::newRow("bin without the shared data is no installation")
            << QStringList{QStringLiteral("opt/bin/varnek="), QStringLiteral("opt/share/")} << QString()
            << QStringLiteral("opt/bin") << false << int(Kind::ExecutableDir) << QStringLiteral("opt/bin") << QString();
    }

    void rule()
    {
        QFETCH(QStringList, tree);
        QFETCH(QString, home);
        QFETCH(QString, exeDir);
        QFETCH(bool, readOnlyExeDir);
        QFETCH(int, kind);
        QFETCH(QString, folder);
        QFETCH(QString, shared);
        // Root is not held back by permission bits, so the read-only row could not test anything
        // and is skipped.
        if (readOnlyExeDir && geteuid() == 0)
            QSKIP("root writes to any folder; the read-only case needs an ordinary user");
        QTemporaryDir root;
        makeTree(root.path(), tree);
        const QDir r(root.path());
        if (readOnlyExeDir)
            QVERIFY(QFile::setPermissions(r.filePath(exeDir), QFile::ReadOwner | QFile::ExeOwner));
        // An empty VARNEK_HOME is passed as a null QString. The third path is the base the user
        // folder is named under, as xdg/varnek in the table shows.
        const auto c = programfolder::choose(
            {home.isEmpty() ? QString() : r.filePath(home), r.filePath(exeDir), r.filePath(QStringLiteral("xdg"))});
        // Write permission is restored before any QCOMPARE can return early, so QTemporaryDir can
        // still remove the tree.
        QFile::setPermissions(r.filePath(exeDir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.folder, r.filePath(folder));
        // An empty or absolute expected path is compared as written. A relative one is resolved
        // under the temporary root.
        QCOMPARE(c.sharedData, shared.isEmpty() || shared.startsWith(u'/') ? shared : r.filePath(shared));
        // Choosing touches nothing.
        QVERIFY(!QFileInfo::exists(r.filePath(QStringLiteral("xdg"))));
    }

    // The user's files are never replaced; what is missing comes from the shared folder.
    void fillKeepsTheUsersFiles()
    {
        QTemporaryDir root;
        const QString shared = root.filePath(QStringLiteral("share"));
        const QString user = root.filePath(QStringLiteral("user/varnek"));
        makeTree(shared, {QStringLiteral("GcData.XML=shipped"), QStringLiteral("AreaData.XML=areas"),
                          QStringLiteral("samples/hall.VKD=doc")});
        // The shipped AreaData.XML is made readable but not writable, to check that its copy can
        // still be edited.
        QVERIFY(QFile::setPermissions(shared + QStringLiteral("/AreaData.XML"), QFile::ReadOwner | QFile::ReadOther));
        makeTree(user, {QStringLiteral("GcData.XML=mine"), QStringLiteral("Config.ini=[System]")});

        QString error;
        // Any error text becomes the failure message.
        QVERIFY2(programfolder::fillFolder(user, shared, &error), qPrintable(error));
        QCOMPARE(filesUnder(user), (QStringList{QStringLiteral("AreaData.XML"), QStringLiteral("Config.ini"),
                                                QStringLiteral("GcData.XML"), QStringLiteral("samples/hall.VKD")}));
        QCOMPARE(readFile(user + QStringLiteral("/GcData.XML")), QByteArray("mine"));
        QCOMPARE(readFile(user + QStringLiteral("/AreaData.XML")), QByteArray("areas"));
        // The copy of a read-only shipped file is the user's to edit.
        QVERIFY(QFileInfo(user + QStringLiteral("/AreaData.XML")).permissions() & QFile::WriteOwner);

        // A second fill after the user edited and deleted: the edit stays, the deleted file is back.
        QVERIFY(writeFile(user + QStringLiteral("/AreaData.XML"), "edited"));
        QVERIFY(QFile::remove(user + QStringLiteral("/samples/hall.VKD")));
        QVERIFY(programfolder::fillFolder(user, shared, &error));
        QCOMPARE(readFile(user + QStringLiteral("/AreaData.XML")), QByteArray("edited"));
        QCOMPARE(readFile(user + QStringLiteral("/samples/hall.VKD")), QByteArray("doc"));

        // A missing shared folder is no error (a program run from elsewhere); an uncreatable
        // user folder is.
        QVERIFY(programfolder::fillFolder(root.filePath(QStringLiteral("other")), root.filePath(QStringLiteral("none"))));
        // The user path runs through the regular file GcData.XML, so the folder cannot be made,
        // and fillFolder must fail and set an error text.
        QVERIFY(!programfolder::fillFolder(user + QStringLiteral("/GcData.XML/sub"), shared, &error));
        QVERIFY(!error.isEmpty());
    }

    // The installed layout end to end: varnek-cli in <prefix>/bin with the shipped library in
    // <prefix>/share/varnek, no VARNEK_HOME. Editing the library goes to the user's copy.
    void installedProgramWritesOnlyTheUsersFolder()
    {
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(QDir().mkpath(r.filePath(QStringLiteral("usr/bin"))));
        QVERIFY(QDir().mkpath(r.filePath(QStringLiteral("usr/share/varnek"))));
        const QString exe = r.filePath(QStringLiteral("usr/bin/varnek-cli"));
        QVERIFY(QFile::copy(binDir() + QStringLiteral("/varnek-cli"), exe));
        const QString sharedLib = r.filePath(QStringLiteral("usr/share/varnek/GcData.XML"));
        QVERIFY(QFile::copy(sourceData(QStringLiteral("GcData.XML")), sharedLib));
        const QByteArray shipped = readFile(sharedLib);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // VARNEK_HOME is removed so that an outer setting cannot pick the folder. XDG_DATA_HOME
        // points into the temporary root, where the user's copy is expected at xdg/varnek.
        env.remove(QStringLiteral("VARNEK_HOME"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), r.filePath(QStringLiteral("xdg")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("library"), QStringLiteral("--add-grade"), QStringLiteral("999"), QStringLiteral("试验牌号")});
        // The wait is up to 60 seconds. On a non-zero exit, the program's standard error becomes
        // the failure message.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        const QString userLib = r.filePath(QStringLiteral("xdg/varnek/GcData.XML"));
        QVERIFY(readFile(userLib).contains("试验牌号"));
        QCOMPARE(readFile(sharedLib), shipped);
        // The prefix must hold exactly the two copied files, which shows that nothing new was
        // written under usr.
        QCOMPARE(filesUnder(r.filePath(QStringLiteral("usr"))),
                 (QStringList{QStringLiteral("bin/varnek-cli"), QStringLiteral("share/varnek/GcData.XML")}));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
