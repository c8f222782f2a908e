#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A small alert that pops up at the lower right of its parent window: a caption strip,
// a word-wrapped text and one clickable option. It closes by itself after a while or
// when the user closes it. Hand cursor, as everything on it can be clicked.
class NxHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit NxHintWindow(QWidget* parent);

    void setText(const QString& text);
    QString text() const;
    void setOptionText(const QString& text);
    QString optionText() const;
    // How long the alert stays after Popup() (10000 ms unless changed).
    void setAutoCloseMs(int milliseconds) { m_close.setInterval(milliseconds); }
    int autoCloseMs() const { return m_close.interval(); }

    // Shows the alert over the lower right corner of the parent and starts its closing timer.
    void Popup();

    // Its usual size; a long text in a large font makes it taller.
    static QSize defaultSize() { return {209, 156}; }

Q_SIGNALS:
    // The option text was clicked; the text is handed over so the owner knows which one.
    void optionClicked(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitHeight();

    QVBoxLayout* m_body;
    QLabel* m_caption;
    QLabel* m_text;
    QLabel* m_option;
    QToolButton* m_closeButton;
    QTimer m_close;
    QPoint m_dragFrom;
};
