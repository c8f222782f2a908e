#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

// What the output dialogs (page setup, Excel import) share.
namespace dialogparts {

// 宋体 at 9 points, the face and size of the program's dialogs.
inline void applyDialogFont(QWidget* dialog)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    dialog->setFont(f);
}

// A label whose access key moves to `buddy`.
inline QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace dialogparts
