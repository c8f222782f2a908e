/*
 * Builds the main window's status bar from five sunken panels and keeps a progress bar, which is
 * not in the bar's layout, over its left end. The bar shows either counted progress (showProgress,
 * then setProgress calls, then hideProgress) or a timed sweep that a 15 ms timer advances from an
 * elapsed clock until it hides itself. Starting counted progress stops a running sweep. Key
 * presses update three lock flags that updateKeyPanel writes into the last panel.
 */
#include "shell/widgets/MainStatusBar.h"

#include <QLabel>
#include <QProgressBar>

namespace {
// A panel as wide as given while the bar has room; on a narrow screen it gives way, so
// the keyboard panel at the right end stays in sight.
class StatusPanel : public QLabel {
public:
    StatusPanel(int width, QWidget* parent)
        : QLabel(parent)
        , m_width(width)
    {
        // The floor is the given width or 60, whichever is smaller: a 250-wide panel may shrink to
        // 60 while still asking for 250.
        setMinimumWidth(std::min(width, 60));
    }
    // Only the width is fixed; the height follows the label's own hint.
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }

private:
    int m_width;
};
} // namespace

MainStatusBar::MainStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    const int widths[5] = {250, 200, 300, 250, 94};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new StatusPanel(widths[i], this);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        if (i == 4)
            m_panels[i]->setFixedWidth(widths[i]);
        // Panel 3 alone has stretch 1, so it takes any room the others leave.
        addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    // The bar is a child but never passed to addWidget, so it overlaps the panels and resizeEvent
    // places it.
    m_progress = new QProgressBar(this);
    m_progress->setFixedSize(250, 17);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_sweep.setInterval(15);
    connect(&m_sweep, &QTimer::timeout, this, [this] {
        const qint64 elapsed = m_sweepClock.elapsed();
        if (elapsed >= m_sweepLength) {
            m_sweep.stop();
            m_progress->hide();
            return;
        }
        // Percent of the sweep's length: a 2000 ms sweep at 500 ms elapsed shows 25.
        m_progress->setValue(int(elapsed * 100 / m_sweepLength));
    });
    // All flags start false, so the panel starts with blanks.
    updateKeyPanel();
}

void MainStatusBar::setPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 5)
        m_panels[panel]->setText(text);
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < 5 ? m_panels[panel]->text() : QString();
}

void MainStatusBar::showProgress(int maximum)
{
    // Without this, a running sweep's timer would keep setting its own value and then hide the bar
    // mid-count.
    m_sweep.stop();
    // A maximum of 0 or less becomes 1, so the range is never empty.
    m_progress->setRange(0, std::max(maximum, 1));
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
}

void MainStatusBar::setProgress(int value)
{
    // A long recalculation repaints the bar now and then, not on every row.
    const int step = std::max(m_progress->maximum() / 100, 1);
    // With a maximum of 5000 the step is 50, so values 0, 50, 100 … and 5000 repaint; below 200
    // the step is 1 and every value does.
    if (value % step == 0 || value == m_progress->maximum()) {
        m_progress->setValue(value);
        m_progress->repaint();
    }
}

void MainStatusBar::hideProgress()
{
    m_progress->hide();
}

void MainStatusBar::ShowProgressSweep(int milliseconds)
{
    // A non-positive length is ignored, which also keeps the timer's division by m_sweepLength
    // away from zero.
    if (milliseconds <= 0)
        return;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
    m_sweepLength = milliseconds;
    m_sweepClock.start();
    m_sweep.start();
}

void MainStatusBar::keyPressed(int key, quint32 nativeModifiers)
{
    // X11 and xkb keep Caps Lock in the Lock modifier and Num Lock in Mod2.
    constexpr quint32 lockMask = 0x02;
    constexpr quint32 mod2Mask = 0x10;
    m_caps = nativeModifiers & lockMask;
    m_num = nativeModifiers & mod2Mask;
    if (key == Qt::Key_CapsLock)
        m_caps = !m_caps;
    else if (key == Qt::Key_NumLock)
        m_num = !m_num;
    else if (key == Qt::Key_Insert)
        m_insert = !m_insert;
    updateKeyPanel();
}

void MainStatusBar::updateKeyPanel()
{
    const QString blank = QStringLiteral("    ");
    // Each flag shows its word or four spaces, so the other words keep their places.
    m_panels[4]->setText((m_caps ? QStringLiteral("大写") : blank) + u' ' + (m_num ? QStringLiteral("数字") : blank) + u' '
                         + (m_insert ? QStringLiteral("改写") : blank));
}

void MainStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    // Centred vertically: a 25 px bar puts the 17 px progress bar at y = 4.
    m_progress->move(2, (height() - m_progress->height()) / 2);
}
