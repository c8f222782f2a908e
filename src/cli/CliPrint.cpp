// varnek-cli print: the pages the print preview shows, into a PDF file.

#include "cli/CliCommands.h"

#include "platform/AppOptions.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/GridPainter.h"
#include "shell/PrintCopy.h"
#include "shell/SheetPrint.h"

#include <cstdio>

namespace cli {

namespace {

int fail(const QString& text)
{
    std::fputs((QStringLiteral("varnek-cli: ") + text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return kExitUsage;
}

} // namespace

int runPrint(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, out;
    if (!parseInOut(args, in, out))
        return kExitUsage;
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("print needs an input document and -o OUT.pdf"));
    grid::DataGrid sheet;
    const int loaded = loadInput(in, sheet);
    if (loaded == kExitUsage)
        return loaded;
    QString error;
    // As the window prints: Config.ini's print options and Report.ini of the program folder.
    TAppOptions options;
    LoadOptions(options, programFile(QStringLiteral("Config.ini")));
    grid::DataGrid print;
    TPrintJob job;
    if (!BuildPrintGrid(sheet, print, options, in, programFile(QStringLiteral("Report.ini")), job, error))
        return fail(error);
    gridprint::GridReport report(print, SheetPrintSettings(print, job),
                                 [&print, &options](int col, int row) { return GridPrintCellGetColor(print, col, row, options); });
    report.build();
    if (!gridprint::writePdf(report, out, error, job.documentName))
        return fail(error);
    return loaded;
}

} // namespace cli
