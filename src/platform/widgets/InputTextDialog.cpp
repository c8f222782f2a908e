/*
 * Builds a fixed-size modal dialog with a prompt, a multi-line edit box and OK and Cancel buttons,
 * laid out in dialog units from the font. InputTextDialog either shows it and waits, or takes the
 * oldest answer queued by setNextInputText without showing anything. A refused answer returns
 * false and leaves text alone. An accepted one goes through result_text, so it comes back with CR
 * LF after each line as a real OK would give it.
 */
#include "platform/widgets/InputTextDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QScreen>

namespace {
struct Answer {
    QString text;
    bool accepted;
};
QQueue<Answer> g_answers;
} // namespace

InputTextDialogWindow::InputTextDialogWindow(const QString& caption, const QString& prompt, const QString& text,
                                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    // Dialog units as the platform's own input dialog measures them.
    const QFontMetrics fm(f);
    // w is the average width of the 52 letters; a horizontal unit is a quarter of it, a vertical
    // one an eighth of the font height.
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int h = fm.height();
    auto dx = [w](int units) { return units * w / 4; };
    auto dy = [h](int units) { return units * h / 8; };

    auto* label = new QLabel(prompt, this);
    label->setWordWrap(true);
    label->setFixedWidth(dx(184));
    label->adjustSize();
    label->move(dx(8), dy(8));
    m_edit = new QPlainTextEdit(this);
    m_edit->setPlainText(text);
    // The starting text is all selected so typing replaces it.
    m_edit->selectAll();
    m_edit->setGeometry(dx(8), label->y() + label->height() + 5, dx(184), 160);
    const int buttonsTop = m_edit->y() + m_edit->height() + 10;
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setDefault(true);
    ok->setGeometry(dx(90), buttonsTop, dx(50), dy(14));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setGeometry(dx(143), buttonsTop, dx(50), dy(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The height follows the label, which grows with the wrapped prompt.
    setFixedSize(dx(200), buttonsTop + dy(14) + 10);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString InputTextDialogWindow::result_text() const
{
    // Line by line as a memo counts them: an empty box has no line, and a final line
    // break does not start another one.
    QStringList lines = m_edit->toPlainText().split(u'\n');
    // "a\nb\n" splits into "a", "b" and "" and becomes "a\r\nb\r\n"; an empty box splits into one
    // empty line and gives an empty string.
    if (lines.last().isEmpty())
        lines.removeLast();
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

bool InputTextDialog(const QString& caption, const QString& prompt, QString& text, QWidget* parent)
{
    if (!g_answers.isEmpty()) {
        const Answer a = g_answers.dequeue();
        // The window is built even for a queued answer so result_text formats it the same way.
        InputTextDialogWindow dlg(caption, prompt, text, parent);
        if (!a.accepted)
            return false;
        dlg.textEdit()->setPlainText(a.text);
        text = dlg.result_text();
        return true;
    }
    InputTextDialogWindow dlg(caption, prompt, text, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.result_text();
    return true;
}

void setNextInputText(const QString& text, bool accepted)
{
    g_answers.enqueue({text, accepted});
}
