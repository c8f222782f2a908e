// varnek-cli print: the pages the print preview shows, into a PDF file.

#include "cli/CliCommands.h"

#include "platform/widgets/GridPainter.h"
#include "shell/PrintCopy.h"
#include "shell/SheetPrint.h"

namespace cli {

// The load status is kept and returned at the end, so any status other than kExitUsage still
// produces the PDF and becomes the command's exit code.
int runPrint(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, out;
    if (!parseInOut(args, in, out))
        return kExitUsage;
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("print 需要输入文件和 -o 输出文件.pdf"));
    const QStringList exts{QStringLiteral("pdf")};
    if (!hasExtension(out, exts))
        return fail(unsupportedOutputMessage(out, exts));
    PrintSource src;
    // Only kExitUsage stops the command here. Another status, such as a damaged input, is carried
    // to the final return once the PDF is written.
    const int loaded = loadPrintSource(in, src);
    if (loaded == kExitUsage)
        return loaded;
    QString error;
    grid::DataGrid print;
    TPrintJob job;
    if (!BuildPrintGrid(src.sheet, print, src.options, in, src.reportIni, job, error))
        return fail(error);
    const TAppOptions& options = src.options;
    // The colour callback captures print and options by reference. Both are locals that outlive
    // report, which is built and written before this function returns.
    gridprint::GridReport report(print, SheetPrintSettings(print, job),
                                 [&print, &options](int col, int row) { return GridPrintCellGetColor(print, col, row, options); });
    report.build();
    if (!gridprint::writePdf(report, out, error, job.documentName))
        return fail(error);
    return loaded;
}

} // namespace cli
