#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace grid {
class DataGrid;
}

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFormula = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDamaged = 3;

QString usage();
// --help (or -h) before a "--": the command prints the usage and exits with 0.
bool wantsHelp(const QStringList& args, bool shortFlag = true);
int printUsage();
// The arguments of a command that reads one input IN and writes -o OUT. Any other option goes to
// `option`, which says whether it knows it. Returns false after the message of a usage error.
bool parseInOut(const QStringList& args, QString& in, QString& out,
                const std::function<bool(const QString& option)>& option = {});
// Reads the input sheet. Returns kExitUsage after the message when it cannot be read;
// kExitDamaged when it is damaged (reported on stderr, what could be read is loaded), which is
// then the command's exit code when all else goes well; else kExitOk.
int loadInput(const QString& path, grid::DataGrid& sheet);
int runEval(const QStringList& args);
int runSheet(const QStringList& args);
int runDump(const QStringList& args);
int runTool(const QStringList& args);
int runExport(const QStringList& args);
int runImport(const QStringList& args);
int runPrint(const QStringList& args);
int runSummary(const QStringList& args);

} // namespace cli
