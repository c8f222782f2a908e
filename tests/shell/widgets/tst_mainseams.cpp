#include "support/widgets/MainWindowFixture.h"

#include "platform/AppSettings.h"
#include "platform/widgets/CommandRegistry.h"
#include "sheet/SheetLayout.h"

#include <QAction>
#include <QTest>

// The seams other windows plug into: command providers and the settings object.
class TestMainSeams : public QObject, protected MainWindowFixture {
    Q_OBJECT

    // What the test providers saw when their commands ran.
    static inline QWidget* s_totalSheet = nullptr;
    static inline QWidget* s_totalWindow = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestCase();
        // A command whose window is not built yet, made real the way a window folder does.
        commands::registerProvider(QStringLiteral("steelTotal"), [](QAction* a, const CommandContext& c) {
            QObject::connect(a, &QAction::triggered, c.window, [c] {
                s_totalSheet = c.activeDocument();
                s_totalWindow = c.window;
            });
        });
    }

    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void providersMakePlannedCommandsReal()
    {
        // Registered from a file of the window library that nothing else refers to.
        QVERIFY(commands::hasProvider(QStringLiteral("tileHorizontal")));
        QVERIFY(commands::hasProvider(QStringLiteral("undo")));

        QVERIFY(commands::hasProvider(QStringLiteral("steelLibrary")));
        QVERIFY(cmd().steelLibrary->isEnabled());

        QCOMPARE(cmd().command(QStringLiteral("resourceLibrary")), cmd().resourceLibrary);
        QVERIFY(commands::hasProvider(QStringLiteral("resourceLibrary")));
        QVERIFY(!cmd().isPlanned(cmd().resourceLibrary));
        QVERIFY(cmd().resourceLibrary->isEnabled());

        // A real command of the document group follows the open sheets.
        QVERIFY(!cmd().steelTotal->isEnabled());
        // Planned commands without a provider stay off, sheet or not.
        auto plannedAreOff = [this] {
            for (QAction* a : m_main->actions())
                if (cmd().isPlanned(a) && a->isEnabled())
                    return false;
            return true;
        };
        QVERIFY(plannedAreOff());

        TFrmChild* c = newDocument(QStringLiteral("a.VKD"));
        QVERIFY(c);
        QTRY_VERIFY(cmd().steelTotal->isEnabled());
        QVERIFY(plannedAreOff());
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
