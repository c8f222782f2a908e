#include "shell/widgets/TFrmMain.h"
#include "shell/widgets/TFrmSplash.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnek钢结构算量"));

    auto* splash = new TFrmSplash(600);
    splash->show();
    // The picture stays up for its time while the events keep flowing.
    while (splash->waiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    TFrmMain main;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        main.setCommandLineDocument(args.at(1));
    delete splash;
    main.showMaximized();
    return app.exec();
}
