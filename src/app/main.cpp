#include "shell/widgets/TFrmMain.h"
#include "shell/widgets/TFrmSplash.h"
#include "Measure.h"
#include "platform/QtTranslation.h"
#include "platform/widgets/GridPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QScreen>

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnek钢结构算量"));
    QApplication::setWindowIcon(TFrmSplash::programIcon());
    // A Chinese program on any system: Qt's own buttons and dialogs in Chinese too.
    installQtChineseTranslation();
    // Sheets, dialogs and printouts ask for the Windows Song and Hei faces by name; give them
    // the faces this system has rather than whatever the font matcher picks.
    gridprint::installChineseFontSubstitutions();

    const bool measuring = qEnvironmentVariableIsSet("VARNEK_MEASURE");
    auto* splash = new TFrmSplash(measuring ? 0 : 600);
    splash->show();
    // The picture stays up for its time while the events keep flowing.
    while (splash->waiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    TFrmMain main;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        main.setCommandLineDocument(args.at(1));
    delete splash;
    // Without a window manager (a bare X server, some kiosks) maximising is only a hint,
    // so start from the whole available screen anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    if (measuring)
        startMeasuring(main, sinceStart);
    return app.exec();
}
