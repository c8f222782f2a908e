#include "shell/widgets/TThreadHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using updatecheck::Outcome;

TThreadHttp::TThreadHttp(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (QNetworkReply* r = m_reply.data()) {
            m_overTime = true;
            r->abort();   // finished() follows
        }
    });
}

TThreadHttp::~TThreadHttp()
{
    abort();
}

void TThreadHttp::CheckForUpdate(const QUrl& address)
{
    abort();
    m_body.clear();
    m_tooLarge = false;
    m_overTime = false;
    m_offOrigin.clear();
    m_outcome = {};
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Outcome o;
        o.error = QStringLiteral("升级服务器的地址无效");
        // Reported from the event loop like every other answer, so callers see one order.
        QTimer::singleShot(0, this, [this, o] { finish(o); });
        return;
    }
    QNetworkRequest request(address);
    // The transfer timeout runs from the request on and restarts with every byte
    // received: a silent server, a stalled read or a connect that gets no answer all end
    // after this long.
    request.setTransferTimeout(m_timeout);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Varnek/%1").arg(updatecheck::ownVersionText()));
    // Only the server of Config.ini is asked: a redirect is followed on that server alone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply, address](const QUrl& to) {
        const QUrl target = address.resolved(to);
        if (updatecheck::sameOrigin(address, target)) {
            Q_EMIT reply->redirectAllowed();
        } else if (reply == m_reply.data()) {
            m_offOrigin = target;
            reply->abort();   // finished() follows
        }
    });
    m_deadline->start(m_totalTimeout);
    connect(reply, &QNetworkReply::readyRead, this, &TThreadHttp::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &TThreadHttp::onFinished);
}

void TThreadHttp::abort()
{
    m_deadline->stop();
    if (QNetworkReply* r = m_reply.data()) {
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void TThreadHttp::onReadyRead()
{
    QNetworkReply* r = m_reply.data();
    if (!r)
        return;
    // A version page is a few bytes; a large body is not one, and is not read on.
    const qint64 room = updatecheck::kMaxBodyBytes + 1 - m_body.size();
    m_body += r->read(std::max<qint64>(room, 0));
    Q_EMIT progress(m_body.size());
    if (m_body.size() > updatecheck::kMaxBodyBytes) {
        m_tooLarge = true;
        r->abort();   // finished() follows
    }
}

void TThreadHttp::onFinished()
{
    QNetworkReply* r = m_reply.data();
    if (!r)
        return;
    m_reply = nullptr;
    m_deadline->stop();
    r->deleteLater();
    Outcome o;
    if (!m_offOrigin.isEmpty()) {
        o.error = QStringLiteral("升级服务器把请求转到了另一台服务器（%1），未跟随").arg(m_offOrigin.host());
    } else if (m_overTime) {
        o.error = QStringLiteral("服务器在 %1 秒内没有答完").arg(m_totalTimeout / 1000.0);
        o.bytes = m_body.size();
    } else if (m_tooLarge) {
        o.error = QStringLiteral("服务器返回的内容过长，不是版本号页面");
        o.bytes = m_body.size();
    } else if (r->error() != QNetworkReply::NoError) {
        if (r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError)
            o.error = QStringLiteral("服务器在 %1 秒内没有响应").arg(m_timeout / 1000.0);
        else
            o.error = r->errorString();
        o.bytes = m_body.size();
    } else {
        m_body += r->readAll();
        if (m_body.size() > updatecheck::kMaxBodyBytes) {
            o.error = QStringLiteral("服务器返回的内容过长，不是版本号页面");
            o.bytes = m_body.size();
        } else {
            o = updatecheck::judgeBody(m_body);
        }
    }
    finish(o);
}

void TThreadHttp::finish(const Outcome& outcome)
{
    m_outcome = outcome;
    if (outcome.kind == Outcome::Newer)
        Q_EMIT updateFound(outcome.version);
    Q_EMIT finished(outcome);
}
