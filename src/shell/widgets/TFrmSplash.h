#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>

// The start-up picture, shown while the main window is being built.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    // The program's window icon: the same steel section as the picture.
    static QIcon programIcon();
    explicit TFrmSplash(int milliseconds = 600);
    bool waiting() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
};
