/*
 * Holds the parts shared by the tool windows: the fixed font, the header band with its painted
 * H-section picture, the read-only result box, and fixed sizing centred on a screen. Constructors
 * call `fixSizeAndCentre` last, after their layouts are complete.
 */
#include "tools/widgets/ToolWindowParts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace toolwin {

namespace {

// The band's picture: a rolled section on a steel-blue tile, drawn so it stays sharp on
// any screen.
class HeaderPicture : public QWidget {
public:
    explicit HeaderPicture(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }

protected:
    // All sizes are fractions of the widget, so the shape is drawn as vectors at any pixel ratio.
    // Example at 32 px: r is 30×30 from (1,1), the flanges are 18.6×3.9 at x 6.7, y0 is 7 and y1
    // is 25. The web overlaps each flange by half a pixel, and `simplified()` merges the three
    // rectangles into one outline.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x4f, 0x7d, 0xb8));
        g.setColorAt(1, QColor(0x1f, 0x3f, 0x6e));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 5, 5);
        // An H section: two flanges and a web.
        const qreal w = r.width(), h = r.height();
        const qreal fl = w * 0.62, ft = h * 0.13, web = w * 0.13;
        const qreal x0 = r.left() + (w - fl) / 2, y0 = r.top() + h * 0.2, y1 = r.bottom() - h * 0.2;
        QPainterPath s;
        s.addRect(x0, y0, fl, ft);
        s.addRect(x0, y1 - ft, fl, ft);
        s.addRect(r.center().x() - web / 2, y0 + ft - 0.5, web, y1 - y0 - 2 * ft + 1);
        p.setBrush(QColor(0xf2, 0xf5, 0xf9));
        p.drawPath(s.simplified());
    }
};

} // namespace

void applyToolFont(QWidget* window)
{
    QFont f(QStringLiteral("宋体"));
    // A pixel size rather than a point size, so text keeps one size in pixels whatever the
    // screen's DPI.
    f.setPixelSize(12);
    window->setFont(f);
}

QWidget* makeHeaderBand(const QString& text, QWidget* parent)
{
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("headerBand"));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(pal);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    row->addWidget(new HeaderPicture(band));
    auto* label = new QLabel(text, band);
    row->addWidget(label, 1);
    return band;
}

QLineEdit* makeResultBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    // Click focus only, so Tab skips the result box while it can still be selected and copied.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = box->palette();
    // Tooltip colours set the result apart from the input boxes.
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    box->setPalette(pal);
    return box;
}

void fixSizeAndCentre(QDialog* window, QSize client)
{
    // The layout is activated first so `minimumSizeHint` reflects the children.
    if (QLayout* l = window->layout())
        l->activate();
    // Larger of the two in each direction. Example: 343×271 against a hint of 360×250 gives
    // 360×271.
    const QSize size = client.expandedTo(window->minimumSizeHint());
    window->setFixedSize(size);
    const QWidget* owner = window->parentWidget();
    // The parent's screen, or the primary screen without a parent; with no screen the window keeps
    // its position.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace toolwin
