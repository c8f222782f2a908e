#pragma once

#include <QString>

// The program folder: where every data file of the program (Config.ini, Report.ini, Info.SYS,
// Source.Sys, GcData.XML, AreaData.XML, AreaExp.XML, Stock.ini, the backup folder) is read and
// written. The rule, in order:
//   1. the folder the environment variable VARNEK_HOME names (portable use, tests);
//   2. the executable's folder, when it is writable and not an installed program's folder
//      (an installed program has its shared data in <prefix>/share/varnek beside <prefix>/bin);
//   3. otherwise each user's own $XDG_DATA_HOME/varnek (default ~/.local/share/varnek),
//      created on first use and filled from the shared data folder without overwriting a
//      file the user already has.
QString programFolder();
// A file of the program folder by name.
QString programFile(const QString& name);

namespace programfolder {

// What the rule looks at, so it can be tried without installing anything.
struct Layout {
    QString varnekHome;       // VARNEK_HOME, empty when unset
    QString executableDir;    // the executable's folder
    QString dataHome;         // $XDG_DATA_HOME or ~/.local/share
};

enum class Kind { VarnekHome, ExecutableDir, UserFolder };

struct Choice {
    Kind kind = Kind::ExecutableDir;
    QString folder;
    QString sharedData;       // where a user folder is filled from (UserFolder only)
};

// The shared data folder of an installed program whose executable is in `executableDir`
// (<prefix>/share/varnek), or empty when the executable is not installed that way.
QString installedDataFolder(const QString& executableDir);

// Applies the rule; touches nothing on disk.
Choice choose(const Layout& layout);

// Copies every file and folder of `source` that `target` lacks into `target` (created when
// missing); a file already in `target` is never touched. Copies are made writable for their
// owner, so the user can edit the steel library. False with `error` set when something
// could not be created or copied; what could be copied is there.
bool fillFolder(const QString& target, const QString& source, QString* error = nullptr);

} // namespace programfolder
