#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The program's file and colour dialogs. Tests queue the chosen names with
// setNextFileName(); in test mode an unanswered dialog counts as cancelled.
class FileDialog {
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                   const QString& defaultSuffix);
    static QColor getColor(QWidget* parent, const QColor& initial);

    static void setTestMode(bool on);
    static void setNextFileName(const QString& name);
    static void setNextColor(const QColor& color);
};
