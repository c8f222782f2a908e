/*
 * Runs one update check per run of the main window. The first Show event starts a single-shot
 * timer. Its tick asks the update page through a TThreadHttp, and a reported version pops up a
 * hint whose 立即升级 emits upgradeRequested. The notifier lives as a child of the window, where `of`
 * finds it by object name.
 */
#include "shell/widgets/UpdateNotifier.h"

#include "platform/AppSettings.h"
#include "shell/UpdateCheck.h"
#include "shell/widgets/NxHintWindow.h"
#include "shell/widgets/TThreadHttp.h"

#include <QEvent>
#include <QWidget>

UpdateNotifier::UpdateNotifier(QWidget* window, const AppSettings* settings)
    : QObject(window)
    , m_window(window)
    , m_settings(settings)
    , m_readTimeout(updatecheck::kReadTimeoutMs)
    , m_alertClose(updatecheck::kAlertCloseMs)
{
    // `of` looks for exactly this name among the window's direct children.
    setObjectName(QStringLiteral("UpdateNotifier"));
    m_timer.setObjectName(QStringLiteral("TimerUpdate"));
    m_timer.setInterval(updatecheck::kCheckDelayMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdateNotifier::TimerUpdateTimer);
    // The filter is taken off at the first Show, so later shows never restart the timer.
    window->installEventFilter(this);
}

UpdateNotifier* UpdateNotifier::of(QWidget* window)
{
    return window ? window->findChild<UpdateNotifier*>(QStringLiteral("UpdateNotifier"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString UpdateNotifier::server() const
{
    return m_settings ? updatecheck::readServer(m_settings->iniPath()) : QString();
}

bool UpdateNotifier::eventFilter(QObject* watched, QEvent* event)
{
    // Armed once, when the window is first shown.
    if (watched == m_window && event->type() == QEvent::Show) {
        m_window->removeEventFilter(this);
        m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}

void UpdateNotifier::TimerUpdateTimer()
{
    m_timer.stop();   // one check per run
    const QUrl page = updatecheck::versionPageUrl(server());
    if (!page.isValid())
        return;       // no server: no connection at all
    // Reached again only if TimerUpdate() is restarted from outside.
    if (m_check)
        m_check->deleteLater();
    m_check = new TThreadHttp(this);
    m_check->setTimeout(m_readTimeout);
    connect(m_check, &TThreadHttp::updateFound, this, &UpdateNotifier::showAlert);
    m_check->CheckForUpdate(page);
}

void UpdateNotifier::showAlert(const QString& version)
{
    // WA_DeleteOnClose destroys a closed hint and the QPointer then reads null, so an open hint is
    // reused and a closed one is replaced.
    if (!m_hint) {
        m_hint = new NxHintWindow(m_window);
        m_hint->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_hint, &NxHintWindow::optionClicked, this, &UpdateNotifier::NxHintWindowOptionsClick);
    }
    m_hint->setAutoCloseMs(m_alertClose);
    m_hint->setText(updatecheck::alertText(version));
    m_hint->setOptionText(QStringLiteral("立即升级"));
    m_hint->Popup();
}

void UpdateNotifier::NxHintWindowOptionsClick(const QString& text)
{
    // Matches the option text set in showAlert; other options do nothing.
    if (text != QStringLiteral("立即升级"))
        return;
    if (m_hint)
        m_hint->close();
    Q_EMIT upgradeRequested();
}
