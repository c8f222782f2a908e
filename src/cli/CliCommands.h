#pragma once

#include "platform/AppOptions.h"
#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFormula = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDamaged = 3;

// Everything the tool says goes through these few functions: results to standard output,
// its own messages to standard error ("varnek-cli: " and the text for errors of use).
void printOut(const QByteArray& bytes);
void printOut(const QString& text);
void printErr(const QString& line);
// Prints "varnek-cli: text" on standard error and returns `code`.
int fail(const QString& text, int code = kExitUsage);

QString usage();
// --help (or -h) before a "--": the command prints the usage and exits with 0.
bool wantsHelp(const QStringList& args, bool shortFlag = true);
int printUsage();

// The message for an output file whose extension the command does not write, listing the
// extensions it does ("xls", "xlsx": without points).
QString unsupportedOutputMessage(const QString& path, const QStringList& extensions);
// ".xls、.xlsx、.csv"
QString dottedExtensions(const QStringList& extensions);
// Whether `path` ends in one of `extensions`, in any letter case.
bool hasExtension(const QString& path, const QStringList& extensions);
// What sheet files can be written as: every format, or the exchange formats only.
QStringList sheetWriteExtensions(bool exchangeOnly = false);

// The arguments of a command that reads one input IN and writes -o OUT. Any other option goes to
// `option`, which says whether it knows it. Returns false after the message of a usage error.
bool parseInOut(const QStringList& args, QString& in, QString& out,
                const std::function<bool(const QString& option)>& option = {});
// Reads the input sheet. Returns kExitUsage after the message when it cannot be read;
// kExitDamaged when it is damaged (reported on stderr, what could be read is loaded), which is
// then the command's exit code when all else goes well; else kExitOk.
int loadInput(const QString& path, grid::DataGrid& sheet);

// The sheet a command works on. It lives until the process ends and is never torn down:
// freeing a big sheet cell by cell would cost the exit time for memory the process gives
// back anyway. One per process (each command takes one).
grid::DataGrid& processSheet();

// What printing and exporting start from, as in the window: the input sheet, the options of
// Config.ini and the print layout of Report.ini, both of the program folder.
struct PrintSource {
    grid::DataGrid sheet;
    TAppOptions options;
    QString reportIni;
};
// loadInput() of `in`, then the settings. Same results as loadInput().
int loadPrintSource(const QString& in, PrintSource& source);

int runEval(const QStringList& args);
int runNew(const QStringList& args);
int runSheet(const QStringList& args);
int runDump(const QStringList& args);
int runTool(const QStringList& args);
int runExport(const QStringList& args);
int runImport(const QStringList& args);
int runPrint(const QStringList& args);
int runSummary(const QStringList& args);

} // namespace cli
