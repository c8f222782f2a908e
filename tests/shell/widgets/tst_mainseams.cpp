#include "platform/AppSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/MessageBox.h"
#include "shell/widgets/MainCommands.h"
#include "shell/widgets/TFrmMain.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The seams other windows plug into: command providers, the settings object, the panel
// that waits for the catalogue.
class TestMainSeams : public QObject {
    Q_OBJECT

    std::unique_ptr<TFrmMain> m_main;
    QTemporaryDir m_dir;
    // What the test providers saw when their commands ran.
    static inline int s_libraryRuns = 0;
    static inline QWidget* s_totalSheet = nullptr;
    static inline QWidget* s_totalWindow = nullptr;

    MainCommands& cmd() { return m_main->commands(); }

    TFrmChild* newDocument(const QString& name)
    {
        FileDialog::setNextFileName(m_dir.filePath(name));
        cmd().newFile->trigger();
        return m_main->activeChild();
    }

private Q_SLOTS:
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
        // Two commands whose windows are not built yet, made real the way a window folder does.
        commands::registerProvider(QStringLiteral("steelLibrary"), [](QAction* a, const CommandContext& c) {
            QObject::connect(a, &QAction::triggered, c.window, [] { ++s_libraryRuns; });
        });
        commands::registerProvider(QStringLiteral("steelTotal"), [](QAction* a, const CommandContext& c) {
            QObject::connect(a, &QAction::triggered, c.window, [c] {
                s_totalSheet = c.activeDocument();
                s_totalWindow = c.window;
            });
        });
    }

    void init()
    {
        QFile::remove(programFile(QStringLiteral("Config.ini")));
        m_main = std::make_unique<TFrmMain>();
        m_main->resize(1024, 768);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void cleanup() { m_main.reset(); }

    void providersMakePlannedCommandsReal()
    {
        // Registered from a file of the window library that nothing else refers to.
        QVERIFY(commands::hasProvider(QStringLiteral("tileHorizontal")));
        QVERIFY(commands::hasProvider(QStringLiteral("undo")));

        QCOMPARE(cmd().command(QStringLiteral("steelLibrary")), cmd().steelLibrary);
        QVERIFY(!cmd().isPlanned(cmd().steelLibrary));
        QVERIFY(cmd().steelLibrary->isEnabled());
        s_libraryRuns = 0;
        cmd().steelLibrary->trigger();
        QCOMPARE(s_libraryRuns, 1);

        // A real command of the document group follows the open sheets.
        QVERIFY(!cmd().steelTotal->isEnabled());
        // Planned commands without a provider stay off, sheet or not.
        QVERIFY(cmd().isPlanned(cmd().about));
        QVERIFY(!cmd().about->isEnabled());

        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        QTRY_VERIFY(cmd().steelTotal->isEnabled());
        QVERIFY(!cmd().print->isEnabled());
        QVERIFY(!cmd().about->isEnabled());
        cmd().steelTotal->trigger();
        QCOMPARE(s_totalSheet, static_cast<QWidget*>(c));
        QCOMPARE(s_totalWindow, static_cast<QWidget*>(m_main.get()));
    }

    void singleInstanceToolWindow()
    {
        QPointer<QWidget> tool;
        int made = 0;
        auto make = [&]() -> QWidget* {
            ++made;
            return new QWidget(m_main.get(), Qt::Window);
        };
        commands::showSingleInstance(tool, make);
        QVERIFY(tool && tool->isVisible());
        tool->showMinimized();
        commands::showSingleInstance(tool, make);
        QCOMPARE(made, 1);
        QVERIFY(!tool->isMinimized());
        tool->close();
        QTRY_VERIFY(!tool);
        commands::showSingleInstance(tool, make);
        QCOMPARE(made, 2);
        delete tool;
    }

    void cataloguePanelSaysItIsEmpty()
    {
        TFrmChild* c = newDocument(QStringLiteral("b.VKD"));
        QVERIFY(c);
        QVERIFY(cmd().catalogue->isEnabled());
        cmd().catalogue->setChecked(true);
        QVERIFY(c->catalogueOpen());
        auto* notice = c->findChild<QLabel*>(QStringLiteral("catalogueNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("工程目录和资源库尚未提供。"));
        // No empty tree that looks like a catalogue without entries.
        for (QTreeWidget* t : c->findChildren<QTreeWidget*>())
            QVERIFY(!t->isVisible());
        cmd().catalogue->setChecked(false);
        QVERIFY(!c->catalogueOpen());
    }

    void settingsReachTheSheet()
    {
        TFrmChild* c = newDocument(QStringLiteral("c.VKD"));
        QVERIFY(c);
        c->EGrid().setText(scPartNo, 2, QStringLiteral("**"));
        const QModelIndex cell = c->model()->indexOfCell(scMemberName, 2);
        QCOMPARE(c->model()->data(cell, Qt::BackgroundRole).value<QColor>(), GridTableModel::toQColor(0x00F0CAA6));
        TAppOptions o = m_main->settings().options();
        o.Sum = 0x000000FF;   // red
        m_main->settings().setOptions(o);
        QCOMPARE(c->model()->data(cell, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(m_main->settings().screenHeight() > 0);
    }
};

QTEST_MAIN(TestMainSeams)
#include "tst_mainseams.moc"
