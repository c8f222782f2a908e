// varnek-cli print: the pages the print preview shows, into a PDF file.

#include "cli/CliCommands.h"

#include "platform/AppOptions.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/GridPainter.h"
#include "sheet/SheetFiles.h"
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
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("-o needs a file name"));
            out = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("unknown option '%1'").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return fail(QStringLiteral("only one input file may be given"));
        }
    }
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("print needs an input document and -o OUT.pdf"));
    grid::DataGrid sheet;
    QString error;
    const sheetfiles::LoadResult loaded = sheetfiles::loadSheet(in, sheet, error);
    if (loaded == sheetfiles::LoadResult::Failed)
        return fail(error);
    if (loaded == sheetfiles::LoadResult::Damaged)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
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
    return loaded == sheetfiles::LoadResult::Damaged ? kExitDamaged : kExitOk;
}

} // namespace cli
