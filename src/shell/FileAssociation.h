#pragma once

#include <QString>

// The document type registered with the desktop for the current user: a MIME type for
// *.VKD / *.vkd and a .desktop entry that opens them with this executable.
namespace fileassoc {

inline constexpr char kMimeType[] = "application/x-varnek-vkd";

QString dataHome();                                  // $XDG_DATA_HOME or ~/.local/share
QString desktopFilePath(const QString& dataHome);
QString mimeFilePath(const QString& dataHome);
QString wantedExec(const QString& executable);       // the Exec line's value
QString currentExec(const QString& dataHome);        // empty when not registered

// True when `executable` is an installed program whose package brought the desktop entry
// and the MIME type (<prefix>/share/applications/varnek.desktop beside <prefix>/bin): then
// nothing is registered per user, which would only shadow the package's entry.
bool installedByPackage(const QString& executable);

enum class Result { Unchanged, Written, Failed };

// Writes both files when the registered open command differs from this executable's,
// then asks the desktop databases to refresh if their tools are installed.
Result checkFileAssociation(const QString& executable, const QString& dataHome, bool updateDatabases = true);

} // namespace fileassoc
