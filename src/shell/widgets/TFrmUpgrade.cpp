/*
 * A two-page upgrade dialog. Next switches to the progress page, builds the version page address
 * through updatecheck and hands it to the TThreadHttp member. That member's progress signal
 * updates the byte count, and its finished signal ends the busy bar and writes the outcome's
 * lines, timestamped, into the event log. Cancel aborts any running check before closing. One
 * window at a time is tracked in g_instance through showInstance and instance.
 */
#include "shell/widgets/TFrmUpgrade.h"

#include "platform/widgets/CommandRegistry.h"
#include "shell/UpdateCheck.h"
#include "shell/widgets/TThreadHttp.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// QPointer clears itself when the dialog is destroyed, so instance() returns null instead of a
// dangling pointer.
QPointer<QWidget> g_instance;
} // namespace

TFrmUpgrade::TFrmUpgrade(const QString& server, QWidget* parent)
    : QDialog(parent)
    , m_server(server)
    , m_http(new TThreadHttp(this))
{
    setWindowTitle(QStringLiteral("在线升级"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    // Welcome page
    auto* welcome = new QWidget;
    auto* title = new QLabel(QStringLiteral("欢迎使用在线升级"));
    QFont big = f;
    big.setPointSize(14);
    big.setBold(true);
    title->setFont(big);
    auto* hint = new QLabel(QStringLiteral("点击\"下一步\"将开始进行查询升级信息"));
    auto* current = new QLabel(QStringLiteral("当前版本：V%1").arg(updatecheck::ownVersionText()));
    auto* serverLine = new QLabel(
        m_server.isEmpty() ? QStringLiteral("升级服务器：未设置（Config.ini 的 [Update] 节，Server=服务器地址）")
                           : QStringLiteral("升级服务器：%1").arg(m_server));
    // Plain text, so a server string from Config.ini is never read as rich text.
    serverLine->setTextFormat(Qt::PlainText);
    serverLine->setWordWrap(true);
    auto* safety = new QLabel(QStringLiteral("查询只读取服务器上的版本号。发现新版本时，本窗口给出获取新版本的地址，"
                                             "不会自动下载或运行任何文件。"));
    safety->setWordWrap(true);
    auto* wl = new QVBoxLayout(welcome);
    wl->setContentsMargins(24, 24, 24, 12);
    wl->addWidget(title);
    wl->addSpacing(18);
    wl->addWidget(hint);
    wl->addSpacing(18);
    wl->addWidget(current);
    wl->addWidget(serverLine);
    wl->addSpacing(12);
    wl->addWidget(safety);
    wl->addStretch(1);

    // Progress page
    auto* progress = new QWidget;
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("eventLog"));
    m_log->setReadOnly(true);
    m_total = new QProgressBar;
    m_total->setRange(0, 100);
    m_total->setValue(0);
    m_bytes = new QLabel;
    auto* pl = new QGridLayout(progress);
    pl->setContentsMargins(12, 12, 12, 6);
    pl->addWidget(new QLabel(QStringLiteral("事件记录：")), 0, 0, 1, 2);
    pl->addWidget(m_log, 1, 0, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("总进度：")), 2, 0);
    pl->addWidget(m_total, 2, 1);
    pl->addWidget(new QLabel(QStringLiteral("传输量：")), 3, 0);
    pl->addWidget(m_bytes, 3, 1);
    showBytes(0);

    // The page order must match the Page enum: index 0 is WelcomePage and index 1 is ProgressPage,
    // which page() casts back.
    m_pages = new QStackedWidget;
    m_pages->addWidget(welcome);
    m_pages->addWidget(progress);

    m_next = new QPushButton(QStringLiteral("下一步"));
    m_start = new QPushButton(QStringLiteral("开始升级"));
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_next->setDefault(true);
    // The program installs nothing itself; the button stays off and says why.
    m_start->setEnabled(false);
    m_start->setToolTip(QStringLiteral("本程序不会自动下载或安装新版本。请按事件记录中给出的地址获取新版本，核实来源后自行安装。"));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(480, 340);

    connect(m_next, &QPushButton::clicked, this, &TFrmUpgrade::BtnNextClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmUpgrade::BtnCancelClick);
    connect(m_http, &TThreadHttp::finished, this, &TFrmUpgrade::queryFinished);
    connect(m_http, &TThreadHttp::progress, this, &TFrmUpgrade::showBytes);
}

TFrmUpgrade::Page TFrmUpgrade::page() const
{
    return Page(m_pages->currentIndex());
}

QString TFrmUpgrade::eventLog() const
{
    return m_log->toPlainText();
}

void TFrmUpgrade::log(const QString& line)
{
    m_log->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss  ")) + line);
}

void TFrmUpgrade::showBytes(qint64 bytes)
{
    m_bytes->setText(QStringLiteral("%1 字节").arg(bytes));
}

void TFrmUpgrade::BtnNextClick()
{
    m_pages->setCurrentIndex(ProgressPage);
    // Nothing in this class enables Next again, so each window starts at most one check.
    m_next->setEnabled(false);
    showBytes(0);
    const QUrl page = updatecheck::versionPageUrl(m_server);
    if (!page.isValid()) {
        log(m_server.isEmpty() ? QStringLiteral("未设置升级服务器，无法查询升级信息。")
                               : QStringLiteral("升级服务器的地址“%1”无效，无法查询升级信息。").arg(m_server));
        log(QStringLiteral("请在 Config.ini 的 [Update] 节中写入 Server=服务器地址（以 http:// 或 https:// 开头）。"));
        // No request is made on this path, so queryFinished is never reached; the bar goes
        // straight to full.
        m_total->setValue(100);
        return;
    }
    log(QStringLiteral("正在查询升级信息：%1").arg(page.toString()));
    // queryFinished restores the 0 to 100 range.
    m_total->setRange(0, 0);   // busy until the answer
    m_http->CheckForUpdate(page);
}

void TFrmUpgrade::queryFinished(const updatecheck::Outcome& outcome)
{
    m_total->setRange(0, 100);
    m_total->setValue(100);
    showBytes(outcome.bytes);
    for (const QString& line : updatecheck::upgradeLogLines(outcome, m_server))
        log(line);
    log(QStringLiteral("查询结束。"));
}

void TFrmUpgrade::BtnCancelClick()
{
    // Aborting first means no finished signal reaches a closing window.
    m_http->abort();
    close();
}

TFrmUpgrade* TFrmUpgrade::showInstance(const QString& server, QWidget* parent)
{
    // instance() is read afterwards, so the result is null if no TFrmUpgrade ends up in
    // g_instance.
    commands::showSingleInstance(g_instance, [&] { return new TFrmUpgrade(server, parent); });
    return instance();
}

TFrmUpgrade* TFrmUpgrade::instance()
{
    return qobject_cast<TFrmUpgrade*>(g_instance.data());
}
