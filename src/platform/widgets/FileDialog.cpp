/*
 * Sends each dialog request either to the real Qt dialog or to queues of prepared answers kept in
 * file-scope state. The queued path is taken whenever test mode is on or an answer is waiting, so
 * a queued answer wins even outside test mode. File and folder requests share one queue and
 * consume it in call order, while colours and fonts have queues of their own.
 */
#include "platform/widgets/FileDialog.h"

#include "platform/widgets/FontDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>

namespace {
bool g_testMode = false;
QQueue<QString> g_names;
QQueue<QColor> g_colors;
QQueue<QFont> g_fonts;
QFont g_lastInitialFont;

QString withSuffix(const QString& name, const QString& suffix)
{
    // An empty name (cancelled) or a name that already has any extension comes back unchanged:
    // "report" with suffix "pdf" becomes "report.pdf", but "report.xls" stays as it is.
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + u'.' + suffix;
}
} // namespace

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    // In test mode with nothing queued this returns an empty string, which is the same answer as a
    // cancelled dialog.
    if (g_testMode || !g_names.isEmpty())
        return g_names.isEmpty() ? QString() : g_names.dequeue();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                    const QString& defaultSuffix)
{
    if (g_testMode || !g_names.isEmpty())
        return withSuffix(g_names.isEmpty() ? QString() : g_names.dequeue(), defaultSuffix);
    QFileDialog dlg(parent, caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    // With several filters, a bare name takes the extension of the filter chosen.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& f) {
        // Takes the first "*.ext" in the filter text: "Sheets (*.xls *.csv)" gives "xls". A filter
        // such as "All (*)" matches nothing, so the previous suffix stays.
        static const QRegularExpression ext(QStringLiteral("\\*\\.(\\w+)"));
        const QRegularExpressionMatch m = ext.match(f);
        if (m.hasMatch())
            dlg.setDefaultSuffix(m.captured(1));
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

QColor FileDialog::getColor(QWidget* parent, const QColor& initial)
{
    if (g_testMode || !g_colors.isEmpty())
        return g_colors.isEmpty() ? QColor() : g_colors.dequeue();
    return QColorDialog::getColor(initial, parent);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    if (g_testMode || !g_names.isEmpty())
        return g_names.isEmpty() ? QString() : g_names.dequeue();
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QFont FileDialog::getFont(QWidget* parent, const QFont& initial, bool* ok)
{
    // This is recorded before the branch, so a test can check the preset even when the answer
    // comes from the queue.
    g_lastInitialFont = initial;
    if (g_testMode || !g_fonts.isEmpty()) {
        *ok = !g_fonts.isEmpty();
        return g_fonts.isEmpty() ? initial : g_fonts.dequeue();
    }
    FontDialog dialog(initial, parent);
    *ok = dialog.exec() == QDialog::Accepted;
    return *ok ? dialog.selectedFont() : initial;
}

void FileDialog::setTestMode(bool on)
{
    g_testMode = on;
}

void FileDialog::setNextFileName(const QString& name)
{
    g_names.enqueue(name);
}

void FileDialog::setNextColor(const QColor& color)
{
    g_colors.enqueue(color);
}

void FileDialog::setNextFont(const QFont& font)
{
    g_fonts.enqueue(font);
}

QFont FileDialog::lastInitialFont()
{
    return g_lastInitialFont;
}
