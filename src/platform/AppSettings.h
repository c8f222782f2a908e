#pragma once

#include "platform/AppOptions.h"

#include <QObject>
#include <QString>

#include <functional>

class IniFile;

// The options of the running program, one object for the process, handed to the windows
// and sheet rules that need them. The record stays at one address for the object's life,
// so a rule may keep a reference to options() and see every later change.
class AppSettings : public QObject {
    Q_OBJECT
public:
    explicit AppSettings(QObject* parent = nullptr);

    const TAppOptions& options() const { return m_options; }
    // Announces changed() when anything differs.
    void setOptions(const TAppOptions& options);

    // Config.ini: a missing file gives the defaults. The path is kept for save().
    void LoadOptions(const QString& iniPath);
    QString iniPath() const { return m_iniPath; }
    // Writes the options that changed since the last load or save into the file as it is
    // on disk now, every key and comment of it the program does not own left as it was.
    // Atomic; false with the reason when the file could not be written.
    bool save(QString* error = nullptr);
    // The options dialog's way: the options take effect, then `write` puts the dialog's keys,
    // as it words them, into the file as it is on disk now (every other line kept) and the
    // file is replaced atomically. The options stay in effect when the file cannot be
    // written; false with the reason then. `options` must be what the written file reads as.
    bool saveOptions(const TAppOptions& options, const std::function<void(IniFile&)>& write,
                     QString* error = nullptr);

    // The screen height in pixels, noted when the main window is created; popups that
    // open below a cell use it to stay on the screen.
    int screenHeight() const { return m_screenHeight; }
    void setScreenHeight(int pixels) { m_screenHeight = pixels; }

Q_SIGNALS:
    void changed();

private:
    bool writeFile(const std::function<void(IniFile&)>& write, const TAppOptions& written, QString* error);

    TAppOptions m_options;
    TAppOptions m_stored;   // as the file has them
    QString m_iniPath;
    int m_screenHeight = 0;
};
