/*
 * A frameless splash window, centred on the primary screen, that paints its own picture. Its
 * single-shot timer is connected to nothing here; callers poll waiting() to learn whether the time
 * is still running.
 */
#include "shell/widgets/TFrmSplash.h"

#include "platform/Version.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

TFrmSplash::TFrmSplash(int milliseconds)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(480, 260);
    // With no primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    m_timer.setSingleShot(true);
    m_timer.start(milliseconds);
}

QIcon TFrmSplash::programIcon()
{
    // One picture for the windows, the task bar and the about box (scripts/gen_icon.py).
    return QIcon(QStringLiteral(":/varnek/varnek.png"));
}

void TFrmSplash::paintEvent(QPaintEvent*)
{
    // Drawn rather than loaded: a steel I-section over a blue-grey ground.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0x2b, 0x4a, 0x6f));
    ground.setColorAt(1, QColor(0x90, 0x99, 0xAE));
    p.fillRect(rect(), ground);

    QPainterPath beam;
    // Flanges w wide and t thick at top and bottom, and a web `web` wide centred between them: the
    // web starts at x 40 + (110 − 14) / 2 = 88 and is 150 − 36 = 114 pixels high.
    const int x = 40, y = 50, w = 110, h = 150, t = 18, web = 14;
    beam.addRect(x, y, w, t);
    beam.addRect(x + (w - web) / 2, y + t, web, h - 2 * t);
    beam.addRect(x, y + h - t, w, t);
    p.fillPath(beam, QColor(0xd0, 0xd6, 0xde));
    p.setPen(QPen(QColor(0x1c, 0x2d, 0x44), 2));
    // simplified() merges the three touching rectangles into one outline, so no lines are drawn
    // where the flanges meet the web.
    p.drawPath(beam.simplified());

    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(175, 70, 290, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnek钢结构算量"));
    QFont sub(QStringLiteral("WenQuanYi Micro Hei"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(0xe6, 0xea, 0xf0));
    // VARNEK_VERSION_TEXT must expand to a string literal, since it is joined by literal
    // concatenation inside QStringLiteral.
    p.drawText(QRect(178, 125, 290, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("钢结构工程量计算 · V" VARNEK_VERSION_TEXT));
    p.drawText(QRect(178, 200, 290, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("正在启动……"));
}
