#pragma once

#include "platform/Version.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The rules of the update check that need no network: where the version page is, what
// its body means and what the user is told. The fetching lives with the windows.
namespace updatecheck {

// This program's own version, as the caption and the about box show it after a "V".
inline constexpr double kOwnVersion = VARNEK_VERSION_NUMBER;
QString ownVersionText();   // VARNEK_VERSION_TEXT, e.g. "2.35"

inline constexpr int kCheckDelayMs = 6000;     // after the main window is first shown
inline constexpr int kReadTimeoutMs = 5000;    // a read that waits longer gives up
// The whole exchange: a server that drips a byte now and then never hits the read timeout.
inline constexpr int kTotalTimeoutMs = 15000;
inline constexpr int kAlertCloseMs = 10000;    // the alert closes by itself
// The page holds a number; anything longer is not a version page and is not read on.
inline constexpr qint64 kMaxBodyBytes = 1024;

// The path of the version page on the update server.
QString versionPagePath();

// The update server of Config.ini ([Update] Server=), trimmed; empty when the file or the
// key is missing. The maker's server is a setting so that no address is built in.
QString readServer(const QString& iniPath);

// The version page on `server`, a base address with its scheme (http or https) and host,
// optionally a folder: "https://host", "http://127.0.0.1:8080", "https://host/varnek/".
// Empty (invalid) for anything else, and then nothing is asked at all.
QUrl versionPageUrl(const QString& server);

// Whether `to` is on the same server as `from`: scheme, host and port (the scheme's default
// when none is given). A redirect is followed only then: only the server of Config.ini is asked.
bool sameOrigin(const QUrl& from, const QUrl& to);

// What a fetch of the version page came to.
struct Outcome {
    enum Kind {
        Newer,        // the page names a version above our own
        NotNewer,     // a number, not above our own
        NotANumber,   // the body is not a number as a whole
        Failed,       // no answer: connection, timeout, HTTP error, oversized body
    };
    Kind kind = Failed;
    QString version;    // the body as the page has it (Newer, NotNewer)
    QString error;      // why it failed (Failed), in Chinese
    qint64 bytes = 0;   // bytes of the body received
};

// The whole body compared with our own version. Only a plain decimal number counts
// ("2.40", "3"); blanks, a line break, markup or other text around it make the body
// no number at all.
Outcome judgeBody(const QByteArray& body);

// The text of the update alert for a newer version.
QString alertText(const QString& version);

// The lines the online-upgrade window logs for a finished query of `server`.
QStringList upgradeLogLines(const Outcome& outcome, const QString& server);

} // namespace updatecheck
