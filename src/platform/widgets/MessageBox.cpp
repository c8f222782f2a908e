/*
 * Routes every message box through ask(). In test mode, or while answers are queued, ask() records
 * caption, text, icon and buttons in g_shown instead of showing a box. It then returns the oldest
 * queued answer, or the default button when none is left. Records and queued answers stay until
 * the clear functions remove them.
 */
#include "platform/widgets/MessageBox.h"

#include <QQueue>

namespace {
bool g_testMode = false;
QQueue<QMessageBox::StandardButton> g_answers;
QList<MessageBox::Shown> g_shown;
} // namespace

QMessageBox::StandardButton MessageBox::ask(QWidget* parent, const QString& caption, const QString& text,
                                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    // A queued answer diverts the box even outside test mode.
    if (g_testMode || !g_answers.isEmpty()) {
        g_shown.append({caption, text, icon, buttons});
        return g_answers.isEmpty() ? defaultButton : g_answers.dequeue();
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // info and error pass the same Ok default, so a test without answers sees Ok.
    return QMessageBox::StandardButton(box.exec());
}

void MessageBox::info(QWidget* parent, const QString& text, const QString& caption)
{
    ask(parent, caption, text, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::error(QWidget* parent, const QString& text, const QString& caption)
{
    ask(parent, caption, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::setTestMode(bool on)
{
    g_testMode = on;
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer)
{
    g_answers.enqueue(answer);
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& s : g_shown)
        texts.append(s.text);
    return texts;
}

QList<MessageBox::Shown> MessageBox::shown()
{
    return g_shown;
}

void MessageBox::clearShownTexts()
{
    g_shown.clear();
}

void MessageBox::clearAnswers()
{
    g_answers.clear();
}
