#include "sheet/widgets/FindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查找"));
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("查找内容(&N)："));
    m_edit = new QLineEdit;
    m_edit->setMinimumWidth(200);
    // The access key belongs to the text box; without a buddy the label shows "&N" as text.
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    auto* find = new QPushButton(QStringLiteral("查找下一个(&F)"));
    find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("取消"));
    layout->addWidget(find);
    layout->addWidget(close);
    connect(find, &QPushButton::clicked, this, [this] {
        Q_EMIT findRequested(m_edit->text());
        // The search may have ended with a message box, which hands the activation back to
        // the main window; the user goes on searching here.
        if (isVisible())
            takeFocus();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::showEmpty()
{
    m_edit->clear();
    show();
    takeFocus();
}

void FindDialog::takeFocus()
{
    raise();
    activateWindow();
    m_edit->setFocus(Qt::ActiveWindowFocusReason);
}
