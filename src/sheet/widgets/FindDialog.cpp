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
    layout->addWidget(new QLabel(QStringLiteral("查找内容(&N):")));
    m_edit = new QLineEdit;
    m_edit->setMinimumWidth(200);
    layout->addWidget(m_edit);
    auto* find = new QPushButton(QStringLiteral("查找下一个(&F)"));
    find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("取消"));
    layout->addWidget(find);
    layout->addWidget(close);
    connect(find, &QPushButton::clicked, this, [this] { Q_EMIT findRequested(m_edit->text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::clearText()
{
    m_edit->clear();
    m_edit->setFocus();
}
