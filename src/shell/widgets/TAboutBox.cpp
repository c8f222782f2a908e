/*
 * Builds the fixed-size about dialog: the program icon, the product name with the running version,
 * a read-only box with the version and the Qt runtime version, and the legal notice. The
 * constructor creates and lays out every child. A grid puts the icon beside three rows of text, a
 * sunken rule sets the notice apart, and the close button accepts the dialog. The three accessors
 * only read back texts the constructor set, so they return the same strings for the dialog's whole
 * life.
 */
#include "shell/widgets/TAboutBox.h"

#include "shell/UpdateCheck.h"
#include "shell/widgets/TFrmSplash.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kProduct = QStringLiteral("Varnek钢结构算量软件");
} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 ") + kProduct);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("ProgramIcon"));
    // The pixmap is requested at 64 by 64 and the label is fixed to that size, so the icon column
    // keeps its width whatever text stands beside it.
    m_icon->setPixmap(TFrmSplash::programIcon().pixmap(64, 64));
    m_icon->setFixedSize(64, 64);

    m_product = new QLabel(kProduct + QStringLiteral(" V") + updatecheck::ownVersionText());
    // Copied from the dialog font, so the product line keeps the same family and only becomes
    // larger and bold.
    QFont big = f;
    big.setPointSize(12);
    big.setBold(true);
    m_product->setFont(big);

    auto* infoLabel = new QLabel(QStringLiteral("产品信息："));
    m_info = new QPlainTextEdit;
    m_info->setReadOnly(true);
    // The leading newline leaves the first line of the box empty. %1 takes the program's version
    // text and %2 the Qt version in use at run time, as qVersion reports it.
    m_info->setPlainText(QStringLiteral("\n软件版本：V%1\n运行库：Qt %2").arg(updatecheck::ownVersionText(),
                                                                          QString::fromLatin1(qVersion())));
    m_info->setFixedHeight(72);

    m_legal = new QLabel(QStringLiteral(
        "警告：本软件受著作权法保护。未经著作权人许可，任何单位和个人不得复制、修改、"
        "传播或出售本软件的全部或部分内容，违者将依法承担法律责任。\n"
        "本软件使用的 Qt 库按 GNU LGPL 第 3 版许可提供。计算结果请由使用者复核，"
        "软件不对因使用计算结果造成的损失承担责任。"));
    m_legal->setObjectName(QStringLiteral("LegalNotice"));
    m_legal->setWordWrap(true);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* close = new QPushButton(QStringLiteral("关闭(&C)"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QGridLayout;
    // The icon spans rows 0 to 2 of column 0 and sits at the top, so the product line, its label
    // and the info box stack in column 1 beside it.
    top->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
    top->addWidget(m_product, 0, 1);
    top->addWidget(infoLabel, 1, 1);
    top->addWidget(m_info, 2, 1);
    // Only column 1 stretches, so any extra width goes to the text and not to the icon.
    top->setColumnStretch(1, 1);
    top->setHorizontalSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(line);
    layout->addWidget(m_legal);
    layout->addLayout(buttons);
    // Gives the word-wrapped notice a width to wrap at. With the fixed-size constraint below, the
    // dialog takes its size from the contents' hints.
    m_legal->setMinimumWidth(400);
    // Not resizable: the box takes the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutBox::productLine() const
{
    // Product name, " V" and the version text, exactly as the constructor built them.
    return m_product->text();
}

QString TAboutBox::productInfo() const
{
    return m_info->toPlainText();
}

QString TAboutBox::legalNotice() const
{
    return m_legal->text();
}
