// varnek-cli: the take-off engine without a window, for scripts, tests and benchmarks.

#include "cli/CliBuy.h"
#include "cli/CliCommands.h"
#include "cli/CliLibrary.h"
#include "platform/QtTranslation.h"
#include "platform/Version.h"
#include "platform/widgets/GridPainter.h"

#include <QCoreApplication>

#include <clocale>
#include <cstring>
#include <memory>

namespace {

// Standard error carries the tool's own messages only: scripts read it, and Qt's notes about
// the environment (no XDG_RUNTIME_DIR on a server, fonts) are no concern of theirs.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        cli::printErr(message);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietQt);
    // Only the commands that paint need fonts and so a GUI application (offscreen unless a
    // platform is chosen); every other command keeps running without a display.
    bool paints = argc > 1 && std::strcmp(argv[1], "print") == 0;
    if (argc > 1 && (std::strcmp(argv[1], "summary") == 0 || std::strcmp(argv[1], "buy") == 0))
        for (int i = 2; i < argc; ++i)
            paints = paints || QByteArray(argv[i]).toLower().endsWith(".pdf");
    const std::unique_ptr<QCoreApplication> app =
        paints ? gridprint::createPaintingApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // The same estimators use it as the window: Qt's own texts in Chinese too.
    installQtChineseTranslation();
    // Qt adopts the user's locale; numbers on the command line always use a point.
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        cli::printErr(cli::usage());
        return cli::kExitUsage;
    }
    const QString command = args.takeFirst();
    using Run = int (*)(const QStringList&);
    static const std::pair<const char*, Run> commands[] = {
        {"eval", cli::runEval},       {"new", cli::runNew},         {"sheet", cli::runSheet},
        {"dump", cli::runDump},       {"tool", cli::runTool},       {"library", cli::runLibrary},
        {"summary", cli::runSummary}, {"export", cli::runExport},   {"import", cli::runImport},
        {"print", cli::runPrint},     {"buy", cli::runBuy},
    };
    for (const auto& [name, run] : commands)
        if (command == QLatin1String(name))
            return run(args);
    if (command == QLatin1String("--help") || command == QLatin1String("-h"))
        return cli::printUsage();
    if (command == QLatin1String("--version")) {
        cli::printOut(QStringLiteral("varnek-cli " VARNEK_VERSION_TEXT "\n"));
        return cli::kExitOk;
    }
    cli::fail(QStringLiteral("未知命令“%1”").arg(command));
    cli::printErr(cli::usage());
    return cli::kExitUsage;
}
