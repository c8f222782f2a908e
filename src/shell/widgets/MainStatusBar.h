#pragma once

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>

class QLabel;
class QProgressBar;

// The main window's status bar: five panels (state, position, service line, selection
// statistics, keyboard state) and the progress bar laid over its left end.
class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QProgressBar* progressBar() const { return m_progress; }

    void showProgress(int maximum);
    void setProgress(int value);
    void hideProgress();
    // Runs the bar from 0 to 100 over the given time, then hides it. The window stays
    // responsive while it runs.
    void ShowProgressSweep(int milliseconds);
    bool sweeping() const { return m_sweep.isActive(); }

    // Follows the lock keys from a key press: the modifier state the window system sends
    // with every key tells Caps Lock and Num Lock as they are (that of a lock key's own
    // press is from before it); Insert has no state there and toggles.
    void keyPressed(int key, quint32 nativeModifiers);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateKeyPanel();

    QLabel* m_panels[5];
    QProgressBar* m_progress;
    QTimer m_sweep;
    QElapsedTimer m_sweepClock;
    int m_sweepLength = 0;
    bool m_caps = false;
    bool m_num = false;
    bool m_insert = false;
};
