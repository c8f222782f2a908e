/*
 * Runs the program's update check and its windows against an HTTP server started inside the test
 * on 127.0.0.1. LocalHttpServer answers each complete request with a set status, body and optional
 * redirect, drips the body byte by byte, or stays silent, and it records the request lines and the
 * connection count so a test can assert exactly what was asked. Most tests go through runCheck,
 * which restarts the main window with a Config.ini naming the server, fires the update timer at
 * once and waits for the TThreadHttp check to end. Others drive TThreadHttp directly or open the
 * upgrade window through its command. Proxies are switched off before any test, and cleanup
 * deletes a leftover upgrade window before it closes the main window.
 */
#include "support/widgets/MainWindowFixture.h"

#include "shell/UpdateCheck.h"
#include "shell/widgets/NxHintWindow.h"
#include "shell/widgets/TFrmUpgrade.h"
#include "shell/widgets/TThreadHttp.h"
#include "shell/widgets/UpdateNotifier.h"

#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using updatecheck::Outcome;

namespace {

// A web server on 127.0.0.1 inside the test: answers every GET with the body it is given,
// or keeps silent. It notes the requests it saw.
class LocalHttpServer : public QObject {
public:
    // Each accepted socket is handed to onRead, which answers once the request headers are
    // complete.
    LocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued sockets, so the loop drains
            // them all.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++connections;
                // Parenting to this object ties each socket's lifetime to the LocalHttpServer, so
                // the sockets go when a test's server leaves scope.
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            }
        });
    }
    // Port 0 lets the system choose a free port; address() reads it back, so address() only means
    // something after listen() has succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // This default body is what the "same version" row sends and expects to come out as NotNewer.
    QByteArray body = "2.35";
    QByteArray status = "200 OK";
    QByteArray location;  // sent with the answer when set (a redirect)
    int dripMs = 0;       // when set, the body goes out one byte every this many milliseconds
    bool silent = false;
    // This counts accepted sockets, including ones that never send a full request, so a zero
    // proves nothing reached this server.
    int connections = 0;
    // Holds only the first line of each complete request, in arrival order, e.g. "GET /v2
    // HTTP/1.1".
    QList<QByteArray> requestLines;

private:
    // Bytes collect per socket until the blank line that ends the headers; any request body is
    // ignored.
    void onRead(QTcpSocket* s)
    {
        // operator[] creates an empty buffer for a socket seen for the first time, so headers
        // split over several reads are joined here.
        QByteArray& in = m_pending[s];
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        // Without the header end the request is incomplete, and the next readyRead adds to the
        // same buffer.
        if (end < 0)
            return;
        requestLines.append(in.left(in.indexOf("\r\n")));
        // Clearing lets a later request on the same socket start from an empty buffer.
        in.clear();
        // A silent server has still recorded the request, so the client must give up on its own
        // timeout.
        if (silent)
            return;
        const QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + (location.isEmpty() ? QByteArray() : "\r\nLocation: " + location)
            + "\r\nConnection: close\r\n\r\n";
        // The head goes out at once and the socket stays open; the timer then writes one byte per
        // tick, e.g. 9 bytes at 100 ms take 900 ms, so each byte restarts a read timeout.
        if (dripMs > 0) {
            s->write(head);
            auto* drip = new QTimer(s);
            // The lambda holds its own copy of the body and its own counter; mutable lets sent
            // advance between ticks, and after the last byte the ticks write nothing.
            connect(drip, &QTimer::timeout, s, [s, b = body, sent = qsizetype(0)]() mutable {
                if (sent < b.size())
                    s->write(b.mid(sent++, 1));
            });
            drip->start(dripMs);
            return;
        }
        s->write(head + body);
        // disconnectFromHost waits until the written data has gone out before it closes the
        // connection.
        s->disconnectFromHost();
        // A redirect is sent only once: afterwards the location is cleared and the status reset,
        // so the followed request receives the body with 200 OK.
        if (!location.isEmpty()) {
            location.clear();
            status = "200 OK";
        }
    }

    QTcpServer m_server;
    // Holds one partial-request buffer per socket.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// A port on 127.0.0.1 that nobody listens on.
quint16 closedPort()
{
    // Binding port 0 and closing again yields a port that nobody listens on right afterwards; 0
    // comes back when even binding fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray configWithServer(const QString& server)
{
    // An empty server gives the line "Server=" with nothing after it, which the tests use for the
    // no-server case.
    return "[System]\r\nRowHigh=19\r\n[Update]\r\nServer=" + server.toLatin1() + "\r\n";
}

} // namespace

// The update check against a server on this machine, the alert and the upgrade window.
class TestUpdateWindows : public QObject, protected MainWindowFixture {
    Q_OBJECT

