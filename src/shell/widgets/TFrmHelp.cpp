#include "shell/widgets/TFrmHelp.h"

#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QPointer<QWidget> g_instance;
TFrmHelp::PrintTarget g_printTarget;
const QStringList kMonoFamilies = {QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("新宋体"),
                                   QStringLiteral("NSimSun"), QStringLiteral("monospace")};

// The page in units of a 300-dpi printer.
constexpr double kUnitsPerInch = 300;
constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr int kLineStep = 40;
constexpr int kLastLine = 2940;
constexpr int kFontPixels = 34;   // about 8 pt: a line fits its 40 units

std::unique_ptr<QPagedPaintDevice> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("帮助"));
    return printer;
}
} // namespace

TFrmHelp::TFrmHelp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFrmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    m_pages = new QTabWidget;
    const QString captions[] = {QStringLiteral("帮助(&H)"), QStringLiteral("约定计算规则(&S)"), QStringLiteral("更新说明(&U)")};
    const QString names[] = {QStringLiteral("MemoHelp"), QStringLiteral("MemoRule"), QStringLiteral("MemoUpdate")};
    const QString texts[] = {helpText(), ruleText(), updateText()};
    // The tables of the pages line up in columns: a font whose Chinese characters are
    // exactly two Latin ones wide.
    QFont memoFont;
    memoFont.setFamilies(kMonoFamilies);
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setPointSize(10);
    for (int i = 0; i < 3; ++i) {
        auto* memo = new QPlainTextEdit;
        memo->setObjectName(names[i]);
        memo->setReadOnly(true);
        memo->setFont(memoFont);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlainText(texts[i]);
        // Read-only text still takes the keys that page through it.
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_memos[i] = memo;
        m_pages->addTab(memo, captions[i]);
    }

    auto* hint = new QLabel(QStringLiteral("可用PageUP和PageDowm、鼠标滚轮进行上下翻页。"));
    m_print = new QPushButton(QStringLiteral("打印(&P)"));
    m_close = new QPushButton(QStringLiteral("关闭(&C)"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(m_print);
    bottom->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
    resize(660, 560);
    placeBesideMenus(parent);

    connect(m_print, &QPushButton::clicked, this, &TFrmHelp::BtnPrintClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // The text has the keys from the start, so PageUp and PageDown page through it.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int i) { m_memos[i]->setFocus(); });
    m_memos[HelpPage]->setFocus();
}

void TFrmHelp::placeBesideMenus(QWidget* owner)
{
    // On top of everything, so it must not sit on the main window's menu bar and tool bars:
    // it opens at the right of the document area, below them.
    auto* main = qobject_cast<QMainWindow*>(owner);
    if (!main || !main->centralWidget() || !main->isVisible())
        return;
    const QWidget* area = main->centralWidget();
    const QRect room(area->mapToGlobal(QPoint(0, 0)), area->size());
    // Room for the window manager's frame and title bar around the client area.
    const QSize frame(16, 40);
    const QSize size = QSize(660, 560).boundedTo(room.size() - frame).expandedTo(QSize(320, 240));
    resize(size);
    move(std::max(room.left(), room.right() + 1 - size.width() - frame.width()), room.top());
}

QPlainTextEdit* TFrmHelp::memo(Page page) const
{
    return m_memos[page];
}

int TFrmHelp::printLines(QPagedPaintDevice& device, const QStringList& lines)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const double scale = device.logicalDpiY() / kUnitsPerInch;
    p.scale(device.logicalDpiX() / kUnitsPerInch, scale);
    QFont f;
    f.setFamilies(kMonoFamilies);
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(kFontPixels);
    p.setFont(f);
    const int ascent = p.fontMetrics().ascent();
    int pages = 1;
    int y = kTop;
    for (const QString& line : lines) {
        // A new page only for a line that needs one: a full last page is followed by no
        // empty sheet.
        if (y > kLastLine) {
            device.newPage();
            ++pages;
            y = kTop;
        }
        p.drawText(QPoint(kLeft, y + ascent), line);
        y += kLineStep;
    }
    p.end();
    return pages;
}

void TFrmHelp::setPrintTarget(PrintTarget target)
{
    g_printTarget = std::move(target);
}

void TFrmHelp::BtnPrintClick()
{
    std::unique_ptr<QPagedPaintDevice> device = g_printTarget ? g_printTarget() : defaultPrinter();
    if (!device) {
        MessageBox::info(this, QStringLiteral("没有可用的打印机，无法打印。请先安装打印机并把它设为默认打印机。"));
        return;
    }
    const QStringList lines = m_memos[m_pages->currentIndex()]->toPlainText().split(u'\n');
    if (printLines(*device, lines) == 0)
        MessageBox::info(this, QStringLiteral("打印机无法开始打印，请检查打印机。"));
}

TFrmHelp* TFrmHelp::showInstance(QWidget* parent)
{
    commands::showSingleInstance(g_instance, [parent] { return new TFrmHelp(parent); });
    return instance();
}

TFrmHelp* TFrmHelp::instance()
{
    return qobject_cast<TFrmHelp*>(g_instance.data());
}
