#include "shell/widgets/TFrmMain.h"
#include "shell/widgets/TFrmSplash.h"
#include "Measure.h"
#include "platform/QtTranslation.h"
#include "platform/Version.h"
#include "platform/widgets/GridPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QScreen>

#include <cstdio>
#include <cstring>

namespace {
// Answered before any window exists, so they work without a display (man pages, scripts).
bool answerInfoOption(int argc, char* argv[])
{
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("varnek " VARNEK_VERSION_TEXT "\n", stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0)
        return false;
    std::fputs("varnek " VARNEK_VERSION_TEXT "：Varnek钢结构算量，钢结构工程量计算\n"
               "\n"
               "用法：\n"
               "  varnek [文档]\n"
               "  varnek --help | --version\n"
               "\n"
               "文档    启动后打开的计算表文档（.VKD、.VKO）；不是现有文件时不打开，也不提示\n"
               "\n"
               "程序目录（钢材库 GcData.XML、选项 Config.ini、打印设置 Report.ini、最近文件 Info.SYS、\n"
               "资源库 Source.Sys、备份工程）：环境变量 VARNEK_HOME 指定时为该目录；程序所在目录可写且\n"
               "不是安装目录时为程序所在目录；否则为 $XDG_DATA_HOME/varnek（默认 ~/.local/share/varnek），\n"
               "首次使用时从 /usr/share/varnek 复制，用户已有的文件不会被覆盖。\n"
               "\n"
               "命令行工具见 varnek-cli --help；使用说明见“帮助”菜单的“使用指南”。\n",
               stdout);
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    if (answerInfoOption(argc, argv))
        return 0;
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
