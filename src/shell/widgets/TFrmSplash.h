#pragma once

#include <QTimer>
#include <QWidget>

// The start-up picture, shown while the main window is being built.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(int milliseconds = 600);
    bool waiting() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
};
