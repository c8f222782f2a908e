#pragma once

#include "shell/widgets/NxHintWindow.h"
#include "shell/widgets/TThreadHttp.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class AppSettings;

// The main window's part of the update check: `TimerUpdate` is armed when the window is
// first shown and ticks once; the tick asks the update server of Config.ini (nothing at
// all when none is set) and a newer version pops up the alert, whose 立即升级 starts the
// online upgrade.
class UpdateNotifier : public QObject {
    Q_OBJECT
public:
    UpdateNotifier(QWidget* window, const AppSettings* settings);

    QTimer& TimerUpdate() { return m_timer; }
    // The check made by the last tick, or null.
    TThreadHttp* lastCheck() const { return m_check; }
    // The alert, or null while none has been shown.
    NxHintWindow* hintWindow() const { return m_hint; }
    // For tests: how long the check's reads may wait, and the alert stays.
    void setReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }
    void setAlertCloseMs(int milliseconds) { m_alertClose = milliseconds; }

    // The update server as Config.ini has it now.
    QString server() const;

    // The main window the notifier belongs to, or null.
    static UpdateNotifier* of(QWidget* window);

Q_SIGNALS:
    // 立即升级 was clicked on the alert.
    void upgradeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TimerUpdateTimer();
    void showAlert(const QString& version);
    void NxHintWindowOptionsClick(const QString& text);

    QWidget* m_window;
    const AppSettings* m_settings;
    QTimer m_timer;
    QPointer<TThreadHttp> m_check;
    QPointer<NxHintWindow> m_hint;
    int m_readTimeout;
    int m_alertClose;
};
