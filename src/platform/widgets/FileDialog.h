#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The program's file, folder, colour and font dialogs. Tests queue the chosen names (files
// and folders alike) with setNextFileName(); in test mode an unanswered dialog counts as
// cancelled.
class FileDialog {
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                   const QString& defaultSuffix);
    static QColor getColor(QWidget* parent, const QColor& initial);
    // Empty when cancelled.
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);
    // `ok` is false when cancelled.
    static QFont getFont(QWidget* parent, const QFont& initial, bool* ok);

    static void setTestMode(bool on);
    static void setNextFileName(const QString& name);
    static void setNextColor(const QColor& color);
    static void setNextFont(const QFont& font);
    // The font the last font dialog was preset with.
    static QFont lastInitialFont();
};