    UpdateNotifier* notifier() { return UpdateNotifier::of(m_main.get()); }

    // Restarts the program with `server`, lets its update timer tick at once and waits
    // until the check has come to an end; returns what it came to.
    Outcome runCheck(const QString& server, int readTimeout = 300)
    {
        restartWith(configWithServer(server));
        UpdateNotifier* n = notifier();
        if (!n)
            return {};
        // A short read timeout keeps the tests against a silent server brief.
        n->setReadTimeout(readTimeout);
        // An interval of 0 makes the pending single-shot tick fire on the next pass of the event
        // loop instead of after its normal delay.
        n->TimerUpdate().start(0);
        // QTRY macros execute a plain return on failure, which cannot compile in a function
        // returning Outcome; the void lambda takes that return, and the failure is still recorded.
        [&] { QTRY_VERIFY(!n->TimerUpdate().isActive() && n->lastCheck()); }();
        TThreadHttp* check = n->lastCheck();
        if (!check)
            return {};
        // Waits up to 10 s for the check thread to finish before its outcome is read.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!check->isRunning(), 10000); }();
        return check->outcome();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestCase();
        // The test server is on this machine: no proxy of the environment may come between.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    void init() { openMainWindow(); }
    void cleanup()
    {
        // Deleting rather than hiding the upgrade window means no window from one test carries
        // over into the next, whose checks rely on instance().
        if (TFrmUpgrade* w = TFrmUpgrade::instance())
            delete w;
        closeMainWindow();
    }

    // Right after the window opens the timer is a 6000 ms single shot; then the tick runs once for
    // a config without an [Update] section and once for an empty server, and neither one starts a
    // check.
    void timerArmedOnShowAndIdleWithoutServer()
    {
        UpdateNotifier* n = notifier();
        QVERIFY(n);
        QVERIFY(n->TimerUpdate().isActive());
        QCOMPARE(n->TimerUpdate().interval(), 6000);
        QVERIFY(n->TimerUpdate().isSingleShot());

        // No [Update] section, then an empty server: the tick makes no check at all.
        for (const QByteArray& ini : {QByteArray("[System]\r\nRowHigh=19\r\n"), configWithServer(QString())}) {
            restartWith(ini);
            n = notifier();
            n->TimerUpdate().start(0);
            QTRY_VERIFY(!n->TimerUpdate().isActive());
            QVERIFY(!n->lastCheck());
        }
    }

    void versionPageAnswers_data()
    {
        // Outcome kinds are stored as int so that the column type is plain and comparable with
        // QCOMPARE.
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("same version") << QByteArray("200 OK") << QByteArray("2.35") << int(Outcome::NotNewer);
        QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("2.36") << int(Outcome::Newer);
        QTest::newRow("html page") << QByteArray("200 OK") << QByteArray("<html><body>2.36</body></html>")
                                   << int(Outcome::NotANumber);
        // "2.36\n" counts as not a number, so the body is read exactly as sent, with no trimming.
        QTest::newRow("trailing line break") << QByteArray("200 OK") << QByteArray("2.36\n") << int(Outcome::NotANumber);
        // A 404 with a valid version body still fails, so the status decides before the body is
        // read.
        QTest::newRow("http error") << QByteArray("404 Not Found") << QByteArray("2.40") << int(Outcome::Failed);
        QTest::newRow("oversized") << QByteArray("200 OK") << QByteArray(5000, '9') << int(Outcome::Failed);
    }
    void versionPageAnswers()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.status = status;
        server.body = body;
        const Outcome o = runCheck(server.address());
        QCOMPARE(int(o.kind), kind);
        // The same path is requested whatever the server address, and only once per check.
        QCOMPARE(server.requestLines, QList<QByteArray>{"GET /Downloads/Quellon/VerSion.html HTTP/1.1"});

        NxHintWindow* hint = notifier()->hintWindow();
        // Only a newer version brings up the alert; every other outcome leaves no hint window.
        if (kind == Outcome::Newer) {
            QVERIFY(hint && hint->isVisible());
            QVERIFY(hint->text().contains(QStringLiteral("版本号：【V2.36】")));
            QCOMPARE(hint->text(), updatecheck::alertText(QStringLiteral("2.36")));
            QCOMPARE(hint->windowTitle(), QStringLiteral("Varnek升级提示"));
            QCOMPARE(hint->optionText(), QStringLiteral("立即升级"));
            QCOMPARE(hint->width(), 209);
            QVERIFY(hint->height() >= 156);
            // The whole text is in view, above the option.
            auto* text = hint->findChild<QLabel*>(QStringLiteral("hintText"));
            // heightForWidth gives the height the wrapped text needs at the label's current width,
            // so a shorter label would cut the text.
            QVERIFY(text->height() >= text->heightForWidth(text->width()));
            QCOMPARE(hint->autoCloseMs(), 10000);
        } else {
            QVERIFY(!hint);
        }
        // No message box appears for any outcome, a failed check included.
        QVERIFY(MessageBox::shownTexts().isEmpty());
    }

