#pragma once

#include "shell/UpdateCheck.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The update check: one GET of the version page, compared with our own version. It runs
// on the window thread without blocking it: the answer comes through finished(), and
// updateFound() when the page names a newer version. Every failure ends in finished()
// with Outcome::Failed and is otherwise silent.
class TThreadHttp : public QObject {
    Q_OBJECT
public:
    explicit TThreadHttp(QObject* parent = nullptr);
    ~TThreadHttp() override;

    // How long a read may wait for the server (5000 ms unless changed).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    // How long the whole check may take, however slowly the answer comes (15000 ms unless changed).
    void setTotalTimeout(int milliseconds) { m_totalTimeout = milliseconds; }
    int totalTimeout() const { return m_totalTimeout; }

    // Starts the check of `address` (an http or https address); a check still running is
    // dropped first. An invalid address finishes at once as failed, without a connection.
    void CheckForUpdate(const QUrl& address);
    bool isRunning() const { return !m_reply.isNull(); }
    // Gives up a running check; finished() is not raised for it.
    void abort();

    const updatecheck::Outcome& outcome() const { return m_outcome; }

Q_SIGNALS:
    void updateFound(const QString& version);
    void finished(const updatecheck::Outcome& outcome);
    // Bytes of the body received so far.
    void progress(qint64 bytes);

private:
    void onReadyRead();
    void onFinished();
    void finish(const updatecheck::Outcome& outcome);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_overTime = false;
    QUrl m_offOrigin;  // where a refused redirect pointed
    int m_timeout = updatecheck::kReadTimeoutMs;
    int m_totalTimeout = updatecheck::kTotalTimeoutMs;
    QTimer* m_deadline;
    updatecheck::Outcome m_outcome;
};
