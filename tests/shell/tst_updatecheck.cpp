/*
 * Tests the update check's helpers without any network access. They judge the version page's body
 * against the current version, which the rows treat as 2.35, and format the alert. They also build
 * the version page address from a configured server, compare two addresses for the same origin,
 * and read the server from Config.ini. A body is judged as a version only when it is exactly a
 * number with nothing around it.
 */
#include "shell/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using updatecheck::Outcome;

// What the version page's body means and where it is asked for.
class TestUpdateCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Line breaks, blanks, a BOM, HTML, a comma or trailing words make a body NotANumber. 2.350
    // equals 2.35 and is not newer, 2.4e0 is 2.4 and is newer, and 1e999 overflows and is
    // rejected.
    void judgeBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::newRow("same version") << QByteArray("2.35") << int(Outcome::NotNewer);
        QTest::newRow("trailing zero") << QByteArray("2.350") << int(Outcome::NotNewer);
        QTest::newRow("newer") << QByteArray("2.36") << int(Outcome::Newer);
        QTest::newRow("whole number") << QByteArray("3") << int(Outcome::Newer);
        QTest::newRow("older") << QByteArray("1.6") << int(Outcome::NotNewer);
        QTest::newRow("negative") << QByteArray("-9") << int(Outcome::NotNewer);
        QTest::newRow("exponent") << QByteArray("2.4e0") << int(Outcome::Newer);
        QTest::newRow("trailing line break") << QByteArray("2.36\r\n") << int(Outcome::NotANumber);
        QTest::newRow("leading blank") << QByteArray(" 2.36") << int(Outcome::NotANumber);
        QTest::newRow("html page") << QByteArray("<html><body>2.36</body></html>") << int(Outcome::NotANumber);
        QTest::newRow("trailing text") << QByteArray("2.36 beta") << int(Outcome::NotANumber);
        QTest::newRow("comma") << QByteArray("2,36") << int(Outcome::NotANumber);
        QTest::newRow("empty") << QByteArray() << int(Outcome::NotANumber);
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF" "2.36") << int(Outcome::NotANumber);
        QTest::newRow("infinity") << QByteArray("inf") << int(Outcome::NotANumber);
        QTest::newRow("overflow") << QByteArray("1e999") << int(Outcome::NotANumber);
        // Forty nines would parse as a number but are expected to be rejected by their length.
        QTest::newRow("too long to be a version") << QByteArray(40, '9') << int(Outcome::NotANumber);
    }
    void judgeBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        // bytes always equals the body's size, and version is the body read as Latin-1 whenever
        // the body parsed as a number.
        const Outcome o = updatecheck::judgeBody(body);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.bytes, qint64(body.size()));
        if (kind != Outcome::NotANumber)
            QCOMPARE(o.version, QString::fromLatin1(body));
    }

    // The version is inserted after a V inside the brackets.
    void alertNamesTheVersion()
    {
        QCOMPARE(updatecheck::alertText(QStringLiteral("2.36")),
                 QStringLiteral("服务器上发现可用的更新:\n\n版本号：【V2.36】\n\n升级方法：1:点击本窗口下面的\"立即升级\"\n"
                                "2:请使用帮助菜单下的\"在线升级\"功能."));
    }

    // Only http or https servers with a host and no query give an address. The scheme is
    // lower-cased, a trailing slash is dropped, and the server's own path is kept before the fixed
    // page path. Every other row expects an invalid QUrl.
    void versionPageUrl_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        const QString page = QStringLiteral("/Downloads/Quellon/VerSion.html");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("https host") << QStringLiteral("https://update.example.com") << QStringLiteral("https://update.example.com") + page;
        QTest::newRow("trailing slash") << QStringLiteral("https://update.example.com/") << QStringLiteral("https://update.example.com") + page;
        QTest::newRow("port") << QStringLiteral("http://127.0.0.1:8080") << QStringLiteral("http://127.0.0.1:8080") + page;
        QTest::newRow("folder") << QStringLiteral("https://example.com/varnek/") << QStringLiteral("https://example.com/varnek") + page;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://example.com") << QStringLiteral("http://example.com") + page;
        QTest::newRow("no scheme") << QStringLiteral("update.example.com") << QString();
        QTest::newRow("host and port, no scheme") << QStringLiteral("127.0.0.1:8080") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc") << QString();
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com") << QString();
        QTest::newRow("no host") << QStringLiteral("http:///x") << QString();
        QTest::newRow("query") << QStringLiteral("https://example.com/?a=1") << QString();
        QTest::newRow("blank inside") << QStringLiteral("https://exa mple.com") << QString();
    }
    void versionPageUrl()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        const QUrl u = updatecheck::versionPageUrl(server);
        // An empty expected URL stands for an invalid result.
        QCOMPARE(u.isValid(), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(u.toString(), url);
    }

    // Same origin needs the same scheme, the same host ignoring case, and the same port. A missing
    // port counts as the scheme's default, so a default-port address differs from port 8080. A
    // relative address never matches.
    void sameOrigin_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("same");
        // From http://host.example:8080/Downloads/Quellon/VerSion.html
        QTest::newRow("another path") << QStringLiteral("http://host.example:8080/v2/VerSion.html") << true;
        QTest::newRow("host in capitals") << QStringLiteral("http://HOST.example:8080/a") << true;
        QTest::newRow("another host") << QStringLiteral("http://evil.example:8080/a") << false;
        QTest::newRow("another port") << QStringLiteral("http://host.example:8081/a") << false;
        QTest::newRow("default port") << QStringLiteral("http://host.example/a") << false;
        QTest::newRow("https") << QStringLiteral("https://host.example:8080/a") << false;
        QTest::newRow("relative") << QStringLiteral("/a") << false;
    }
    void sameOrigin()
    {
        QFETCH(QString, to);
        QFETCH(bool, same);
        const QUrl from(QStringLiteral("http://host.example:8080/Downloads/Quellon/VerSion.html"));
        QCOMPARE(updatecheck::sameOrigin(from, QUrl(to)), same);
        // The scheme's own port, written or not, is the same port.
        QVERIFY(updatecheck::sameOrigin(QUrl(QStringLiteral("https://h.example/a")), QUrl(QStringLiteral("https://h.example:443/b"))));
    }

    // readServer returns the Server value of the Update section, with section and key matched
    // regardless of case and the value trimmed. No file or no key gives an empty string.
    void serverFromConfigIni()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        QCOMPARE(updatecheck::readServer(path), QString());   // no file

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[System]\r\nRowHigh=19\r\n");
        f.close();
        QCOMPARE(updatecheck::readServer(path), QString());   // no key: no server, no check

        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opening WriteOnly again truncates the file, so it holds only the new text.
        f.write("[System]\r\nRowHigh=19\r\n[update]\r\nserver= http://127.0.0.1:8080 \r\n");
        f.close();
        QCOMPARE(updatecheck::readServer(path), QStringLiteral("http://127.0.0.1:8080"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