    void silentServerGivesUp()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.silent = true;
        // A default-constructed TThreadHttp reports the program's 5000 ms read wait; the check
        // below uses 200 ms so the test ends quickly.
        QCOMPARE(TThreadHttp().timeout(), 5000);   // what the program waits
        const Outcome o = runCheck(server.address(), 200);
        QCOMPARE(int(o.kind), int(Outcome::Failed));
        QCOMPARE(server.requestLines.size(), 1);
        QVERIFY(!notifier()->hintWindow());
        QVERIFY(MessageBox::shownTexts().isEmpty());
        // The main window is still enabled after the failed wait, so the check never blocked the
        // interface.
        QVERIFY(m_main->isEnabled());
    }

    // Only the server of Config.ini is asked: a redirect on it is followed, one to another
    // server is not (its request never leaves).
    void redirectsStayOnTheServer_data()
    {
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("same server") << true;
        QTest::newRow("another server") << false;
    }
    void redirectsStayOnTheServer()
    {
        QFETCH(bool, sameServer);
        LocalHttpServer first;
        LocalHttpServer other;
        QVERIFY(first.listen() && other.listen());
        first.status = "302 Found";
        first.location = (sameServer ? first.address() : other.address()).toLatin1() + "/v2";
        // The redirect is sent once; the next request gets the page.
        LocalHttpServer& target = sameServer ? first : other;
        target.body = "2.36";
        // Here the check runs on its own, with no main window or Config.ini involved.
        TThreadHttp check;
        QSignalSpy done(&check, &TThreadHttp::finished);
        check.CheckForUpdate(updatecheck::versionPageUrl(first.address()));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        if (sameServer) {
            QCOMPARE(int(check.outcome().kind), int(Outcome::Newer));
            // Two requests reach the first server, the original and the followed "/v2"; the
            // one-shot redirect reset makes the second answer "2.36".
            QCOMPARE(first.requestLines.size(), 2);
            QCOMPARE(first.requestLines.last(), QByteArray("GET /v2 HTTP/1.1"));
        } else {
            QCOMPARE(int(check.outcome().kind), int(Outcome::Failed));
            QVERIFY2(check.outcome().error.contains(QStringLiteral("另一台服务器")), qPrintable(check.outcome().error));
            // Zero connections on the other server shows the redirect was refused before any
            // connection was opened.
            QCOMPARE(other.connections, 0);
        }
    }

    // A server that sends a byte now and then never hits the read timeout; the whole check
    // still ends after its total time.
    void drippingBodyIsCutOff()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        // 9 bytes at 100 ms each would take about 900 ms, longer than the 400 ms total set below,
        // while the 2000 ms read timeout never runs out between bytes.
        server.body = "2.3600000";
        server.dripMs = 100;
        TThreadHttp check;
        check.setTimeout(2000);
        QCOMPARE(check.totalTimeout(), 15000);   // what the program allows
        check.setTotalTimeout(400);
        QSignalSpy done(&check, &TThreadHttp::finished);
        check.CheckForUpdate(updatecheck::versionPageUrl(server.address()));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 5000);
        QCOMPARE(int(check.outcome().kind), int(Outcome::Failed));
        QVERIFY2(check.outcome().error.contains(QStringLiteral("没有答完")), qPrintable(check.outcome().error));
        // Fewer bytes than the body's 9 shows the check stopped in the middle of the body.
        QVERIFY(check.outcome().bytes < server.body.size());
    }

    void unreachableServerIsSilent()
    {
        // Connecting to this port is refused, which the check must count as a failure without any
        // alert or message box.
        const quint16 port = closedPort();
        QVERIFY(port);
        const Outcome o = runCheck(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QCOMPARE(int(o.kind), int(Outcome::Failed));
        QVERIFY(!notifier()->hintWindow());
        QVERIFY(MessageBox::shownTexts().isEmpty());
    }

    void alertOptionOpensUpgradeAndAlertClosesItself()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.body = "2.36";
        QCOMPARE(int(runCheck(server.address()).kind), int(Outcome::Newer));
        // QPointer turns null when the window is destroyed, so waiting for !hint proves the alert
        // was deleted, not just hidden.
        QPointer<NxHintWindow> hint = notifier()->hintWindow();
        QVERIFY(hint);
        auto* option = hint->findChild<QLabel*>(QStringLiteral("hintOption"));
        QVERIFY(option);
        // Emitting the label's signal by name acts like a click on the link without needing its
        // position on screen.
        QMetaObject::invokeMethod(option, "linkActivated", Q_ARG(QString, QStringLiteral("option")));
        QTRY_VERIFY(TFrmUpgrade::instance() && TFrmUpgrade::instance()->isVisible());
        QTRY_VERIFY(!hint);   // the alert has done its work

        // Left alone, the alert goes by itself.
        restartWith(configWithServer(server.address()));
        // 50 ms instead of the 10000 ms default lets the self-closing be seen quickly.
        notifier()->setAlertCloseMs(50);
        notifier()->TimerUpdate().start(0);
        QTRY_VERIFY(notifier()->hintWindow() && notifier()->hintWindow()->isVisible());
        hint = notifier()->hintWindow();
        QTRY_VERIFY(!hint);
    }

    void upgradeWindowQueriesAndDownloadsNothing()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.body = "2.36";
        restartWith(configWithServer(server.address()));
        // Stopping the timer keeps the automatic check from adding requests that would spoil the
        // counts below.
        notifier()->TimerUpdate().stop();

        QVERIFY(cmd().upgrade->isEnabled());
        cmd().upgrade->trigger();
        TFrmUpgrade* w = TFrmUpgrade::instance();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("在线升级"));
        QCOMPARE(w->page(), TFrmUpgrade::WelcomePage);
        QCOMPARE(w->BtnNext()->text(), QStringLiteral("下一步"));
        QCOMPARE(w->BtnStart()->text(), QStringLiteral("开始升级"));
        QCOMPARE(w->BtnCancel()->text(), QStringLiteral("取消"));
        QCOMPARE(server.connections, 0);   // nothing asked before 下一步
        cmd().upgrade->trigger();
        // A second trigger brings back the same window instead of opening another.
        QCOMPARE(TFrmUpgrade::instance(), w);

        QTest::mouseClick(w->BtnNext(), Qt::LeftButton);
        QCOMPARE(w->page(), TFrmUpgrade::ProgressPage);
        QTRY_VERIFY(w->eventLog().contains(QStringLiteral("查询结束")));
        QVERIFY(w->eventLog().contains(QStringLiteral("【V2.36】")));
        QVERIFY(w->eventLog().contains(server.address()));
        // The start button stays disabled after the query, and the request list below shows that
        // only the version page was fetched.
        QVERIFY(!w->BtnStart()->isEnabled());
        // One look at the version page, nothing fetched after it.
        QCOMPARE(server.requestLines, QList<QByteArray>{"GET /Downloads/Quellon/VerSion.html HTTP/1.1"});

        QTest::mouseClick(w->BtnCancel(), Qt::LeftButton);
        QTRY_VERIFY(!TFrmUpgrade::instance());
    }

    void upgradeWindowAnswers_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no server") << QString() << QStringLiteral("未设置升级服务器");
        QTest::newRow("not an address") << QStringLiteral("127.0.0.1:8080") << QStringLiteral("地址“127.0.0.1:8080”无效");
        QTest::newRow("same version") << QStringLiteral("local") << QStringLiteral("已是最新版本");
        QTest::newRow("nobody listening") << QStringLiteral("closed") << QStringLiteral("无法取得升级信息");
    }
    void upgradeWindowAnswers()
    {
        QFETCH(QString, server);
        QFETCH(QString, logged);
        LocalHttpServer local;
        QVERIFY(local.listen());
        // The rows "local" and "closed" are turned into the local server's address and into a port
        // with no listener; other rows are used as they stand.
        if (server == QLatin1String("local"))
            server = local.address();
        else if (server == QLatin1String("closed"))
            server = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        restartWith(configWithServer(server));
        notifier()->TimerUpdate().stop();
        cmd().upgrade->trigger();
        TFrmUpgrade* w = TFrmUpgrade::instance();
        QVERIFY(w);
        QTest::mouseClick(w->BtnNext(), Qt::LeftButton);
        QTRY_VERIFY(w->eventLog().contains(logged));
        // Once the result is logged, the window's query thread has ended.
        QVERIFY(!w->http()->isRunning());
        // For the rows that never name the local server, that server must not have been contacted
        // at all.
        if (server != local.address())
            QCOMPARE(local.connections, 0);
        QVERIFY(MessageBox::shownTexts().isEmpty());
        // Esc closes it like 取消, and it is gone, not hidden.
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!TFrmUpgrade::instance());
    }
};

QTEST_MAIN(TestUpdateWindows)
#include "tst_updatewindows.moc"
