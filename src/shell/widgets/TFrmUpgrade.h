#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TThreadHttp;
namespace updatecheck {
struct Outcome;
}

// The online upgrade: a welcome page, then a page that asks the update server for its
// newest version and logs the answer. Nothing is downloaded or run: a newer version is
// announced with the address to get it from, and the user installs it knowingly.
class TFrmUpgrade : public QDialog {
    Q_OBJECT
public:
    // `server` is the update server of Config.ini (empty when none is set).
    explicit TFrmUpgrade(const QString& server, QWidget* parent = nullptr);

    enum Page { WelcomePage, ProgressPage };
    Page page() const;
    QString eventLog() const;
    TThreadHttp* http() const { return m_http; }
    QPushButton* BtnNext() const { return m_next; }
    QPushButton* BtnStart() const { return m_start; }
    QPushButton* BtnCancel() const { return m_cancel; }

    // The single window of the program: made, or brought back, and shown.
    static TFrmUpgrade* showInstance(const QString& server, QWidget* parent);
    static TFrmUpgrade* instance();

private:
    void BtnNextClick();
    void BtnCancelClick();
    void log(const QString& line);
    void queryFinished(const updatecheck::Outcome& outcome);
    void showBytes(qint64 bytes);

    QString m_server;
    TThreadHttp* m_http;
    QStackedWidget* m_pages;
    QPlainTextEdit* m_log;
    QProgressBar* m_total;
    QLabel* m_bytes;
    QPushButton* m_next;
    QPushButton* m_start;
    QPushButton* m_cancel;
};
