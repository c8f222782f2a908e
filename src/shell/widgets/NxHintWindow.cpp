/*
 * Builds a frameless, stay-on-top tool window used as a timed alert: a caption strip with a close
 * button above a body holding a word-wrapped plain-text label and a one-link rich-text label.
 * Setting the text refits the height. Popup polishes the labels, refits, places the window near
 * the parent's lower right and starts a single-shot timer whose timeout closes it, as the close
 * button also does. Clicking the link emits optionClicked with the plain option text kept in a
 * property. The window paints its own background, caption and border, and is dragged by its
 * caption strip.
 */
#include "shell/widgets/NxHintWindow.h"

#include "shell/UpdateCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);     // the alert's body
const QColor kCaptionBlue(0x2F, 0x5F, 0x9E);  // its caption strip
constexpr int kCaptionHeight = 22;
} // namespace

NxHintWindow::NxHintWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("NxHintWindow"));
    setWindowTitle(QStringLiteral("Varnek升级提示"));
    // The alert appears without taking focus from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    // The width stays fixed from here on; fitHeight changes only the height.
    setFixedSize(defaultSize());

    m_caption = new QLabel(windowTitle());
    QFont bold = f;
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->setStyleSheet(QStringLiteral("color: white;"));
    m_closeButton = new QToolButton;
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 0 4px; }"
                                                "QToolButton:hover { background: #C0504D; }"));
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(6, 0, 0, 0);
    captionRow->addWidget(m_caption, 1);
    captionRow->addWidget(m_closeButton);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("hintText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup in a message shows literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setContentsMargins(0, 0, 0, 10);
    m_text->setStyleSheet(QStringLiteral("color: #10243F;"));

    m_option = new QLabel;
    m_option->setObjectName(QStringLiteral("hintOption"));
    m_option->setTextFormat(Qt::RichText);
    m_option->setAlignment(Qt::AlignHCenter);
    // The link's href is ignored; the signal carries the stored plain text, not the escaped HTML
    // shown.
    connect(m_option, &QLabel::linkActivated, this, [this] { Q_EMIT optionClicked(optionText()); });

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(8, 6, 8, 6);
    m_body->setSpacing(2);
    m_body->addWidget(m_text, 1);
    m_body->addWidget(m_option);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* captionHolder = new QWidget;
    // The same height as the strip paintEvent fills and the zone mousePressEvent accepts for
    // dragging.
    captionHolder->setFixedHeight(kCaptionHeight);
    captionHolder->setLayout(captionRow);
    layout->addWidget(captionHolder);
    layout->addLayout(m_body, 1);

    m_close.setSingleShot(true);
    m_close.setInterval(updatecheck::kAlertCloseMs);
    connect(&m_close, &QTimer::timeout, this, &QWidget::close);
}

void NxHintWindow::setText(const QString& text)
{
    m_text->setText(text);
    fitHeight();
}

// The alert keeps its width; a text that needs more lines than its usual height holds,
// in a larger font than the usual one, makes it taller instead of being cut off.
void NxHintWindow::fitHeight()
{
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = m_body->contentsMargins();
    // With the usual size this is 209 − 1 − 1 − 8 − 8 = 191 px for the wrapped text.
    const int textWidth = defaultSize().width() - outer.left() - outer.right() - inner.left() - inner.right();
    // The outer layout's spacing is 0, so only the body's 2 px spacing between text and option is
    // counted.
    const int needed = outer.top() + kCaptionHeight + inner.top() + m_text->heightForWidth(textWidth) + m_body->spacing()
        + m_option->sizeHint().height() + inner.bottom() + outer.bottom();
    // Never shorter than 156, so a short text leaves the alert at its usual size.
    setFixedSize(defaultSize().width(), std::max(defaultSize().height(), needed));
}

QString NxHintWindow::text() const
{
    return m_text->text();
}

void NxHintWindow::setOptionText(const QString& text)
{
    // Kept apart because the label itself holds escaped HTML, not the text given.
    m_option->setProperty("plainText", text);
    // Escaping keeps characters such as < or & in the option from being read as markup.
    m_option->setText(QStringLiteral("<a href=\"option\" style=\"color:#0B3D91;\">%1</a>").arg(text.toHtmlEscaped()));
}

QString NxHintWindow::optionText() const
{
    return m_option->property("plainText").toString();
}

void NxHintWindow::Popup()
{
    // The style sheets are applied now; the text's height is known only after that.
    ensurePolished();
    m_text->ensurePolished();
    m_option->ensurePolished();
    fitHeight();
    if (QWidget* p = parentWidget()) {
        const QRect r = p->geometry();
        // 16 px from the parent's right edge and 40 px above its bottom: a parent whose right is
        // 1000 puts a 209 px alert at x = 775.
        move(r.right() - width() - 16, r.bottom() - height() - 40);
    }
    show();
    raise();
    // Starting a running timer restarts it, so a second Popup gives the alert its full time again.
    m_close.start();
}

void NxHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient body(0, 0, 0, height());
    // Lighter at the top, fading to the base blue at the bottom.
    body.setColorAt(0, kSkyBlue.lighter(118));
    body.setColorAt(1, kSkyBlue);
    p.fillRect(rect(), body);
    p.fillRect(QRect(0, 0, width(), kCaptionHeight + 1), kCaptionBlue);
    p.setPen(kCaptionBlue);
    // Shrunk by one pixel so the 1 px border lies inside the widget, within the layout's 1 px
    // outer margins.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The alert has no frame of its own: it is moved by its caption strip.
void NxHintWindow::mousePressEvent(QMouseEvent* event)
{
    // The offset between the cursor and the window's corner, so the window keeps its place under
    // the cursor while moving.
    if (event->button() == Qt::LeftButton && event->position().y() <= kCaptionHeight)
        m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void NxHintWindow::mouseMoveEvent(QMouseEvent* event)
{
    // A null offset means no drag is under way.
    if ((event->buttons() & Qt::LeftButton) && !m_dragFrom.isNull())
        move(event->globalPosition().toPoint() - m_dragFrom);
    QWidget::mouseMoveEvent(event);
}

void NxHintWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Clearing the offset ends the drag, so later moves with the button held do nothing until a
    // new press on the strip.
    m_dragFrom = {};
    QWidget::mouseReleaseEvent(event);
}
