/*
 * Checks the user-guide window on a main window opened fresh for each slot by init and closed by
 * cleanup. The guide command must follow help in the help menu. TFrmGuide::guideFolder must choose
 * a folder only once it holds an index.md. A TFrmGuide built on a folder must show the guide's
 * text and pictures, or a notice when given no folder.
 */
#include "support/widgets/MainWindowFixture.h"

#include "shell/widgets/MainCommands.h"
#include "shell/widgets/TFrmGuide.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace testsupport;

// The user guide: a second entry of the help menu, shown with its pictures.
class TestGuideWindow : public QObject, protected MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void helpMenuOffersTheGuide()
    {
        QVERIFY(cmd().guide->isEnabled());
        QList<QAction*> items;
        // Only an associated object that is a menu supplies the item order; if there are several,
        // the last one wins.
        for (QObject* o : cmd().help->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o))
                items = menu->actions();
        QVERIFY(!items.isEmpty());
        // The guide must be the very next item, e.g. help at index 3 means guide at 4.
        QCOMPARE(items.indexOf(cmd().guide), items.indexOf(cmd().help) + 1);
    }

    // The build puts the guide beside the program; the window shows it with its pictures.
    void showsTheGuideWithItsPictures()
    {
        const QString folder = TFrmGuide::guideFolder(binDir());
        QCOMPARE(folder, QDir(binDir()).filePath(QStringLiteral("guide")));
        TFrmGuide guide(folder);
        QTextDocument* doc = guide.browser()->document();
        QVERIFY(doc->toPlainText().contains(QStringLiteral("第一份算量")));
        QVERIFY(doc->toPlainText().contains(QStringLiteral("退出码")));
        const QVariant picture = doc->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/summary.png")));
        // The picture may come back as a decoded QImage or as raw bytes, so either form counts.
        QVERIFY(!picture.value<QImage>().isNull() || !picture.toByteArray().isEmpty());
    }

    void installedGuideComesFirst()
    {
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(r.mkpath(QStringLiteral("bin/guide")) && r.mkpath(QStringLiteral("share/doc/varnek/guide")));
        // A guide folder without index.md does not count, so the result is empty.
        QVERIFY(TFrmGuide::guideFolder(r.filePath(QStringLiteral("bin"))).isEmpty());
        QVERIFY(writeFile(r.filePath(QStringLiteral("bin/guide/index.md")), "# a\n"));
        QCOMPARE(TFrmGuide::guideFolder(r.filePath(QStringLiteral("bin"))), r.filePath(QStringLiteral("bin/guide")));
        QVERIFY(writeFile(r.filePath(QStringLiteral("share/doc/varnek/guide/index.md")), "# b\n"));
        // Once both folders hold index.md, the share/doc location wins over the one beside bin.
        QCOMPARE(TFrmGuide::guideFolder(r.filePath(QStringLiteral("bin"))), r.filePath(QStringLiteral("share/doc/varnek/guide")));
    }

    void missingGuideIsSaid()
    {
        // An empty folder path makes the browser show the notice text instead of a guide.
        TFrmGuide guide(QString{});
        QVERIFY(guide.browser()->toPlainText().contains(QStringLiteral("没有找到使用指南")));
    }
};

QTEST_MAIN(TestGuideWindow)
#include "tst_guidewindow.moc"
