/*
 * Shows the Markdown user guide in a top-level window of its own, with back, contents and close
 * buttons, and keeps at most one such window through the guarded pointer g_instance. The
 * registered "guide" command calls showInstance, which passes commands::showSingleInstance a
 * factory that locates the guide with guideFolder and builds the window. The constructor either
 * loads index.md from that folder into a QTextBrowser or, for an empty folder, shows a plain
 * message and disables the contents button.
 */
#include "shell/widgets/TFrmGuide.h"

#include "platform/widgets/CommandRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Becomes null by itself once the window is destroyed, which happens on close because of
// WA_DeleteOnClose.
QPointer<QWidget> g_instance;

VARNEK_COMMAND("guide", [](QAction* a, const CommandContext& c) {
    // The context is captured by value because the lambda runs on each trigger, long after this
    // registration has returned.
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmGuide::showInstance(c.window); });
});

} // namespace

TFrmGuide::TFrmGuide(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("使用指南"));
    resize(900, 680);
    auto* layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("后退(&B)"), this);
    auto* home = new QPushButton(QStringLiteral("目录(&M)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(back);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    // Back follows the browser's history, so it turns on after the first followed link and off
    // again at the first page.
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    connect(home, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    if (folder.isEmpty()) {
        home->setEnabled(false);
        m_browser->setPlainText(QStringLiteral("没有找到使用指南：安装包把它放在 /usr/share/doc/varnek/guide，"
                                               "编译时放在程序旁的 guide 文件夹。"));
        return;
    }
    // Lets relative picture and page names in the Markdown resolve inside the guide folder.
    m_browser->setSearchPaths({folder});
    // This first source is also the page that home(), behind the contents button, returns to.
    m_browser->setSource(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("index.md"))),
                         QTextDocument::MarkdownResource);
}

void TFrmGuide::showInstance(QWidget* owner)
{
    commands::showSingleInstance(g_instance, [owner] { return new TFrmGuide(guideFolder(QCoreApplication::applicationDirPath()), owner); });
}

TFrmGuide* TFrmGuide::instance()
{
    return qobject_cast<TFrmGuide*>(g_instance.data());
}

QString TFrmGuide::guideFolder(const QString& executableDir)
{
    const QDir bin(executableDir);
    // The installed location is tried before the build copy, and a candidate counts only when
    // index.md exists in it; for example /opt/app/bin yields /opt/app/bin/../share/doc/…/guide,
    // returned cleaned as /opt/app/share/doc/…/guide.
    for (const QString& candidate : {bin.absoluteFilePath(QStringLiteral("../share/doc/varnek/guide")),
                                     bin.absoluteFilePath(QStringLiteral("guide"))}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/index.md")))
            return QDir::cleanPath(candidate);
    }
    return {};
}
