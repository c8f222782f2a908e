// varnek-cli: the take-off engine without a window, for scripts, tests and benchmarks.

#include "cli/CliBuy.h"
#include "cli/CliCommands.h"
#include "cli/CliLibrary.h"
#include "platform/widgets/GridPainter.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    // Only the commands that paint need fonts and so a GUI application (offscreen unless a
    // platform is chosen); every other command keeps running without a display.
    bool paints = argc > 1 && std::strcmp(argv[1], "print") == 0;
    if (argc > 1 && (std::strcmp(argv[1], "summary") == 0 || std::strcmp(argv[1], "buy") == 0))
        for (int i = 2; i < argc; ++i)
            paints = paints || QByteArray(argv[i]).toLower().endsWith(".pdf");
    const std::unique_ptr<QCoreApplication> app =
        paints ? gridprint::createPaintingApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // Qt adopts the user's locale; numbers on the command line always use a point.
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        std::fputs(cli::usage().toUtf8().constData(), stderr);
        return cli::kExitUsage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("eval"))
        return cli::runEval(args);
    if (command == QLatin1String("sheet"))
        return cli::runSheet(args);
    if (command == QLatin1String("dump"))
        return cli::runDump(args);
    if (command == QLatin1String("tool"))
        return cli::runTool(args);
    if (command == QLatin1String("library"))
        return cli::runLibrary(args);
    if (command == QLatin1String("summary"))
        return cli::runSummary(args);
    if (command == QLatin1String("export") || command == QLatin1String("import"))
        return command == QLatin1String("export") ? cli::runExport(args) : cli::runImport(args);
    if (command == QLatin1String("buy"))
        return cli::runBuy(args);
    if (command == QLatin1String("print"))
        return cli::runPrint(args);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(cli::usage().toUtf8().constData(), stdout);
        return 0;
    }
    std::fprintf(stderr, "varnek-cli: unknown command '%s'\n", command.toUtf8().constData());
    std::fputs(cli::usage().toUtf8().constData(), stderr);
    return cli::kExitUsage;
}
