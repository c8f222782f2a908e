#pragma once

#include <QString>
#include <QStringList>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFormula = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDamaged = 3;

QString usage();
// --help (or -h) before a "--": the command prints the usage and exits with 0.
bool wantsHelp(const QStringList& args, bool shortFlag = true);
int printUsage();
int runEval(const QStringList& args);
int runSheet(const QStringList& args);
int runDump(const QStringList& args);
int runTool(const QStringList& args);
int runExport(const QStringList& args);
int runImport(const QStringList& args);
int runPrint(const QStringList& args);
int runSummary(const QStringList& args);

} // namespace cli
